/*
 * Decides from the arguments, the Shift key and the files in the data folder how the program
 * starts, and clears out old files. The decision functions only answer and change nothing;
 * deletion is left to the two remove functions, one working from a fixed list of names, the other
 * from a pattern.
 */
#include "files/StartDecision.h"

#include "files/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace qv {

TStartCommand startCommand(const QStringList& aArguments)
{
    if (aArguments.isEmpty())
        return TStartCommand::Run;
    // Only the first argument is looked at: " /S " gives Install, while "/x /s" gives Maintenance.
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
    // One failure does not stop the loop; the remaining files are still tried.
    bool removed = true;
    for (const QString& name : startLeftovers()) {
        const QString path = localFile(name);
        if (QFile::exists(path) && !QFile::remove(path))
            removed = false;
    }
    return removed;
}

int removeStrayTemporaries(const QString& aFolder)
{
    // ".quorvista.d.3f.tmp" and "quorvista.d.aB3xYz.part-journal" match; the anchors keep out
    // names that merely contain such a part.
    static const QRegularExpression stray(
        QStringLiteral("^(\\.quorvista\\.([dqpb]|d\\.[A-Za-z0-9]{6}\\.part)\\.[0-9a-f]{1,16}\\.tmp"
                       "|quorvista\\.d\\.[A-Za-z0-9]{6}\\.part(-journal)?)$"));
    const QDir folder(aFolder);
    int removed = 0;
    // Without QDir::Hidden the names that begin with a dot would not be listed.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // isFile() follows links, so a link to a regular file needs the isSymLink() test to be
        // skipped.
        if (entry.isSymLink() || !entry.isFile() || !stray.match(entry.fileName()).hasMatch())
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace qv
