#include "files/StartDecision.h"

#include "files/DataFolder.h"

#include <QFile>

namespace qv {

namespace {
const QString kDatabase = QStringLiteral("quorvista.d");
const QString kSettings = QStringLiteral("quorvista.q");
const QString kPositions = QStringLiteral("quorvista.p");
} // namespace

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
    return decideStart(aMaintenance, QFile::exists(localFile(kDatabase)),
                       QFile::exists(localFile(kSettings)));
}

QStringList startLeftovers()
{
    return {kDatabase, kPositions, kSettings};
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
