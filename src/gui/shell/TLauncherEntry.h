#pragma once

#include <QString>

#include <optional>

namespace qv {

// The window's button on the desktop's dock or task bar, as far as the
// desktop listens: Linux desktops take progress (and a count) for a
// launcher through the launcher-entry signal on the session bus; where no
// bus or nobody listens, nothing happens and nothing fails.
class TLauncherEntry {
public:
    // aDesktopId: the desktop entry the launcher was made from.
    explicit TLauncherEntry(QString aDesktopId = QStringLiteral("quorvista.desktop"));
    ~TLauncherEntry();

    TLauncherEntry(const TLauncherEntry&) = delete;
    TLauncherEntry& operator=(const TLauncherEntry&) = delete;

    // Shows a percentage (0 to 100, clamped) on the button; nullopt takes it off.
    void setProgress(std::optional<int> aPercent);
    std::optional<int> progress() const { return FProgress; }

    // The application's address in the signal: "application://" + the entry.
    QString appUri() const;

    // The bus object and interface the signal comes from.
    static QString objectPath();
    static QString interfaceName();

private:
    void send(bool aVisible, double aValue) const;

    QString FDesktopId;
    std::optional<int> FProgress;
};

} // namespace qv
