/*
 * Builds a sample profile on disk: key store, filled database and settings file. The request is
 * validated before anything is written, and a folder that already holds a profile is refused. The
 * database is created, filled and closed first; the settings follow and are read back with the
 * lock code to prove that they open. From the database step on, a failure removes both files
 * again.
 */
#include "services/SampleProfile.h"

#include "BuildSettings.h"
#include "exchange/LocalDirectory.h"
#include "exchange/Synchronisation.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "platform/AccountIdentity.h"
#include "security/KeyStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qv {

namespace {
// The longest lock code the settings file keeps.
constexpr int kMaxLockCode = 51;
} // namespace

bool isSampleLockCode(const QString& aCode)
{
    if (aCode.isEmpty() || aCode.size() > kMaxLockCode)
        return false;
    // none_of is true for an empty range, which is why the empty code is refused separately above.
    return std::none_of(aCode.begin(), aCode.end(),
                        [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
}

TSampleProfileResult writeSampleProfile(const TSampleProfileRequest& aRequest)
{
    TSampleProfileResult result;
    // Returns a copy of result with whatever was filled in so far, so a late failure still carries
    // the paths and the website.
    const auto fail = [&result](const QString& aMessage) {
        result.Ok = false;
        result.Message = aMessage;
        return result;
    };
    const TSampleOptions& options = aRequest.Options;
    if (aRequest.DataHome.trimmed().isEmpty())
        return fail(QStringLiteral("no output folder given"));
    if (!isSampleLanguage(options.Language))
        return fail(QStringLiteral("unknown language \"%1\" (en, kk, ru or uk)").arg(options.Language));
    if (options.People < 1 || options.People > kSampleMaxPeople)
        return fail(QStringLiteral("the number of people must be 1 to %1").arg(kSampleMaxPeople));
    if (!isSampleLockCode(aRequest.LockCode))
        return fail(
            QStringLiteral("the lock code must be 1 to %1 characters without blanks").arg(kMaxLockCode));
    // The length is tested as well because all_of accepts an empty string. "100" passes, while
    // "10" and "102" are refused.
    if (aRequest.ThemeSettings.size() != 3
        || !std::all_of(aRequest.ThemeSettings.begin(), aRequest.ThemeSettings.end(),
                        [](QChar aFlag) { return aFlag == u'0' || aFlag == u'1'; }))
        return fail(QStringLiteral("the theme flags must be three characters \"0\" or \"1\""));

    result.DataHome = QDir::cleanPath(QFileInfo(aRequest.DataHome).absoluteFilePath());
    result.DataFolder = result.DataHome + QStringLiteral("/Quorvista");
    const QString databasePath = result.DataFolder + QLatin1Char('/') + QLatin1String(kDatabaseFile);
    const QString settingsPath = result.DataFolder + QLatin1Char('/') + QLatin1String(kSettingsFile);
    // Either file alone is enough to refuse. This must stay ahead of cleanUp, which deletes both
    // paths without asking whose they are.
    if (QFileInfo::exists(databasePath) || QFileInfo::exists(settingsPath))
        return fail(
            QStringLiteral("%1 already holds a profile; it is left as it is (remove it or choose another "
                           "folder)")
                .arg(result.DataFolder));
    if (!QDir().mkpath(result.DataFolder))
        return fail(QStringLiteral("cannot create %1").arg(result.DataFolder));

    const QList<TSamplePerson> people = samplePeople(options);
    result.Website = sampleWebsite(options.Language);
    // The user's profile belongs to the second person; with a list of one, at(1) would be out of
    // range, so the first is taken.
    const TSamplePerson& account = people.size() > 1 ? people.at(1) : people.first();

    // The key store beside the data folder, where the program looks for it.
    const TAccountIdentity identity = currentAccount();
    const TKeyStore keys(result.DataHome + QStringLiteral("/quorvista-keys"), identity);
    if (!keys.prepareKey(true))
        return fail(QStringLiteral("the key store under %1 cannot be used").arg(result.DataHome));

    TSettingsValues values;
    values.WebsiteAddress = result.Website;
    TmDatamodule module;
    TLocalDirectory local(module, result.DataFolder, values);
    // The new password must be handed over before createDatabase, which takes it from
    // local.password().
    local.keepPassword(newDatabasePassword());
    // Closes the module before removing the files, so the database is not deleted while open. The
    // folders and the key store stay.
    const auto cleanUp = [&] {
        module.close();
        QFile::remove(databasePath);
        QFile::remove(settingsPath);
    };

    // The seed is cut to its last six digits and padded with zeros: 42 gives "sample000042" and
    // 1234567 gives "sample234567".
    const TDbOpenResult created = module.createDatabase(
        databasePath, local.password(),
        {QStringLiteral("sample") + QString::number(options.Seed % 1000000).rightJustified(6, u'0'),
         result.Website, QString::fromLatin1(build::kVersion) + QStringLiteral(".0")});
    if (!created) {
        cleanUp();
        return fail(QStringLiteral("cannot create the database: %1").arg(created.Status.Message));
    }
    if (const TDbStatus status = writeSampleDirectory(module, people, options, result.Website); !status) {
        cleanUp();
        return fail(QStringLiteral("cannot fill the database: %1").arg(status.Message));
    }
    module.close();

    // A user signs in with the PIN and password of the chosen person; the operator gets a code
    // derived from the seed and an empty password.
    result.AccountCode = aRequest.Operator ? sampleOperatorCode(options.Seed) : QString::number(account.Pin);
    result.Password = aRequest.Operator ? QString() : account.Password;
    values.AccountCode = result.AccountCode;
    values.Password = result.Password;
    // Stores the role in the form TProfileAccess::isOperator tests: a marker made from "b" for the
    // operator, from "a" for a user.
    values.RoleMarker = makeRoleMarker(aRequest.Operator ? QStringLiteral("b") : QStringLiteral("a"));
    values.ThemeSettings = aRequest.ThemeSettings;
    values.StoredLockCode = keys.encrypt(aRequest.LockCode);

    const TSettingsFile settings(settingsPath, accountSid(identity), keys);
    TSettingsValues check;
    // The read-back goes into a separate object and must report Loaded, so a file that was written
    // but does not open with this code still counts as a failure.
    if (!settings.write(values)
        || settings.read(true, aRequest.LockCode, check) != TSettingsFile::ReadResult::Loaded) {
        cleanUp();
        return fail(QStringLiteral("cannot write the settings file %1").arg(settingsPath));
    }
    result.Ok = true;
    return result;
}

} // namespace qv
