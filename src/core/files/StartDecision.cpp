#include "files/StartDecision.h"

#include "files/DataFolder.h"

#include <QFile>

namespace qv {

TStartCommand startCommand(const QStringList& aArguments)
{
    if (aArguments.isEmpty())
        return TStartCommand::Run;
    const QString first = aArguments.first().trimmed().toLower();
    if (first == QLatin1String("/s"))
        return TStartCommand::Install;
    if (first == QLatin1String("/uninstall"))
        return TStartCommand::Uninstall;
    return TStartCommand::Maintenance;
}

bool isMaintenanceStart(const QStringList& aArguments, bool aShiftHeld)
{
    return !aArguments.isEmpty() || aShiftHeld;
}

TStartFrame decideStart(bool aMaintenance, bool aHasDatabase, bool aHasSettings)
{
    if (aMaintenance)
        return TStartFrame::Maintenance;
    return aHasDatabase && aHasSettings ? TStartFrame::Catalogue : TStartFrame::Wizard;
}

TStartFrame decideStartFromFiles(bool aMaintenance)
{
    return decideStart(aMaintenance, QFile::exists(localFile(kDatabaseFile)),
                       QFile::exists(localFile(kSettingsFile)));
}

QStringList startLeftovers()
{
    return {QLatin1String(kDatabaseFile), QLatin1String(kPositionsFile), QLatin1String(kSettingsFile)};
}

bool removeStartLeftovers()
{
    bool removed = true;
    for (const QString& name : startLeftovers()) {
        const QString path = localFile(name);
        if (QFile::exists(path) && !QFile::remove(path))
            removed = false;
    }
    return removed;
}

} // namespace qv
