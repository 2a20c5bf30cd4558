#include "text/UserLocale.h"

#include <QMutex>

namespace qv {

namespace {

QMutex gLock;
std::optional<QLocale> gLocale;

} // namespace

QLocale userLocale()
{
    // Worker tasks read it too (the birthday check, the import).
    const QMutexLocker lock(&gLock);
    return gLocale ? *gLocale : QLocale::system();
}

void setUserLocale(const std::optional<QLocale>& aLocale)
{
    const QMutexLocker lock(&gLock);
    gLocale = aLocale;
}

TRegionSetting regionOfSetting(const QString& aNamespace, const QString& aKey, const QString& aValue)
{
    TRegionSetting setting;
    if (aNamespace != QLatin1String("org.gnome.system.locale") || aKey != QLatin1String("region"))
        return setting;
    setting.AboutRegion = true;
    // "kk_KZ.UTF-8", "sr_RS@latin": the codeset says nothing about formats.
    QString name = aValue.trimmed();
    name.truncate(name.indexOf(QLatin1Char('.')) >= 0 ? name.indexOf(QLatin1Char('.')) : name.size());
    if (!name.isEmpty() && QLocale(name) != QLocale::c())
        setting.Locale = QLocale(name);
    return setting;
}

} // namespace qv
