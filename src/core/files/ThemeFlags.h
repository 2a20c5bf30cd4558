#pragma once

#include <QString>

namespace qv {

// The three theme flags the settings file keeps as "0"/"1" characters: follow
// the desktop, dark, white text on the list rows and section labels.
struct TThemeFlags {
    bool FollowSystem = false;
    bool Dark = false;
    bool WhiteText = false;

    // An empty or short text leaves the missing flags off; any character but
    // "1" is off.
    static TThemeFlags parse(const QString& aText);
    QString text() const;
    // The flags as the catalogue loads them: while following the desktop the
    // dark flag is the desktop's.
    TThemeFlags following(bool aDesktopDark) const;

    bool operator==(const TThemeFlags&) const = default;
};

// The dark colours are on exactly when theme settings exist and say dark
// (read against the desktop while they follow it).
bool themeSettingsDark(const QString& aThemeSettings, bool aDesktopDark);

} // namespace qv
