/*
 * Plays the administrator and the operator of one site, each on a TMachine with its own temporary
 * folder, database and settings. setUpOperatedSite takes them through the exchange in order: the
 * administrator's check, the key file, the operator's first download, then the profile. Each step
 * uses what the earlier ones left on the server or returned, and the last fills the account that
 * synchronise() needs. insertEmployee then adds records directly to one machine's database.
 */
#include "DirectoryRoles.h"

#include "database/DirectoryRevision.h"
#include "database/Statements.h"
#include "exchange/AdministratorBase.h"
#include "exchange/DirectoryDownload.h"
#include "exchange/OperatorAccount.h"
#include "exchange/Publisher.h"
#include "platform/Clock.h"
#include "security/BCrypt.h"
#include "security/Hashes.h"
#include "security/OperatorKey.h"
#include "security/PasswordPreHash.h"
#include "security/Sealing.h"
#include "text/LocalizedText.h"

#include <QFile>

namespace qv::test {

TMachine::TMachine(const QString& aWebsiteAddress)
{
    Values.WebsiteAddress = aWebsiteAddress;
    // The callback captures this, so a machine must stay at the address where it was built. Local
    // is declared last and therefore destroyed first, while the members handed to it still exist.
    Local = std::make_unique<TLocalDirectory>(Module, Folder.path(), Values, [this] {
        // Each save replaces the previous copy and reports success; Saves lets a test count them.
        Saved = Values;
        ++Saves;
        return true;
    });
}

// Uses Saved and not Values, so a password that was changed but never saved makes this false. The
// module is closed first, so that an already open connection can't hide a wrong password, and it
// is left closed afterwards.
bool TMachine::opensWithSavedPassword()
{
    Module.close();
    const bool ok = bool(
        Module.openDatabase(Local->databasePath(), unmask(Saved.DatabasePassword, Saved.WebsiteAddress)));
    Module.close();
    return ok;
}

// An unreadable file gives the same empty result as an empty one, so check for content before
// comparing two snapshots.
QByteArray TMachine::databaseBytes() const
{
    QFile file(Local->databasePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the new record's PIN, or 0 when the database won't open, no PIN is free or the insert
// fails.
qint64 insertEmployee(TMachine& aMachine, const TEmployee& aEmployee, int aCost)
{
    if (!aMachine.local().open())
        return 0;
    TmDatamodule& module = aMachine.Module;
    auto pin = module.freePin();
    if (!pin)
        return 0;
    const qint64 now = clock().nowLocalSeconds();
    const QString website = aMachine.Values.WebsiteAddress;
    // The password goes in twice: masked under the MD5 of the website address, which can be
    // undone, and as a bcrypt hash of its pre-hash at aCost. The three time fields share one clock
    // reading.
    TDbParams row{{QStringLiteral("fn"), aEmployee.FirstName},
                  {QStringLiteral("ln"), aEmployee.LastName},
                  {QStringLiteral("mn"), TDbValue()},
                  {QStringLiteral("pn"), QStringLiteral("Engineer")},
                  {QStringLiteral("fw"), QStringLiteral("+7 700 000 00 01")},
                  {QStringLiteral("sw"), TDbValue()},
                  {QStringLiteral("fx"), TDbValue()},
                  {QStringLiteral("fm"), TDbValue()},
                  {QStringLiteral("sm"), TDbValue()},
                  {QStringLiteral("em"), QStringLiteral("staff@quorvista.test")},
                  {QStringLiteral("sn"), QStringLiteral("Research")},
                  {QStringLiteral("lc"), QStringLiteral("Head office")},
                  {QStringLiteral("hd"), aEmployee.HireDate},
                  {QStringLiteral("bd"), aEmployee.BirthDate},
                  {QStringLiteral("ss"), TDbValue()},
                  {QStringLiteral("pc"), pin.Value},
                  {QStringLiteral("pw"), mask(aEmployee.Password, md5Hex(website))},
                  {QStringLiteral("ph"), TBCrypt::GenerateHash(passwordPreHash(aEmployee.Password), aCost)},
                  {QStringLiteral("pa"), now},
                  {QStringLiteral("ty"), aEmployee.Kind},
                  {QStringLiteral("tc"), now},
                  {QStringLiteral("tu"), now}};
    // The change is noted only after the insert succeeded, and the record counts as stored only if
    // both worked.
    const bool ok =
        module.connection().exec(QString::fromLatin1(sql::kInsertPerson), row) && noteImportChange(module);
    module.close();
    return ok ? pin.Value : 0;
}

TOperatedSite::TOperatedSite(const QString& aWebsiteAddress)
    : Admin(aWebsiteAddress), Operator(aWebsiteAddress)
{}

bool setUpOperatedSite(TOperatedSite& aSite, const TServerFiles& aFiles, const QString& aIdentifier,
                       const QString& aOperatorSid)
{
    const QString website = aSite.Admin.Values.WebsiteAddress;
    // Returns false itself, so a failing step can record its name and reason and leave in one
    // statement.
    const auto failed = [&](const QString& aStep, const QString& aMessage) {
        aSite.Failure = aStep + QStringLiteral(": ") + localizeText(aMessage, QStringLiteral("en"));
        return false;
    };
    // Runs on the administrator's module and folder; the operator's machine is untouched until the
    // download.
    const TSetupCheckResult check = checkAdministratorSetup(
        aSite.Admin.Module, {aSite.Admin.Folder.path(), website, aIdentifier, aFiles.OperatorCode,
                             makeOperatorSecret(website), QStringLiteral("session-tag")});
    if (!check.Ok)
        return failed(QStringLiteral("administrator's check"), check.Message);
    // From here on the operator's code comes from the key file and not from aFiles.OperatorCode,
    // so the key file's own path is exercised too.
    const TKeyFileResult key = readOperatorKeyText(aFiles.KeyFileText, website, aOperatorSid);
    if (key.Status != TKeyFileStatus::Ok)
        return failed(QStringLiteral("key file"), QStringLiteral("not accepted"));
    const TDownloadOutcome first =
        downloadDirectory(aSite.Operator.local(), aOperatorSid, QStringLiteral("0"), key.OperatorCode,
                          QStringLiteral("-1"), TDownloadContext::Onboarding);
    if (!first.Applied)
        return failed(QStringLiteral("operator's first download"), first.Message);
    const TOperatorProfile profile{QStringLiteral("Olga"),         QStringLiteral("Orlova"),
                                   QStringLiteral("Operator"),     QStringLiteral("2019-09-02"),
                                   QStringLiteral("1980-12-31"),   QStringLiteral("Quorvista Test Ltd"),
                                   QStringLiteral("1 Test Street")};
    // Needs the directory that the download put on this machine. Its result carries the password
    // the operator's account will use.
    const TUpdateBaseResult stored = updateBase(aSite.Operator.local(), profile, true);
    if (!stored.Ok)
        return failed(QStringLiteral("operator's profile"), stored.Message);
    // Assigned last, so after a failed step Publisher is still as it was before the call.
    aSite.Publisher = {aOperatorSid, key.OperatorCode, stored.Password, makeOperatorSecret(website)};
    return true;
}

} // namespace qv::test
