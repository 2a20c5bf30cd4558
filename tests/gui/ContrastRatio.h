#pragma once

#include <QColor>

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

} // namespace qv::test
