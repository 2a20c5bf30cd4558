// The whole exchange, headless: administrator → server → operator → user,
// against the generated script in PHP behind nginx with TLS.
#include "DirectoryRoles.h"
#include "PeerWriters.h"
#include "StaffRows.h"
#include "TestServer.h"

#include "database/Statements.h"
#include "exchange/AdministratorBase.h"
#include "exchange/DirectoryDownload.h"
#include "exchange/OperatorAccount.h"
#include "exchange/Publisher.h"
#include "exchange/ServerScript.h"
#include "exchange/Synchronisation.h"
#include "import/ImportState.h"
#include "import/SheetImport.h"
#include "security/Hashes.h"
#include "security/OperatorKey.h"
#include "security/Sealing.h"
#include "text/LocalizedText.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace qv;

const QString kWebsite = QString::fromLatin1(test::TTestServer::kWebsite);
const QString kIdentifier = QString::fromLatin1(test::kTestIdentifier);
const QString kOperatorSid = QString::fromLatin1(test::kTestOperatorSid);
const QString kUserSid = QStringLiteral("S-1-5-21-1111111111-2222222222-3333333333-1000");

// A program text can hold several languages side by side, in the form "%en[...]en%%ru[...]ru%".
// This picks the English part whatever language is current, so messages can be compared and read
// in a failure report.
QString english(const QString& aText)
{
    return localizeText(aText, QStringLiteral("en"));
}

// A file that cannot be opened gives a null string, which a caller cannot tell from an empty file.
// The test therefore checks the path before it reads the script back.
QString readText(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ExchangeChain, AdministratorOperatorAndUser)
{
    test::TTestServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();

    // The administrator: script and key file into the data folder, the
    // folder uploaded, then the check publishes and verifies an empty directory.
    test::TMachine admin(kWebsite);
    // The script, the key file's text and the operator code come from this one call and are used
    // together below: the script goes to the server, the code to the check, and the key file to
    // the operator.
    const TServerFiles files = generateServerFiles(kWebsite, kIdentifier, QStringLiteral("en"));
    const QString scriptPath = writeServerScript(admin.Folder.path(), files.ScriptText);
    const QString keyPath = writeOperatorKeyFile(admin.Folder.path(), files.KeyFileText);
    ASSERT_FALSE(scriptPath.isEmpty());
    ASSERT_FALSE(keyPath.isEmpty());
    // The script is read back from disk, so the server gets the file as it was written and not the
    // string still in memory.
    ASSERT_TRUE(server.deploy(readText(scriptPath)));
    // This has to run after the script is deployed and before the operator's download, which
    // fetches the directory that this check publishes.
    const TSetupCheckResult check = checkAdministratorSetup(
        admin.Module, {admin.Folder.path(), kWebsite, kIdentifier, files.OperatorCode, makeOperatorSecret(kWebsite),
                       QStringLiteral("session")});
    ASSERT_TRUE(check.Ok) << english(check.Message).toStdString() << server.logs().toStdString();

    // The operator: the key file, the download, its own account.
    test::TMachine operatorMachine(kWebsite);
    // The operator code is taken from the key file from here on, not from the generated files in
    // memory, so the chain passes through the file as it would between two machines.
    const TKeyFileResult key = readOperatorKeyFiles({keyPath}, kWebsite, kOperatorSid);
    ASSERT_EQ(key.Status, TKeyFileStatus::Ok);
    // The third and fourth arguments are where the user's sign-in further down passes the PIN and
    // the password. Here they are "0" and the operator code from the key file, since the operator
    // has no account yet.
    const TDownloadOutcome onboarding = downloadDirectory(operatorMachine.local(), kOperatorSid, QStringLiteral("0"),
                                                          key.OperatorCode, QStringLiteral("-1"),
                                                          TDownloadContext::Onboarding);
    ASSERT_TRUE(onboarding.Applied) << english(onboarding.Message).toStdString();
    const auto first = directoryHasNoEmployees(operatorMachine.local());
    ASSERT_TRUE(first.ok());
    const TUpdateBaseResult account = updateBase(
        operatorMachine.local(),
        {QStringLiteral("Olga"), QStringLiteral("Orlova"), QStringLiteral("Operator"), QStringLiteral("2019-09-02"),
         QStringLiteral("1980-12-31"), QStringLiteral("Quorvista Test Ltd"), QStringLiteral("1 Test Street")},
        first.Value);
    ASSERT_TRUE(account.Ok) << account.Message.toStdString();
    operatorMachine.Values.AccountCode = key.OperatorCode;
    operatorMachine.Values.Password = account.Password;
    const TExchangeAccount operatorAccount{kOperatorSid, key.OperatorCode, account.Password,
                                           makeOperatorSecret(kWebsite)};

    // The staff sheet, written by libxlsxwriter, with the operator's own row.
    test::TPeerRow olga = test::staffRow(QStringLiteral("Olga"), QStringLiteral("Orlova"));
    // These two cells get the same dates that the operator's account was given above, 2019-09-02
    // and 1980-12-31, so the sheet row and the record already in the directory describe the same
    // person.
    olga[12] = QDate(2019, 9, 2);
    olga[13] = QDate(1980, 12, 31);
    const QString sheet = QDir(operatorMachine.Folder.path()).filePath(QStringLiteral("staff.xlsx"));
    ASSERT_TRUE(test::writeWithXlsxWriter(
        sheet, {{QStringLiteral("Staff"),
                 {test::headerRow(QStringLiteral("en")), olga, test::staffRow(QStringLiteral("Alice"), QStringLiteral("Adams")),
                  test::staffRow(QStringLiteral("Bob"), QStringLiteral("Brown"))},
                 {}}}));
    // The import works on the module it is handed, so the module is opened first. It is closed
    // again before the outcome is asserted, so a failed import does not leave it open.
    ASSERT_TRUE(operatorMachine.local().open());
    // The context keeps plain pointers to this state and to the module, so both must outlive the
    // import call.
    TImportState importing;
    TImportContext context;
    context.Module = &operatorMachine.Module;
    context.DataFolder = operatorMachine.Folder.path();
    context.WebsiteAddress = kWebsite;
    context.State = &importing;
    context.Check.Rules.Language = QStringLiteral("en");
    context.Check.Rules.DateOrder = QStringLiteral("2dmy");
    context.Check.Rules.NumberLocale = QLocale::c();
    const TImportResult imported = importSheets({sheet}, context);
    operatorMachine.Module.close();
    ASSERT_EQ(imported.Outcome, TImportOutcome::Imported) << imported.Report.join(QLatin1Char('\n')).toStdString();
    // The header row does not count: the operator's row and two staff rows make three records, one
    // of them the operator's.
    EXPECT_EQ(imported.RecordCount, 3);
    EXPECT_EQ(imported.OperatorCount, 1);

    const TSyncResult published = synchronise(operatorMachine.local(), operatorAccount);
    ASSERT_EQ(published.Outcome, TSyncOutcome::Published) << english(published.Message).toStdString();

    // The user signs in with a PIN and the password the operator hands out
    // (kept masked in pw).
    ASSERT_TRUE(operatorMachine.local().open());
    auto bob = operatorMachine.Module.connection().query(QStringLiteral("SELECT pc, pw FROM u WHERE fn = 'Bob'"));
    operatorMachine.Module.close();
    ASSERT_TRUE(bob.ok());
    ASSERT_EQ(bob.Value.rowCount(), 1);
    // The module is already closed here, so the result has to hold its own rows. Closing it first
    // also means that a failed assertion leaves nothing open.
    const QString pin = bob.Value.text(0, u"pc");
    // The mask is undone with the MD5 of the website address as the key, so the address must be
    // the one the operator's machine was set up with.
    const QString password = unmask(bob.Value.text(0, u"pw"), md5Hex(kWebsite));
    ASSERT_GE(password.size(), 12);

    test::TMachine user(kWebsite);
    const TDownloadOutcome signIn =
        downloadDirectory(user.local(), kUserSid, pin, password, QStringLiteral("-1"), TDownloadContext::SignIn);
    ASSERT_TRUE(signIn.Applied) << english(signIn.Message).toStdString();
    user.Values.AccountCode = pin;
    user.Values.Password = password;
    // The account code and password are set first because this call saves the settings, and the
    // last check of the test relies on the saved password.
    ASSERT_TRUE(user.local().saveSettings());

    ASSERT_TRUE(user.local().open());
    auto records = user.Module.connection().query(
        QStringLiteral("SELECT fn, ln, ty FROM u WHERE ty IN (1, 2) ORDER BY pc"));
    auto organisation = user.Module.connection().query(QStringLiteral("SELECT na FROM c"));
    user.Module.close();
    ASSERT_TRUE(records.ok());
    // Three rows are the operator and the two staff members of the sheet. The checks by row number
    // depend on the ORDER BY of the query.
    ASSERT_EQ(records.Value.rowCount(), 3);
    EXPECT_EQ(records.Value.text(0, u"fn"), QStringLiteral("Olga"));
    EXPECT_EQ(records.Value.text(0, u"ty"), QStringLiteral("2"));
    EXPECT_EQ(records.Value.text(1, u"fn"), QStringLiteral("Alice"));
    EXPECT_EQ(records.Value.text(2, u"ln"), QStringLiteral("Brown"));
    EXPECT_EQ(organisation.Value.text(0, u"na"), QStringLiteral("Quorvista Test Ltd"));

    // Nothing changed: the second synchronisation is answered "a3".
    const TSyncResult again = synchronise(user.local(), {kUserSid, pin, password, {}});
    EXPECT_EQ(again.Outcome, TSyncOutcome::NoUpdate);
    EXPECT_EQ(english(again.Message), QStringLiteral("No update required"));
    // A synchronisation that brings nothing new must leave the local database readable with the
    // password that was saved before it.
    EXPECT_TRUE(user.opensWithSavedPassword());
}

} // namespace
