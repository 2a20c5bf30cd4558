/*
 * Remembers the last progress value and announces changes as a signal on the session bus.
 * setProgress clamps the value, drops repeats, stores it and calls send, which builds the message
 * from the application's address and a property map. The destructor sends once more, but only
 * while a value is still set.
 */
#include "shell/TLauncherEntry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace qv {

TLauncherEntry::TLauncherEntry(QString aDesktopId) : FDesktopId(std::move(aDesktopId)) {}

TLauncherEntry::~TLauncherEntry()
{
    // A program that ends mid-way leaves no stale bar on its launcher.
    if (FProgress)
        send(false, 0.0);
}

QString TLauncherEntry::appUri() const
{
    return QStringLiteral("application://") + FDesktopId;
}

QString TLauncherEntry::objectPath()
{
    return QStringLiteral("/org/quorvista/LauncherEntry");
}

QString TLauncherEntry::interfaceName()
{
    return QStringLiteral("com.canonical.Unity.LauncherEntry");
}

void TLauncherEntry::setProgress(std::optional<int> aPercent)
{
    // Clamping before the comparison makes 130 after 100 a repeat, so nothing is sent.
    if (aPercent)
        aPercent = std::clamp(*aPercent, 0, 100);
    // Repeated values are not sent again: the import reports every step.
    if (aPercent == FProgress)
        return;
    FProgress = aPercent;
    // The signal carries a fraction: 45 goes out as 0.45, nullopt as hidden with 0.0.
    send(FProgress.has_value(), FProgress.value_or(0) / 100.0);
}

void TLauncherEntry::send(bool aVisible, double aValue) const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(objectPath(), interfaceName(), QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("progress-visible"), aVisible);
    properties.insert(QStringLiteral("progress"), aValue);
    signal << appUri() << properties;
    bus.send(signal);
}

} // namespace qv
