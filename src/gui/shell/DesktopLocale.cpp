/*
 * Listens for the settings portal's change signal on the session bus and, when the setting is the
 * region, stores the new user locale and sends the window a LocaleChange.
 */
#include "shell/DesktopLocale.h"

#include "text/UserLocale.h"

#include <QCoreApplication>
#include <QDBusVariant>
#include <QEvent>
#include <QWidget>

namespace qv {

TDesktopLocale::TDesktopLocale(QWidget* aWindow, const QDBusConnection& aBus)
    : QObject(aWindow), FWindow(aWindow)
{
    // connect is not const, so it needs a copy; copies share one connection.
    QDBusConnection bus = aBus;
    if (bus.isConnected())
        bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"),
                    QStringLiteral("/org/freedesktop/portal/desktop"),
                    QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"), this,
                    SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void TDesktopLocale::settingChanged(const QString& aNamespace, const QString& aKey,
                                    const QDBusVariant& aValue)
{
    QVariant value = aValue.variant();
    // Some portals wrap the value once more.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    const TRegionSetting region = regionOfSetting(aNamespace, aKey, value.toString());
    // The signal reports other settings too, and those end here.
    if (!region.AboutRegion)
        return;
    // Set before the event goes out: sendEvent runs the window's handler at once, and it must find
    // the new locale.
    setUserLocale(region.Locale);
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(FWindow, &change);
}

} // namespace qv
