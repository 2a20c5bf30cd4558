/*
 * Does the colour arithmetic for the windows: mixing, choosing readable ink, converting to and
 * from literals, and picking the border line. Channels are taken apart and rejoined with the
 * header's helpers, which leave the high byte zero.
 */
#include "platform/Colors.h"

#include <algorithm>

namespace qv {

namespace {

// Top 100 over bottom 200 at alpha 128: the top's share 12800 / 255 is cut to 50, then (25400 +
// 12750) / 255 gives 149.
int blendChannel(int aTop, int aBottom, int aAlpha)
{
    // Integer steps in this order, so the shades match the ones stored elsewhere.
    const int value = ((255 - aAlpha) * aBottom + (aTop * aAlpha / 255) * 255) / 255;
    return std::min(value, 255);
}

} // namespace

TColor blend(TColor aTop, TColor aBottom, int aAlpha)
{
    // Returns the bottom colour untouched, including a high byte that colorOf would drop.
    if (aAlpha == 0)
        return aBottom;
    aAlpha = std::clamp(aAlpha, 0, 255);
    return colorOf(blendChannel(redOf(aTop), redOf(aBottom), aAlpha),
                   blendChannel(greenOf(aTop), greenOf(aBottom), aAlpha),
                   blendChannel(blueOf(aTop), blueOf(aBottom), aAlpha));
}

TColor contrastColor(TColor aBackground)
{
    const int red = redOf(aBackground), green = greenOf(aBackground), blue = blueOf(aBackground);
    // Greys have their own threshold: $808080 gets black here, though its luma of 128 would give
    // white below.
    if (red == green && green == blue)
        return (aBackground & 0x00FFFFFF) >= 0x00808080 ? palette::kBlack : palette::kWhite;
    const double luma = 0.299 * red + 0.587 * green + 0.114 * blue;
    return luma > 156 ? palette::kBlack : palette::kWhite;
}

bool parseColorLiteral(const QString& aText, TColor* aColor)
{
    const QString text = aText.trimmed();
    bool ok = false;
    qulonglong value = 0;
    if (text.startsWith(QLatin1Char('$'))) {
        const QString digits = text.mid(1);
        if (digits.isEmpty() || digits.size() > 8)
            return false;
        value = digits.toULongLong(&ok, 16);
    } else if (!text.isEmpty() && text.size() <= 10) {
        // Ten characters hold the largest 32-bit number, 4294967295; the next line rejects larger
        // ones such as 9999999999.
        value = text.toULongLong(&ok, 10);
        ok = ok && value <= 0xFFFFFFFFull;
    }
    // On failure *aColor keeps its earlier value.
    if (!ok)
        return false;
    *aColor = TColor(value) & 0x00FFFFFF;
    return true;
}

QString colorLiteral(TColor aColor)
{
    return QStringLiteral("$%1").arg(aColor & 0x00FFFFFF, 8, 16, QLatin1Char('0')).toUpper();
}

TColor borderLineColor(const TBorderLook& aLook)
{
    if (!aLook.Themed)
        return 0x00707070;
    if (aLook.Active) {
        // Removes a high byte of FF: $FF123456 becomes $00123456, while values below $FF000000
        // stay as they are.
        if (aLook.AccentOnBorders)
            return aLook.Accent % 0xFF000000u;
        return aLook.Dark ? 0x006D6B68 : 0x00707070;
    }
    // The inactive line of the light theme is a shade darker than the
    // lightest grey a reader still tells from the white frame (3:1).
    return aLook.Dark ? 0x00A5A29A : 0x008F8F8F;
}

} // namespace qv
