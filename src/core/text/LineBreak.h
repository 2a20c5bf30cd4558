#pragma once

#include <QString>

namespace qv {

// The line break of every text the program writes for people or peers:
// settings file lines, hash lists, reports, banner texts copied out.
inline const QString kLineBreak = QStringLiteral("\r\n");

} // namespace qv
