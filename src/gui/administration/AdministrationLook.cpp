#include "administration/AdministrationLook.h"

#include <QLabel>
#include <QPalette>

namespace qv::administration {

QFont pointFont(const QFont& aBase, int aPoints, bool aBold)
{
    QFont font = aBase;
    font.setPointSize(aPoints);
    font.setBold(aBold);
    return font;
}

void setTextColor(QLabel* aLabel, const QColor& aColor)
{
    QPalette colors = aLabel->palette();
    colors.setColor(QPalette::WindowText, aColor);
    aLabel->setPalette(colors);
}

TBannerOptions banner(TBannerKind aKind, const QString& aText)
{
    TBannerOptions options;
    options.Kind = aKind;
    options.Text = aText;
    return options;
}

} // namespace qv::administration
