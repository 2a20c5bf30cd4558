#pragma once

#include "shell/ShellTypes.h"

#include <QFont>

class QColor;
class QLabel;
class QString;

namespace qv::administration {

// What the administrator's setup and the maintenance settings draw their
// texts with: a font of aPoints points on aBase, a label's text colour and
// a banner of one kind and text.
QFont pointFont(const QFont& aBase, int aPoints, bool aBold = false);
void setTextColor(QLabel* aLabel, const QColor& aColor);
TBannerOptions banner(TBannerKind aKind, const QString& aText);

} // namespace qv::administration
