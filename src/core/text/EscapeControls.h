#pragma once

#include <QString>
#include <QStringView>

namespace qv {

// aText with every character that can move a terminal or start a line of its
// own written out as "\xHH" (C0 controls with CR and LF, DEL, C1 controls) or
// "\u{HHHH}" (line and paragraph separators, bidirectional overrides and
// isolates), and a backslash before such a form doubled, so that a cell text
// or a file name printed in a report stays on its one line as written.
QString escapeControls(QStringView aText);

} // namespace qv
