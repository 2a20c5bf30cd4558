/*
 * Checks the colour arithmetic and the choices built on it: blending two colours, picking black or
 * white text for a background, reading and writing colour literals, choosing the window border
 * colour and deciding whether the desktop prefers dark. Colours are integers with blue in the high
 * byte of the three and red in the lowest, so 0x0000FFFF is yellow. Each test calls a function
 * with fixed inputs and compares exact results, so a change in rounding shows up.
 */
#include "platform/Colors.h"
#include "platform/DesktopTheme.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(Blend, AlphaZeroKeepsTheBottomAndFullAlphaGivesTheTop)
{
    EXPECT_EQ(blend(palette::kRed, palette::kAccent, 0), palette::kAccent);
    EXPECT_EQ(blend(palette::kRed, palette::kAccent, 255), palette::kRed);
}

TEST(Blend, ChannelsMixWithTheIntegerSteps)
{
    struct Case {
        TColor top, bottom;
        int alpha;
        TColor expected;
    } cases[] = {
        {palette::kWhite, palette::kBlack, 128, 0x00808080},
        // r 55→74, g 155→164, b stays 255 (hand-computed with the integer steps)
        {palette::kWhite, palette::kAccent, 25, 0x00FFA44A},
        // (255 − 100) × 0 + (30 × 100 div 255 = 11) × 255, div 255 → 11
        {0x001E1E1E, palette::kBlack, 100, 0x000B0B0B},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blend(c.top, c.bottom, c.alpha), c.expected) << std::hex << c.top << " " << c.bottom;
}

TEST(ContrastColor, BluesGetWhiteTextAndGreysSplitAtTheMiddle)
{
    struct Case {
        TColor background, text;
    } cases[] = {
        {palette::kAccent, palette::kWhite},  {palette::kDarkBlue, palette::kWhite},
        {palette::kMidBlue, palette::kWhite}, {0x00808080, palette::kBlack},
        {0x007F7F7F, palette::kWhite},        {palette::kDisabledField, palette::kBlack},
        {palette::kWhite, palette::kBlack},   {0x0000FFFF, palette::kBlack}, // yellow: luma 225
        {0x00FF0000, palette::kWhite},                                       // pure blue: luma 29
    };
    for (const Case& c : cases)
        EXPECT_EQ(contrastColor(c.background), c.text) << std::hex << c.background;
}

TEST(ColorLiteral, ParsesTheDollarFormAndDecimal)
{
    TColor color = 0;
    EXPECT_TRUE(parseColorLiteral(QStringLiteral("$00FF9B37"), &color));
    EXPECT_EQ(color, palette::kAccent);
    // The decimal form of 0xFF9B37, the same value as the literal above.
    EXPECT_TRUE(parseColorLiteral(QStringLiteral("16751415"), &color));
    EXPECT_EQ(color, palette::kAccent);
    // Ten hex digits do not fit in 32 bits, and a sign or a colour name is no literal either.
    for (const char* bad : {"", "$", "$xyz", "$0123456789", "red", "-1"})
        EXPECT_FALSE(parseColorLiteral(QString::fromLatin1(bad), &color)) << bad;
    EXPECT_EQ(colorLiteral(palette::kRed), QStringLiteral("$001E1EE6"));
}

TEST(BorderLine, ColourByActivityAndTheme)
{
    struct Case {
        // Read by position, the second flag picks the darker, active colours. The third changes
        // the shade only while the first is set. The fourth brings in the colour at the end, but
        // only together with the second, and its top byte is dropped: 0xFF123456 gives 0x00123456.
        TBorderLook look;
        TColor expected;
    } cases[] = {
        {{true, true, false, false, 0}, 0x00707070},
        {{true, true, true, false, 0}, 0x006D6B68},
        {{true, false, false, false, 0}, 0x008F8F8F},
        {{true, false, true, false, 0}, 0x00A5A29A},
        {{true, true, false, true, 0xFF123456}, 0x00123456},
        {{true, false, false, true, 0x00123456}, 0x008F8F8F},
        {{false, true, true, false, 0}, 0x00707070},
    };
    for (const Case& c : cases)
        EXPECT_EQ(borderLineColor(c.look), c.expected);
}

TEST(DesktopTheme, PortalFirstThenGtkThenLight)
{
    struct Case {
        // The desktop portal reports 1 for dark, 2 for light and 0 for no preference; nullopt
        // stands for no answer. So 2 beats a dark GTK theme, while 0 lets the GTK hints decide.
        std::optional<uint> portal;
        const char* variable;
        // An explicit prefer-dark line outranks the theme name: 0 gives light even with
        // Adwaita-dark. Spaces around the equals sign are accepted.
        const char* settings;
        bool dark;
    } cases[] = {
        {1u, "", "", true},
        {2u, "Adwaita:dark", "", false},
        {0u, "Adwaita:dark", "", true},
        {std::nullopt, "", "[Settings]\ngtk-application-prefer-dark-theme=1\n", true},
        {std::nullopt, "", "[Settings]\ngtk-application-prefer-dark-theme = 0\ngtk-theme-name=Adwaita-dark\n",
         false},
        {std::nullopt, "", "[Settings]\ngtk-theme-name=Arc-Dark\n", true},
        {std::nullopt, "", "", false},
    };
    for (const Case& c : cases) {
        TDesktopThemeHints hints;
        hints.PortalColorScheme = c.portal;
        hints.GtkThemeVariable = QString::fromLatin1(c.variable);
        hints.GtkSettingsText = QString::fromLatin1(c.settings);
        EXPECT_EQ(desktopPrefersDark(hints), c.dark) << c.variable << " " << c.settings;
    }
}
