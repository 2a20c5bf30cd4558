#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace qv::test {

// The contrast ratio of two colours (1 … 21): the lighter one's relative
// luminance over the darker one's, each plus 0.05.
inline double contrastRatio(const QColor& aOne, const QColor& aOther)
{
    const auto channel = [](int aValue) {
        const double c = aValue / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor& aColor) {
        return 0.2126 * channel(aColor.red()) + 0.7152 * channel(aColor.green())
               + 0.0722 * channel(aColor.blue());
    };
    const double a = luminance(aOne), b = luminance(aOther);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// How far what is drawn in aArea of aShot stands out from its ground: the
// ground is the area's most common colour, the ink its pixel most unlike it.
inline double inkContrast(const QImage& aShot, const QRect& aArea)
{
    const QRect area = aArea & aShot.rect();
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[aShot.pixel(x, y) | 0xFF000000];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(QColor(it.key()), QColor(ground)));
    return best;
}

} // namespace qv::test
