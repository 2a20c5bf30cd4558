#pragma once

#include <QLocale>

#include <optional>

namespace qv {

// The user's regional format: the one the session started the program with,
// until the desktop tells of a new one while the program runs (the session's
// environment cannot change under a running program). Dates, the sort order
// and the language that follows the system all read it.
QLocale userLocale();
// The desktop's new regional format; nullopt returns to the session's own.
void setUserLocale(const std::optional<QLocale>& aLocale);

// What a desktop setting says about the regional format, as the settings
// portal reports its changes. GNOME keeps the region as "region" of
// "org.gnome.system.locale", a locale name such as "kk_KZ.UTF-8".
struct TRegionSetting {
    bool AboutRegion = false;      // the setting is the region
    std::optional<QLocale> Locale; // empty: cleared, the session's own again
};
TRegionSetting regionOfSetting(const QString& aNamespace, const QString& aKey, const QString& aValue);

} // namespace qv
