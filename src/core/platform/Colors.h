#pragma once

#include <QString>

#include <cstdint>

namespace qv {

// A colour as the program stores it: $00BBGGRR (blue in the high byte).
using TColor = uint32_t;

constexpr int redOf(TColor aColor) { return int(aColor & 0xFF); }
constexpr int greenOf(TColor aColor) { return int((aColor >> 8) & 0xFF); }
constexpr int blueOf(TColor aColor) { return int((aColor >> 16) & 0xFF); }
constexpr TColor colorOf(int aRed, int aGreen, int aBlue)
{
    return TColor(aRed & 0xFF) | (TColor(aGreen & 0xFF) << 8) | (TColor(aBlue & 0xFF) << 16);
}

// The colours the frames share.
namespace palette {
inline constexpr TColor kAccent = 0x00FF9B37;         // accent blue
// The accent a shade deeper (#2F95F5), the ground of everything white is
// drawn on and the ink of accent marks on white: white on the accent itself
// reads at 2.88:1, on this at 3.12:1, over the 3:1 a mark or a large text
// needs; the accent stays wherever it already reads (on the dark grounds).
inline constexpr TColor kAccentDeep = 0x00F5952F;
inline constexpr TColor kDarkBlue = 0x00804E1C;       // loading window, lock screen, popups
inline constexpr TColor kMidBlue = 0x00BF7429;        // list-button hover, a field with text
inline constexpr TColor kFilterSwitchHover = 0x00D9842F;
inline constexpr TColor kRed = 0x001E1EE6;
inline constexpr TColor kDarkRed = 0x000000C8;
inline constexpr TColor kGreen = 0x00009600;
inline constexpr TColor kDarkBackground = 0x00202020;
inline constexpr TColor kDarkButtonSelected = 0x00312A22;
inline constexpr TColor kDarkButtonHover = 0x00433324;
inline constexpr TColor kDarkButtonPressed = 0x00543D25;
inline constexpr TColor kLightButtonSelected = 0x00FFF5EB;
inline constexpr TColor kLightButtonHover = 0x00FFEBD7;
inline constexpr TColor kLightButtonPressed = 0x00FFE1C3;
inline constexpr TColor kSecondaryOnDark = 0x00D2D2D2;
inline constexpr TColor kSecondaryOnLight = 0x00505050;
inline constexpr TColor kSettingsHeaderLight = 0x00333333;
inline constexpr TColor kGrey = 0x00808080;
inline constexpr TColor kGreyLight = 0x00888888;
inline constexpr TColor kMenuButtonDark = 0x00312921;
inline constexpr TColor kMenuButtonLight = 0x00FFF7EF;
inline constexpr TColor kWhite = 0x00FFFFFF;
inline constexpr TColor kBlack = 0x00000000;
inline constexpr TColor kSilver = 0x00C0C0C0;
inline constexpr TColor kDisabledField = 0x00D8D8D8;
} // namespace palette

// Mixes aTop over aBottom with opacity aAlpha (0…255), channel by channel.
TColor blend(TColor aTop, TColor aBottom, int aAlpha);

// Black or white, whichever reads on aBackground.
TColor contrastColor(TColor aBackground);

// Parses a colour literal: "$" and up to eight hexadecimal digits ($00BBGGRR)
// or a decimal number. False for anything else.
bool parseColorLiteral(const QString& aText, TColor* aColor);

// The literal form "$00BBGGRR" of a colour, as the markup tags write it.
QString colorLiteral(TColor aColor);

// The 1-pixel line along the top edge of the program's windows.
struct TBorderLook {
    bool Themed = true;          // a theme manager is attached
    bool Active = true;          // the window is the active one
    bool Dark = false;           // dark theme
    bool AccentOnBorders = false;
    TColor Accent = 0;           // the desktop's accent colour, when it colours borders
};
TColor borderLineColor(const TBorderLook& aLook);

} // namespace qv
