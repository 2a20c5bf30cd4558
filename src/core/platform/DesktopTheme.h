#pragma once

#include <QString>

#include <optional>

namespace qv {

// What the desktop says about its colour scheme, from the most to the least
// authoritative source.
struct TDesktopThemeHints {
    // The portal's "org.freedesktop.appearance color-scheme": 0 no
    // preference, 1 prefer dark, 2 prefer light; empty when no portal answered.
    std::optional<uint> PortalColorScheme;
    QString GtkThemeVariable;  // the GTK_THEME environment variable
    QString GtkSettingsText;   // the text of gtk-3.0/settings.ini
};

// True when the desktop uses a dark theme for applications. With no source
// that says so the theme is light.
bool desktopPrefersDark(const TDesktopThemeHints& aHints);

// Reads the hints that need no bus: the environment and the GTK settings file.
TDesktopThemeHints readLocalThemeHints();

} // namespace qv
