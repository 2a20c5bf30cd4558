/*
 * Checks whether a local profile can be used and saves what is left of a broken one. For broken
 * settings, rescueBrokenSettings has setProfileAside move the files into a folder of their own.
 * For a missing database, rescueMissingDatabase picks a folder with newestBackup and hands it to
 * restoreBackup. The outcome goes back as a verdict whose message still holds all its languages.
 */
#include "files/ProfileRescue.h"

#include "files/Backups.h"
#include "files/DataFolder.h"
#include "files/ProfileTexts.h"
#include "platform/SafeRead.h"
#include "platform/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

const QString kDatabase = QLatin1String(kDatabaseFile);
const QString kSettings = QLatin1String(kSettingsFile);
constexpr qint64 kLargestCopy = qint64(1) << 30;

// isFile() follows links, so the second test is what refuses a link to a regular file.
bool isRegularFile(const QString& aPath)
{
    const QFileInfo info(aPath);
    return info.isFile() && !info.isSymLink();
}

} // namespace

QString newestBackup(const QString& aDataFolder)
{
    const QDir backups(QDir(aDataFolder).filePath(QLatin1String(kBackupFolder)));
    // Names start with "yyyy-mm-dd hh-nn-ss", so the last in name order is
    // the newest.
    QStringList names = backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    // Walks from the newest name back; a folder lacking either file is passed over in favour of an
    // older one.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const QDir folder(backups.filePath(names.at(i)));
        if (isRegularFile(folder.filePath(kDatabase)) && isRegularFile(folder.filePath(kSettings)))
            return folder.path();
    }
    return {};
}

// Both copies are read and written to their TSafeFile objects before the common commit. A copy
// that cannot be read or written returns early, so commitTogether is not reached and a database is
// never paired with settings from another time.
bool restoreBackup(const QString& aDataFolder, const QString& aBackup)
{
    const QDir data(aDataFolder);
    const QDir backup(aBackup);
    TSafeFile database(data.filePath(kDatabase), TFileAccess::Private);
    TSafeFile settings(data.filePath(kSettings), TFileAccess::Private);
    for (auto [file, source] : {std::pair{&database, backup.filePath(kDatabase)},
                                std::pair{&settings, backup.filePath(kSettings)}}) {
        const std::optional<QByteArray> bytes = readRegularFile(source, kLargestCopy);
        if (!bytes || !file->write(*bytes))
            return false;
    }
    return bool(TSafeFile::commitTogether({&database, &settings}));
}

QString setProfileAside(const QString& aDataFolder, const QDateTime& aNow)
{
    const QDir data(aDataFolder);
    const QString name = QStringLiteral("set aside ") + timeStampName(aNow);
    // mkdir() also fails when the folder exists, as after a call in the same second; that folder
    // is used again.
    if (!data.mkdir(name) && !QFileInfo(data.filePath(name)).isDir())
        return {};
    const QDir aside(data.filePath(name));
    bool moved = false;
    for (const QString& file : {kDatabase, kSettings}) {
        // exists() follows links and is false for a dangling one, so the link test is needed to
        // move that aside too.
        if (!QFileInfo::exists(data.filePath(file)) && !QFileInfo(data.filePath(file)).isSymLink())
            continue;
        if (!renameDurably(data.filePath(file), aside.filePath(file)))
            return {};
        moved = true;
    }
    if (!moved) {
        data.rmdir(name);
        return {};
    }
    return aside.path();
}

QString dataFolderProblem(const QString& aFolder)
{
    const QByteArray path = QFile::encodeName(aFolder);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) {
        struct stat link {};
        // errno is tested first, before lstat() can overwrite it. If the name itself is absent,
        // the folder does not exist yet and that is no problem; a dangling link passes lstat() and
        // is reported.
        if (errno == ENOENT && ::lstat(path.constData(), &link) != 0)
            return {};
        return QString(texts::dataFolderNotAFolder)
            .replace(QStringLiteral("%1"), QDir::toNativeSeparators(aFolder));
    }
    if (!S_ISDIR(status.st_mode))
        return QString(texts::dataFolderNotAFolder)
            .replace(QStringLiteral("%1"), QDir::toNativeSeparators(aFolder));
    // The owner's bits, not access(): an administrator's account passes
    // access() on any folder, yet the profile must stay this account's.
    if (status.st_uid != ::getuid() || (status.st_mode & S_IRWXU) != S_IRWXU)
        return QString(texts::dataFolderNoRights)
            .replace(QStringLiteral("%1"), QDir::toNativeSeparators(aFolder));
    return {};
}

TProfileVerdict rescueBrokenSettings(const TSettingsFile& aFile, const QString& aDataFolder,
                                     const QDateTime& aNow)
{
    const TSettingsFile::Condition condition = aFile.condition();
    if (condition != TSettingsFile::Condition::Damaged && condition != TSettingsFile::Condition::Foreign)
        return {};
    const QString aside = setProfileAside(aDataFolder, aNow);
    const QString& text =
        condition == TSettingsFile::Condition::Damaged ? texts::settingsDamaged : texts::settingsKeyLost;
    return {true, QString(text).replace(QStringLiteral("%1"), QDir::toNativeSeparators(aside))};
}

// Does not check that the database is really missing: the caller must know, since a restore
// replaces the current settings file as well. The verdict is Broken either way, and the message
// tells what was done.
TProfileVerdict rescueMissingDatabase(const QString& aDataFolder)
{
    const QString backup = newestBackup(aDataFolder);
    if (backup.isEmpty() || !restoreBackup(aDataFolder, backup))
        return {true, texts::databaseMissingNoBackup};
    return {
        true,
        QString(texts::databaseMissingRestored).replace(QStringLiteral("%1"), QFileInfo(backup).fileName())};
}

} // namespace qv
