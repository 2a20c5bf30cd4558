#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qv {

// A program and its arguments.
struct TDesktopCommand {
    QString Program;
    QStringList Arguments;
    bool operator==(const TDesktopCommand&) const = default;
};

// Finds an installed program by name: its full path, or empty.
using TProgramFinder = std::function<QString(const QString& aName)>;

// The command that opens the desktop's regional format settings, where the
// shown dates come from: for the desktops named in aDesktops (the
// colon-separated XDG_CURRENT_DESKTOP), the first of that desktop's usual
// settings programs that aFind finds. nullopt when the desktop is unknown or
// none of its programs is installed.
std::optional<TDesktopCommand> regionalSettingsCommand(const QString& aDesktops, const TProgramFinder& aFind);

// The same for this session (XDG_CURRENT_DESKTOP, programs on PATH), started
// on its own; false when there is nothing to start or it would not start.
bool openRegionalSettings();

} // namespace qv
