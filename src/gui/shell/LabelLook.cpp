/*
 * Both helpers change a copy of the font or palette, so the base font and the label's other
 * palette colours stay as they were.
 */
#include "shell/LabelLook.h"

#include <QLabel>
#include <QPalette>

namespace qv {

QFont pointFont(const QFont& aBase, int aPoints, bool aBold)
{
    QFont font = aBase;
    font.setPointSize(aPoints);
    font.setBold(aBold);
    return font;
}

void setLabelColor(QLabel* aLabel, const QColor& aColor)
{
    QPalette colors = aLabel->palette();
    colors.setColor(QPalette::WindowText, aColor);
    aLabel->setPalette(colors);
}

} // namespace qv
