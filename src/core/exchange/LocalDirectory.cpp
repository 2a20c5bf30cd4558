/*
 * Keeps the database file and the settings that hold its password in step, even across a kill
 * between the two writes. Where both change, the new file is staged, the settings are saved and
 * the file is then renamed over the database; recoverReplacement() works out how far that got by
 * trying which file opens with the saved password. The module and the settings values are held by
 * reference and must outlive the object.
 */
#include "exchange/LocalDirectory.h"

#include "files/DataFolder.h"
#include "files/ProfileTexts.h"
#include "platform/FaultPoints.h"
#include "platform/SafeWrite.h"
#include "security/Generators.h"
#include "security/RandomSource.h"
#include "security/Sealing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace qv {

TLocalDirectory::TLocalDirectory(TmDatamodule& aModule, QString aFolder, TSettingsValues& aValues,
                                 std::function<bool()> aSave)
    : FModule(aModule), FFolder(std::move(aFolder)), FValues(aValues), FSave(std::move(aSave))
{}

TLocalDirectory TLocalDirectory::program()
{
    return TLocalDirectory(dataModule(), dataFolder(), settingsValues(), [] { return writeSettingsFile(); });
}

QString TLocalDirectory::databasePath() const
{
    return QDir(FFolder).filePath(QString::fromLatin1(kDatabaseFile));
}

bool TLocalDirectory::databaseExists() const
{
    return QFile::exists(databasePath());
}

QString TLocalDirectory::password() const
{
    // The website address is the key of the mask, so after a change of address the password has to
    // be kept again; otherwise unmask() would use another key than mask() did.
    return unmask(FValues.DatabasePassword, FValues.WebsiteAddress);
}

void TLocalDirectory::keepPassword(const QString& aPassword)
{
    FValues.DatabasePassword = mask(aPassword, FValues.WebsiteAddress);
}

bool TLocalDirectory::saveSettings() const
{
    // FSave is tested first because calling an empty std::function throws.
    return !FSave || FSave();
}

TDbOpenResult TLocalDirectory::open() const
{
    // An open connection counts only when it is on this very path; one to another file is closed
    // first.
    if (FModule.isOpen() && FModule.connection().path() == databasePath())
        return {};
    FModule.close();
    recoverReplacement();
    return FModule.openDatabase(databasePath(), password());
}

QString TLocalDirectory::stagedPath() const
{
    return databasePath() + QStringLiteral(".next");
}

void TLocalDirectory::recoverReplacement() const
{
    const QString staged = stagedPath();
    if (!QFileInfo::exists(staged))
        return;
    FModule.close();
    const QString saved = password();
    if (QFileInfo::exists(databasePath()) && FModule.openDatabase(databasePath(), saved)) {
        FModule.close();
        QFile::remove(staged);
        return;
    }
    // When neither file opens with the saved password, both stay where they are and nothing is
    // deleted.
    if (FModule.openDatabase(staged, saved)) {
        FModule.close();
        renameDurably(staged, databasePath());
    }
}

bool TLocalDirectory::stageAndSave(const QString& aFile, const QString& aPassword, bool aAlwaysSave)
{
    FModule.close();
    if (!aAlwaysSave && FValues.StoredLockCode.isEmpty()) {
        if (!renameDurably(aFile, databasePath()))
            return false;
        keepPassword(aPassword);
        return true;
    }
    const QString staged = stagedPath();
    if (!renameDurably(aFile, staged))
        return false;
    // The masked value is remembered as it stands, so a failed save can put it back unchanged.
    const QString before = FValues.DatabasePassword;
    keepPassword(aPassword);
    if (!saveSettings()) {
        FValues.DatabasePassword = before;
        QFile::remove(staged);
        return false;
    }
    // The settings name the staged file now: a kill from here on is
    // finished by the next open().
    return renameDurably(staged, databasePath());
}

bool TLocalDirectory::installDatabase(const QString& aFile, const QString& aPassword)
{
    return stageAndSave(aFile, aPassword, false);
}

bool TLocalDirectory::changePassword(const QString& aNewPassword)
{
    FModule.close();
    // A leftover staged file is settled before the copy is taken, since the saved password may
    // belong to that file and not to the database about to be copied.
    recoverReplacement();
    QTemporaryFile copy(databasePath() + QStringLiteral(".XXXXXX.part"));
    if (!copy.open())
        return false;
    copy.close();
    if (!copyFileSafely(databasePath(), copy.fileName(), TFileAccess::Private)
        || !FModule.rekeyDatabase(copy.fileName(), password(), aNewPassword))
        return false;
    faultPoint("after the copy of the database was re-keyed");
    return stageAndSave(copy.fileName(), aNewPassword, true);
}

QString openFailureMessage(const TDbOpenResult& aResult)
{
    switch (aResult.Error) {
    case TDbOpenError::None: return {};
    case TDbOpenError::Missing: return texts::databaseMissingNoBackup;
    case TDbOpenError::Unreadable:
    case TDbOpenError::Damaged:
    case TDbOpenError::NotDirectory:
        // A regular file that does not read as the directory: damaged or
        // foreign, the remedy is the same.
        return texts::databaseDamaged;
    // These two leave the switch for the general text below. Without a default label the compiler
    // can warn about an error value that is not handled.
    case TDbOpenError::Exists:
    case TDbOpenError::Failed: break;
    }
    return texts::databaseUnusable;
}

QString newDatabasePassword()
{
    return randomText(randomSource().between(62, 72));
}

} // namespace qv
