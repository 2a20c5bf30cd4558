#pragma once

#include <QFont>

class QColor;
class QLabel;

namespace qv {

// What the frames draw their texts with: a font of aPoints points on aBase,
// and a label's text colour.
QFont pointFont(const QFont& aBase, int aPoints, bool aBold = false);
void setLabelColor(QLabel* aLabel, const QColor& aColor);

} // namespace qv
