/*
 * Saves the database and the settings file as a time-stamped folder with a readable note, and
 * later moves or removes the whole set. take builds the folder name, copies the files and writes
 * noteText beside them. The object keeps nothing but the data folder's path, so the state of the
 * backups is what lies on disk.
 */
#include "files/Backups.h"

#include "files/DataFolder.h"
#include "platform/SafeWrite.h"
#include "platform/VersionInfo.h"
#include "text/CommonTexts.h"
#include "text/DiagnosticHeader.h"
#include "text/LocalizedText.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace qv {

namespace {

const QString kSeparator = QStringLiteral(" — ");
const QStringList kCopiedFiles{QLatin1String(kDatabaseFile), QLatin1String(kSettingsFile)};

bool writeNote(const QString& aPath, const QString& aText)
{
    return bool(writeFileSafely(aPath, aText.toUtf8()));
}

} // namespace

// Zero-padded fields from year to second make name order equal time order; newestBackup relies on
// that when it sorts the folders.
QString timeStampName(const QDateTime& aTime)
{
    return aTime.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}

TBackups::TBackups(QString aDataFolder) : FDataFolder(std::move(aDataFolder)) {}

QString TBackups::folder() const
{
    return FDataFolder + QStringLiteral("/backup");
}

QString TBackups::noteText(const TBackupInfo& aInfo, const QDateTime& aNow)
{
    // Read as UTC, the wall-clock seconds give back the same clock digits; read as local time they
    // would shift by the zone's offset.
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(aInfo.ModifiedAt, Qt::UTC);
    const QStringList lines{
        diagnosticHeader(aNow) + localizeText(texts::base()),
        localizeText(texts::localVersion()) + QStringLiteral(": ") + QString::number(aInfo.Revision),
        localizeText(texts::dateModified()) + QStringLiteral(": ") + localDateTimeText(modified),
        localizeText(texts::numberOfRecords()) + QStringLiteral(": ") + QString::number(aInfo.RecordCount),
        QStringLiteral("\r\n——————————"),
        vendorWebsiteHost(),
    };
    return lines.join(QStringLiteral("\r\n"));
}

TBackups::Result TBackups::take(const TBackupInfo& aInfo, const QDateTime& aNow) const
{
    const QString name = timeStampName(aNow) + kSeparator + QString::number(aInfo.Revision) + kSeparator
                         + QString::number(aInfo.RecordCount);
    const QString target = folder() + QLatin1Char('/') + name;
    if (QFileInfo::exists(target))
        return Result::AlreadyTaken;
    if (!QDir().mkpath(target))
        return Result::Failed;
    bool ok = true;
    for (const QString& file : kCopiedFiles) {
        const QString source = FDataFolder + QLatin1Char('/') + file;
        // A missing source is skipped and is no failure. The copy stands before "&& ok", so it
        // still runs after an earlier one failed, while ok stays false.
        if (QFile::exists(source))
            ok = copyFileSafely(source, target + QLatin1Char('/') + file, TFileAccess::Private).Ok && ok;
    }
    ok = writeNote(target + QStringLiteral("/quorvista.txt"), noteText(aInfo, aNow)) && ok;
    return ok ? Result::Taken : Result::Failed;
}

// The time in the new name keeps folders retired at different seconds apart. Afterwards
// newestBackup finds none of them, because it looks in "backup" alone.
bool TBackups::retireForNewLockCode(const QDateTime& aNow) const
{
    if (!QFileInfo(folder()).isDir())
        return true;
    const QString target = FDataFolder + QStringLiteral("/backup ") + timeStampName(aNow) + kSeparator
                           + localizeText(texts::oldLockCode());
    return QDir().rename(folder(), target);
}

bool TBackups::removeAll() const
{
    QDir dir(folder());
    return !dir.exists() || dir.removeRecursively();
}

} // namespace qv
