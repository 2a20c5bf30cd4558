/*
 * Turns the three theme flags into a text of "0" and "1" and back by position, and works out
 * whether dark colours apply.
 */
#include "files/ThemeFlags.h"

namespace qv {

namespace {

bool flagAt(const QString& aText, qsizetype aIndex)
{
    return aIndex < aText.size() && aText.at(aIndex) == QLatin1Char('1');
}

QChar flagChar(bool aOn)
{
    return aOn ? QLatin1Char('1') : QLatin1Char('0');
}

} // namespace

TThemeFlags TThemeFlags::parse(const QString& aText)
{
    return {flagAt(aText, 0), flagAt(aText, 1), flagAt(aText, 2)};
}

QString TThemeFlags::text() const
{
    // The first operand is a QString so that + appends characters.
    return QString(flagChar(FollowSystem)) + flagChar(Dark) + flagChar(WhiteText);
}

TThemeFlags TThemeFlags::following(bool aDesktopDark) const
{
    TThemeFlags flags = *this;
    if (flags.FollowSystem)
        flags.Dark = aDesktopDark;
    return flags;
}

bool themeSettingsDark(const QString& aThemeSettings, bool aDesktopDark)
{
    // Empty settings give false even on a dark desktop.
    return !aThemeSettings.isEmpty() && TThemeFlags::parse(aThemeSettings).following(aDesktopDark).Dark;
}

} // namespace qv
