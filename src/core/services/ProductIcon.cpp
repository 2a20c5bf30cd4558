#include "services/ProductIcon.h"

#include "platform/Colors.h"

namespace qv {

namespace {

// The emblem's grid: three cells of 16 px; the icon frames it with 8 px on
// each side and rounds the corners of the blue square.
constexpr int kCell = 16;
constexpr int kMargin = 8;
constexpr int kSide = 3 * kCell + 2 * kMargin;
// A dot fills most of its cell; a thin gap keeps the nine apart at 16 px.
constexpr double kDotRadius = 6.5;

QString hexColor(quint32 aBgr)
{
    const int red = int(aBgr & 0xFF);
    const int green = int((aBgr >> 8) & 0xFF);
    const int blue = int((aBgr >> 16) & 0xFF);
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

QString productIconSvg()
{
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                                 "viewBox=\"0 0 %1 %1\">\n")
                      .arg(kSide);
    svg += QStringLiteral("  <rect width=\"%1\" height=\"%1\" rx=\"12\" fill=\"%2\"/>\n")
               .arg(kSide)
               .arg(hexColor(palette::kAccent));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            svg += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"#FFFFFF\"/>\n")
                       .arg(kMargin + column * kCell + kCell / 2)
                       .arg(kMargin + row * kCell + kCell / 2)
                       .arg(kDotRadius);
    svg += QStringLiteral("</svg>\n");
    return svg;
}

} // namespace qv
