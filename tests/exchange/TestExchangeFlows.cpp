// Publishing, downloading and applying against the generated script in PHP
// behind nginx: each test has its own server and brings the administrator →
// operator → user history as far as it needs.
#include "DirectoryRoles.h"
#include "ServerScriptNames.h"
#include "TestServer.h"

#include "database/PersonIdentity.h"
#include "database/Statements.h"
#include "exchange/AdministratorBase.h"
#include "exchange/DirectoryDownload.h"
#include "exchange/OperatorAccount.h"
#include "exchange/Publisher.h"
#include "exchange/ServerScript.h"
#include "exchange/Synchronisation.h"
#include "exchange/WebClient.h"
#include "security/BCrypt.h"
#include "security/OperatorKey.h"
#include "security/PasswordPreHash.h"
#include "text/LocalizedText.h"

#include <QDir>
#include <QFile>

#include <iostream>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace qv;
using test::TMachine;
using test::TTestServer;

// Drives the exchange functions from three simulated machines against a live server and asserts on
// what they leave behind. A test calls reach(), which runs the missing steps in order; the steps
// keep their results in fixture members, because later steps change the databases and the server's
// files. The tests then compare the files in the server's script folder with the rows, counters
// and saved settings of a machine. A database is opened for a direct query or edit and closed
// again before the next exchange call.
const QString kWebsite = QString::fromLatin1(TTestServer::kWebsite);
const QString kIdentifier = QString::fromLatin1(test::kTestIdentifier);
const QString kOperatorSid = QString::fromLatin1(test::kTestOperatorSid);
const QString kUserSid = QStringLiteral("S-1-5-21-1111111111-2222222222-3333333333-1000");
const test::TEmployee kAlice{QStringLiteral("Alice"), QStringLiteral("Adams"), QStringLiteral("2020-01-15"),
                             QStringLiteral("1990-02-28"), QStringLiteral("Alice-Pass#1x")};
// Bob is inserted as blocked, so his own correct password must still be refused at sign-in.
const test::TEmployee kBob{QStringLiteral("Bob"), QStringLiteral("Brown"), QStringLiteral("2021-03-01"),
                           QStringLiteral("1985-07-04"), QStringLiteral("Bob-Pass#2yz")};

// Messages still have to be resolved to a language, so the tests settle on English before they
// compare text.
QString english(const QString& aText)
{
    return localizeText(aText, QStringLiteral("en"));
}

// A file that cannot be opened reads as empty bytes, so a match with non-empty content also proves
// that the file is there.
QByteArray readBytes(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate drops the old content, so a shorter text leaves no tail of the previous one. The result
// is true only when write() takes the full length.
bool writeBytes(const QString& aPath, const QByteArray& aBytes)
{
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(aBytes) == aBytes.size();
}

// How far a test's history has gone: administrator → operator → user.
enum class TStage { None, Administrator, Operator, OperatorPublished, UserSignedIn };

// Each test has its own server and its own history, brought as far as the
// test needs, so the tests pass alone and in any order.
class ExchangeFlows : public ::testing::Test {
protected:
    // The script text is generated once, and both the stored names and the deployment use it, so
    // the paths the tests read belong to the script that runs. A fatal failure here makes
    // GoogleTest skip the test body.
    void SetUp() override
    {
        server = std::make_unique<TTestServer>();
        ASSERT_TRUE(server->start()) << server->error().toStdString();
        files = std::make_unique<TServerFiles>(generateServerFiles(kWebsite, kIdentifier, QStringLiteral("en")));
        names = std::make_unique<test::TStoredNames>(test::storedNames(files->ScriptText));
        ASSERT_TRUE(server->deploy(files->ScriptText));
        admin = std::make_unique<TMachine>(kWebsite);
        operatorMachine = std::make_unique<TMachine>(kWebsite);
        user = std::make_unique<TMachine>(kWebsite);
    }

    // GoogleTest calls this after a failed SetUp too, hence the check of the pointer. The logs
    // have to be printed here because the server is destroyed together with the fixture.
    void TearDown() override
    {
        if (HasFailure() && server)
            std::cerr << server->logs().toStdString();
    }

    // Runs the steps of the history up to aStage that have not run yet.
    void reach(TStage aStage)
    {
        // The rows must stay in the order of TStage: the loop returns at the first stage beyond
        // the wanted one and would miss a step listed after it.
        const std::pair<TStage, void (ExchangeFlows::*)()> steps[] = {
            {TStage::Administrator, &ExchangeFlows::administratorPublishes},
            {TStage::Operator, &ExchangeFlows::operatorSignsIn},
            {TStage::OperatorPublished, &ExchangeFlows::operatorPublishes},
            {TStage::UserSignedIn, &ExchangeFlows::userSignsIn},
        };
        for (const auto& [stage, step] : steps) {
            // With reached at Administrator and aStage at OperatorPublished, the first row is
            // skipped, the next two run and UserSignedIn ends the loop.
            if (stage > aStage)
                return;
            if (stage <= reached)
                continue;
            // A fatal assertion only returns from its own function. The macro passes the failure
            // on, so reached keeps the last finished stage; callers wrap reach() in the same macro
            // for the same reason.
            ASSERT_NO_FATAL_FAILURE((this->*step)());
            reached = stage;
        }
    }

    // The administrator checks the site and publishes the empty directory.
    void administratorPublishes()
    {
        // The identifier and the operator code belong to the script deployed in SetUp. Against a
        // script generated for another identifier the same check ends with Ok false.
        adminCheck = checkAdministratorSetup(admin->Module, {admin->Folder.path(), kWebsite, kIdentifier,
                                                             files->OperatorCode, makeOperatorSecret(kWebsite),
                                                             QStringLiteral("session-tag")});
        ASSERT_TRUE(adminCheck.Ok) << english(adminCheck.Message).toStdString();
    }

    // The operator reads the key file, downloads the empty directory and
    // stores its own record.
    void operatorSignsIn()
    {
        // The key text is read for this website and this SID, and it yields the operator code used
        // in the next call.
        const TKeyFileResult key = readOperatorKeyText(files->KeyFileText, kWebsite, kOperatorSid);
        ASSERT_EQ(key.Status, TKeyFileStatus::Ok);
        TLocalDirectory& local = operatorMachine->local();
        // The operator's first download names account "0" and uses the code from the key file as
        // its password. A user's sign-in passes a PIN and a personal password instead.
        operatorDownload = downloadDirectory(local, kOperatorSid, QStringLiteral("0"), key.OperatorCode,
                                             QStringLiteral("-1"), TDownloadContext::Onboarding);
        ASSERT_TRUE(operatorDownload.Applied) << english(operatorDownload.Message).toStdString();
        // Asked before updateBase() stores the operator's own row, so the answer describes the
        // directory as it was downloaded.
        auto empty = directoryHasNoEmployees(local);
        ASSERT_TRUE(empty.ok());
        emptyAtSignIn = empty.Value;
        stored = updateBase(local, kProfile, empty.Value);
        ASSERT_TRUE(stored.Ok) << stored.Message.toStdString();
        // operatorAccount() reads both values from these settings, so they must be set before the
        // first synchronisation. The password is the one updateBase() returned, not the code from
        // the key file.
        operatorMachine->Values.AccountCode = key.OperatorCode;
        operatorMachine->Values.Password = stored.Password;
        secret = makeOperatorSecret(kWebsite);
    }

    // Four employees (one blocked, one removed again, one moved to PIN 5),
    // then the first synchronisation.
    void operatorPublishes()
    {
        // The returned number is the PIN. The operator already holds 1, so Alice gets 2, Bob 3 and
        // Carol 4.
        ASSERT_EQ(test::insertEmployee(*operatorMachine, kAlice), 2);
        test::TEmployee blocked = kBob;
        // Kind 0 blocks the account while the password stays as it is, so the later refusal cannot
        // be blamed on a wrong password.
        blocked.Kind = 0;
        ASSERT_EQ(test::insertEmployee(*operatorMachine, blocked), 3);
        test::TEmployee carol{QStringLiteral("Carol"), QStringLiteral("Clark"), QStringLiteral("2022-05-05"),
                              QStringLiteral("1995-05-05"), QStringLiteral("Carol-Pass#3q")};
        ASSERT_EQ(test::insertEmployee(*operatorMachine, carol), 4);
        // PIN 3 blocked, PIN 4 removed again: lines 3 and 4 stay empty.
        ASSERT_TRUE(operatorMachine->local().open());
        operatorMachine->Module.connection().exec(QStringLiteral("DELETE FROM u WHERE pc = 4"));
        operatorMachine->Module.close();
        test::insertEmployee(*operatorMachine, {QStringLiteral("Dan"), QStringLiteral("Dale"),
                                                QStringLiteral("2023-01-01"), QStringLiteral("1999-01-01"),
                                                QStringLiteral("Dan-Pass#4wq")});
        ASSERT_TRUE(operatorMachine->local().open());
        // Dan is found by name, because the PIN he was given is not checked. PIN 5 puts him behind
        // the gap at 4, so the list has to keep empty lines in its middle.
        operatorMachine->Module.connection().exec(QStringLiteral("UPDATE u SET pc = 5 WHERE fn = 'Dan'"));
        operatorMachine->Module.close();

        // Counted after the inserts, so the later comparison sees just the saves made by the
        // synchronisation.
        savesBeforeFirstSync = operatorMachine->Saves;
        firstSync = synchronise(operatorMachine->local(), operatorAccount());
        ASSERT_EQ(firstSync.Outcome, TSyncOutcome::Published) << english(firstSync.Message).toStdString();
    }

    // A blocked account is refused; Alice signs in and keeps her settings.
    void userSignsIn()
    {
        // The refused attempt comes first, while this machine has no database yet; after a
        // successful download nobody could tell whether the refusal had left one.
        TLocalDirectory& local = user->local();
        refusedSignIn = downloadDirectory(local, kUserSid, QStringLiteral("3"), kBob.Password, QStringLiteral("-1"),
                                          TDownloadContext::SignIn);
        refusedLeftDatabase = local.databaseExists();
        const TDownloadOutcome download = downloadDirectory(local, kUserSid, QStringLiteral("2"), kAlice.Password,
                                                            QStringLiteral("-1"), TDownloadContext::SignIn);
        ASSERT_TRUE(download.Applied) << english(download.Message).toStdString();
        // The credentials go into the settings once the server has accepted them. userAccount()
        // reads them there, so later calls depend on these lines.
        user->Values.AccountCode = QStringLiteral("2");
        user->Values.Password = kAlice.Password;
        ASSERT_TRUE(local.saveSettings());
    }

    // Built from the current settings at each call, so a changed account code or password is
    // picked up. The secret is empty until operatorSignsIn() has run.
    TExchangeAccount operatorAccount() const
    {
        return {kOperatorSid, operatorMachine->Values.AccountCode, operatorMachine->Values.Password, secret};
    }

    // The last field, where the operator passes its secret, stays empty for a user.
    TExchangeAccount userAccount() const { return {kUserSid, user->Values.AccountCode, user->Values.Password, {}}; }

    QString storedPath(const QString& aName) const { return QDir(server->scriptFolder()).filePath(aName); }

    // Opens and closes the database itself, so it must not be called between an open() and a
    // close() of the caller. -1 stands for a failed open or read, which an expected 0 or 1 does
    // not match.
    static qint64 stateNumber(TMachine& aMachine, const char* aColumn)
    {
        if (!aMachine.local().open())
            return -1;
        auto value = aMachine.Module.getNumber(QString::fromLatin1(aColumn));
        aMachine.Module.close();
        return value ? value.Value : -1;
    }

    // The rows are read after the connection has been closed, so the record set has to hold its
    // own data. If the database does not open, the result is empty and the row count checks of the
    // callers fail.
    static TRecordSet query(TMachine& aMachine, const QString& aSql)
    {
        if (!aMachine.local().open())
            return {};
        auto rows = aMachine.Module.connection().query(aSql);
        aMachine.Module.close();
        return rows.Value;
    }

    // Shared by the step that stores the operator and the test that computes the identity hash
    // again from the same four fields.
    inline static const TOperatorProfile kProfile{
        QStringLiteral("Olga"),       QStringLiteral("Orlova"),     QStringLiteral("Operator"),
        QStringLiteral("2019-09-02"), QStringLiteral("1980-12-31"), QStringLiteral("Quorvista Test Ltd"),
        QStringLiteral("1 Test Street")};

    // Members are destroyed in reverse order, so the three machines go before the server they talk
    // to.
    std::unique_ptr<TTestServer> server;
    std::unique_ptr<TServerFiles> files;
    std::unique_ptr<test::TStoredNames> names;
    std::unique_ptr<TMachine> admin;
    std::unique_ptr<TMachine> operatorMachine;
    std::unique_ptr<TMachine> user;
    // The last stage that finished without a fatal failure; reach() starts after it.
    TStage reached = TStage::None;
    // What the steps saw, for the tests that check them.
    TSetupCheckResult adminCheck;
    TDownloadOutcome operatorDownload;
    bool emptyAtSignIn = false;
    TUpdateBaseResult stored;
    // Made once when the operator signs in and then reused, so the operator's synchronisations in
    // a test share one secret.
    QString secret;
    int savesBeforeFirstSync = 0;
    TSyncResult firstSync;
    TDownloadOutcome refusedSignIn;
    // Starts with the value the test rejects, as emptyAtSignIn does, so a step that never set it
    // cannot pass unnoticed.
    bool refusedLeftDatabase = true;
};

// An empty directory is still a publication: the version file holds "0" and the list consists of
// its header alone, without a line break.
TEST_F(ExchangeFlows, AdministratorPublishesAndVerifiesTheEmptyDirectory)
{
    ASSERT_NO_FATAL_FAILURE(reach(TStage::Administrator));
    const QString message = english(adminCheck.Message);
    EXPECT_TRUE(message.contains(QStringLiteral("\"<b>quorvista.test</b>\"")));
    EXPECT_TRUE(message.contains(QStringLiteral("\"<b>") + kOperatorSid + QStringLiteral("</b>\"")));
    EXPECT_EQ(readBytes(storedPath(names->Info)), QByteArray("0"));
    EXPECT_TRUE(readBytes(storedPath(names->List)).endsWith(" | #keys"));
    EXPECT_FALSE(readBytes(storedPath(names->List)).contains('\n'));
    // The status is asked under the operator's SID. A script that has been deployed but has
    // received no publication answers "b2", so the plain "b" also shows that the upload took
    // effect.
    EXPECT_EQ(TWebClient(kWebsite, kOperatorSid).status(), QStringLiteral("b"));
}

TEST_F(ExchangeFlows, OperatorDownloadsAndStoresItsAccount)
{
    ASSERT_NO_FATAL_FAILURE(reach(TStage::Operator));
    EXPECT_TRUE(emptyAtSignIn);
    const TRecordSet self = query(*operatorMachine, QStringLiteral("SELECT * FROM u"));
    ASSERT_EQ(self.rowCount(), 1);
    EXPECT_EQ(self.text(0, u"pc"), QStringLiteral("1"));
    EXPECT_EQ(self.text(0, u"ty"), QStringLiteral("2"));
    EXPECT_EQ(self.text(0, u"lc"), QStringLiteral("1 Test Street"));
    // The column holds a BCrypt hash of the pre-hashed password, so the plain password must go
    // through passwordPreHash() before the comparison.
    EXPECT_TRUE(TBCrypt::CompareHash(passwordPreHash(stored.Password), self.text(0, u"ph")));
    const TRecordSet organisation = query(*operatorMachine, QStringLiteral("SELECT * FROM c"));
    ASSERT_EQ(organisation.rowCount(), 1);
    // The hash covers first name, last name, hire date and birth date in this order; a change in
    // the order or format of these fields would break the match.
    EXPECT_EQ(organisation.text(0, u"ou"),
              personIdentityHash({kProfile.FirstName, kProfile.LastName, kProfile.HireDate, kProfile.BirthDate}));
    // Storing the own record puts a3 ahead of a4, here 1 against 0. A successful publication makes
    // them equal again.
    EXPECT_EQ(stateNumber(*operatorMachine, "a3"), 1);
    EXPECT_EQ(stateNumber(*operatorMachine, "a4"), 0);
}

TEST_F(ExchangeFlows, OperatorPublishesTheUserHashList)
{
    ASSERT_NO_FATAL_FAILURE(reach(TStage::OperatorPublished));
    EXPECT_GE(operatorMachine->Saves, savesBeforeFirstSync + 2); // the archive's password, then the fresh one
    EXPECT_TRUE(operatorMachine->opensWithSavedPassword());

    // The index of a line is the PIN, with the header at 0. The highest PIN is 5, which gives six
    // parts; a line break after the last line would add a seventh, empty one.
    const QStringList lines = QString::fromUtf8(readBytes(storedPath(names->List))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("@quorvista | ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" | #keys")));
    EXPECT_TRUE(TBCrypt::CompareHash(passwordPreHash(kAlice.Password), lines[2]));
    EXPECT_TRUE(lines[3].isEmpty());
    EXPECT_TRUE(lines[4].isEmpty());
    EXPECT_FALSE(lines[5].isEmpty());
    // Read once and compared twice: the version file holds this number as decimal text, and a4 has
    // caught up with it.
    const qint64 revision = stateNumber(*operatorMachine, "a3");
    EXPECT_EQ(readBytes(storedPath(names->Info)), QByteArray::number(revision));
    EXPECT_EQ(stateNumber(*operatorMachine, "a4"), revision);
    // Nothing has changed since the first synchronisation, so a second one must not upload the
    // same directory again.
    EXPECT_EQ(synchronise(operatorMachine->local(), operatorAccount()).Outcome, TSyncOutcome::NothingToPublish);
}

TEST_F(ExchangeFlows, UserSignsInDownloadsAndIsUpToDate)
{
    ASSERT_NO_FATAL_FAILURE(reach(TStage::UserSignedIn));
    // Blocked or unknown accounts are refused at sign-in and leave nothing.
    EXPECT_FALSE(refusedSignIn.Applied);
    // This wording belongs to the reply "a5" at sign-in; "a1" would read "Account not found"
    // instead.
    EXPECT_TRUE(english(refusedSignIn.Message).startsWith(QStringLiteral("User account not found")));
    EXPECT_FALSE(refusedLeftDatabase);

    // The rows left are the operator with PIN 1, Alice with 2 and Dan with 5. Bob's type 0 is
    // filtered out and Carol was deleted, so Alice stands at index 1.
    const TRecordSet records = query(*user, QStringLiteral("SELECT * FROM u WHERE ty IN (1, 2) ORDER BY pc"));
    ASSERT_EQ(records.rowCount(), 3);
    EXPECT_EQ(records.text(1, u"fn"), QStringLiteral("Alice"));

    // The user already holds the published version, so the right credentials bring no new archive.
    const TSyncResult again = synchronise(user->local(), userAccount());
    EXPECT_EQ(again.Outcome, TSyncOutcome::NoUpdate);
    EXPECT_EQ(english(again.Message), QStringLiteral("No update required"));
}

TEST_F(ExchangeFlows, CatalogueStartComparesTheRole)
{
    ASSERT_NO_FATAL_FAILURE(reach(TStage::UserSignedIn));
    // The expected role is handed over as a BCrypt hash of one letter, "a" for a user and "b" for
    // the operator, and catalogueStart() sets it against the role the server reports.
    const QString userMarker = TBCrypt::GenerateHash(QStringLiteral("a"), 0);
    const QString operatorMarker = TBCrypt::GenerateHash(QStringLiteral("b"), 0);
    EXPECT_EQ(catalogueStart(operatorMachine->local(), operatorAccount(), operatorMarker).Outcome,
              TStartOutcome::Operator);
    // Updated stays false because the local copy is already the published version; the start
    // itself succeeds.
    const TStartResult userStart = catalogueStart(user->local(), userAccount(), userMarker);
    EXPECT_EQ(userStart.Outcome, TStartOutcome::User);
    EXPECT_FALSE(userStart.Updated);
    // Account and password are right here; the marker of the other role alone turns the start into
    // a delayed exit.
    EXPECT_EQ(catalogueStart(user->local(), userAccount(), operatorMarker).Outcome, TStartOutcome::DelayedExit);
    // An account the server does not know ("a1"; a wrong password on an
    // unchanged version is answered "a3" before the password is checked).
    TExchangeAccount wrong = userAccount();
    wrong.AccountCode = QStringLiteral("x");
    EXPECT_EQ(catalogueStart(user->local(), wrong, userMarker).Outcome, TStartOutcome::DelayedExit);
    const int delay = delayedExitMs();
    EXPECT_GE(delay, 1000);
    EXPECT_LE(delay, 8999);
}

TEST_F(ExchangeFlows, ATamperedArchiveIsRefusedAndTheLocalDatabaseStays)
{
    ASSERT_NO_FATAL_FAILURE(reach(TStage::UserSignedIn));
    // A new employee gives the operator something to publish, so the user's copy falls behind and
    // the next synchronisation has to download. insertEmployee() returning 0 would mean that no
    // row was added.
    ASSERT_NE(test::insertEmployee(*operatorMachine, {QStringLiteral("Eve"), QStringLiteral("Evans"),
                                                      QStringLiteral("2024-02-02"), QStringLiteral("2000-02-02"),
                                                      QStringLiteral("Eve-Pass#5rt")}),
              0);
    ASSERT_EQ(synchronise(operatorMachine->local(), operatorAccount()).Outcome, TSyncOutcome::Published);
    const QByteArray published = readBytes(storedPath(names->Base));
    // Taken while the user still has the older version. Failed updates must leave exactly these
    // bytes and settings, so one snapshot serves both passes of the loop.
    const QByteArray before = user->databaseBytes();
    const TSettingsValues savedBefore = user->Saved;

    QByteArray oneByte = published;
    // Flips a single bit. The XOR works on int, hence the cast back to char.
    oneByte[200] = char(oneByte[200] ^ 0x20);
    QByteArray oneCommentCharacter = published;
    const qsizetype last = oneCommentCharacter.size() - 1; // the comment ends the archive
    // The replacement always differs: 'A' becomes 'B' and anything else becomes 'A'. The length
    // stays the same, so the refusal has to come from the content.
    oneCommentCharacter[last] = oneCommentCharacter[last] == 'A' ? 'B' : 'A';
    for (const QByteArray& tampered : {oneByte, oneCommentCharacter}) {
        ASSERT_TRUE(writeBytes(storedPath(names->Base), tampered));
        const TSyncResult sync = synchronise(user->local(), userAccount());
        EXPECT_EQ(sync.Outcome, TSyncOutcome::Failed);
        EXPECT_EQ(english(sync.Message), QStringLiteral("File cannot be decompressed"));
        EXPECT_EQ(user->databaseBytes(), before);
        EXPECT_EQ(user->Saved, savedBefore);
        EXPECT_TRUE(user->opensWithSavedPassword());
        // The database is the only file left, so a refused download leaves no archive or temporary
        // copy behind.
        EXPECT_EQ(QDir(user->Folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("quorvista.d")});
    }

    // With the original bytes back the same update succeeds, which ties the two failures to the
    // changed bytes.
    ASSERT_TRUE(writeBytes(storedPath(names->Base), published));
    const TSyncResult sync = synchronise(user->local(), userAccount());
    ASSERT_EQ(sync.Outcome, TSyncOutcome::Updated) << english(sync.Message).toStdString();
    EXPECT_TRUE(user->opensWithSavedPassword());
    EXPECT_EQ(query(*user, QStringLiteral("SELECT * FROM u WHERE fn = 'Eve'")).rowCount(), 1);
}

TEST_F(ExchangeFlows, AFailedPublicationLeavesAUsableDatabaseAndPublishesAgain)
{
    ASSERT_NO_FATAL_FAILURE(reach(TStage::UserSignedIn));
    ASSERT_NE(test::insertEmployee(*operatorMachine, {QStringLiteral("Finn"), QStringLiteral("Ford"),
                                                      QStringLiteral("2024-03-03"), QStringLiteral("2001-03-03"),
                                                      QStringLiteral("Finn-Pass#6uv")}),
              0);
    // The server's PHP dies between the upload and the verification.
    TSyncResult sync = synchronise(operatorMachine->local(), operatorAccount(), [this] { server->stopScriptEngine(); });
    // The upload has already happened, but without the verification the operator must not count it
    // as published.
    EXPECT_EQ(sync.Outcome, TSyncOutcome::Failed);
    EXPECT_TRUE(english(sync.Message).startsWith(QStringLiteral("Something went wrong, please, try to synchronize")));
    EXPECT_TRUE(operatorMachine->opensWithSavedPassword());
    // The numbers must stay apart after the failure; equal numbers belong to a published state,
    // and the change still has to go out.
    EXPECT_NE(stateNumber(*operatorMachine, "a3"), stateNumber(*operatorMachine, "a4"));
    ASSERT_TRUE(server->startScriptEngine());

    // The upload arrives changed: the verification's digest differs.
    sync = synchronise(operatorMachine->local(), operatorAccount(), [this] {
        const QString path = storedPath(names->Base);
        QByteArray bytes = readBytes(path);
        // One flipped bit in the stored file is enough. The callback runs after the upload, so the
        // change hits the server's copy and not the operator's data.
        bytes[100] = char(bytes[100] ^ 0x01);
        writeBytes(path, bytes);
    });
    EXPECT_EQ(sync.Outcome, TSyncOutcome::Failed);
    EXPECT_TRUE(operatorMachine->opensWithSavedPassword());

    // No callback this time: the retry works on what the two failed attempts left, without any
    // repair in between.
    sync = synchronise(operatorMachine->local(), operatorAccount());
    ASSERT_EQ(sync.Outcome, TSyncOutcome::Published) << english(sync.Message).toStdString();
    EXPECT_EQ(stateNumber(*operatorMachine, "a3"), stateNumber(*operatorMachine, "a4"));
    EXPECT_EQ(synchronise(user->local(), userAccount()).Outcome, TSyncOutcome::Updated);
    EXPECT_EQ(query(*user, QStringLiteral("SELECT * FROM u WHERE fn = 'Finn'")).rowCount(), 1);
}

TEST_F(ExchangeFlows, AnEmptyDirectoryPublishesVersionZero)
{
    ASSERT_NO_FATAL_FAILURE(reach(TStage::UserSignedIn));
    ASSERT_TRUE(operatorMachine->local().open());
    // This removes the operator's own row as well. The synchronisation still works because the
    // account comes from the settings and not from this table.
    ASSERT_TRUE(operatorMachine->Module.connection().exec(QStringLiteral("DELETE FROM u")));
    operatorMachine->Module.close();
    const TSyncResult sync = synchronise(operatorMachine->local(), operatorAccount());
    ASSERT_EQ(sync.Outcome, TSyncOutcome::Published) << english(sync.Message).toStdString();
    // The version goes back to 0 instead of counting on, and a3 and a4 follow it. That is the same
    // state on the server as after the administrator's setup.
    EXPECT_EQ(readBytes(storedPath(names->Info)), QByteArray("0"));
    EXPECT_FALSE(readBytes(storedPath(names->List)).contains('\n'));
    EXPECT_EQ(stateNumber(*operatorMachine, "a3"), 0);
    EXPECT_EQ(stateNumber(*operatorMachine, "a4"), 0);
    // The user's account is gone from the list.
    EXPECT_EQ(synchronise(user->local(), userAccount()).Outcome, TSyncOutcome::Restart);
}

TEST_F(ExchangeFlows, AdministratorCheckAgainstAScriptForAnotherOperator)
{
    ASSERT_NO_FATAL_FAILURE(reach(TStage::Administrator));
    // Same website, other identifier: the deployed script is replaced, while the check below still
    // passes the identifier and code of the first one.
    const TServerFiles other =
        generateServerFiles(kWebsite, QStringLiteral("9876543210-2345678901-3456789012-1004"), QStringLiteral("en"));
    ASSERT_TRUE(server->deploy(other.ScriptText));
    // A fresh machine, so a database found afterwards could only come from this refused check.
    TMachine second(kWebsite);
    const TSetupCheckResult check = checkAdministratorSetup(
        second.Module, {second.Folder.path(), kWebsite, kIdentifier, files->OperatorCode, makeOperatorSecret(kWebsite),
                        QStringLiteral("tag")});
    EXPECT_FALSE(check.Ok);
    EXPECT_EQ(english(check.Message),
              QStringLiteral("Ensure that authorization data matches the file \"/quorvista/index.php\""));
    EXPECT_FALSE(second.local().databaseExists());
}

TEST_F(ExchangeFlows, AStoppedSynchronisationChangesNothingHereOrThere)
{
    ASSERT_NO_FATAL_FAILURE(reach(TStage::UserSignedIn));
    ASSERT_NE(test::insertEmployee(*operatorMachine, {QStringLiteral("Gus"), QStringLiteral("Gray"),
                                                      QStringLiteral("2024-04-04"), QStringLiteral("2002-04-04"),
                                                      QStringLiteral("Gus-Pass#7kl")}),
              0);
    const QByteArray publishedBase = readBytes(storedPath(names->Base));
    const QByteArray publishedInfo = readBytes(storedPath(names->Info));
    const QByteArray operatorBefore = operatorMachine->databaseBytes();
    const TSettingsValues operatorSaved = operatorMachine->Saved;

    // The window closes while the operator's publication starts.
    TStopFlag stop;
    // Raised before the call and not reset, so the same flag also stops the user's update further
    // down. The empty braces in those calls stand for no callback between upload and verification.
    stop.requestStop();
    EXPECT_EQ(synchronise(operatorMachine->local(), operatorAccount(), {}, stop).Outcome, TSyncOutcome::Stopped);
    // Both server files must be the old ones; a new version number beside an old archive would
    // announce an update that is not there.
    EXPECT_EQ(readBytes(storedPath(names->Base)), publishedBase);
    EXPECT_EQ(readBytes(storedPath(names->Info)), publishedInfo);
    EXPECT_EQ(operatorMachine->databaseBytes(), operatorBefore);
    EXPECT_EQ(operatorMachine->Saved, operatorSaved);
    EXPECT_TRUE(operatorMachine->opensWithSavedPassword());

    // Published without a stop, then a user's update stopped after the
    // download: the local copy and its settings stay as they were.
    ASSERT_EQ(synchronise(operatorMachine->local(), operatorAccount()).Outcome, TSyncOutcome::Published);
    // Taken after the operator has published, so a newer version is waiting and the stop
    // interrupts a real update.
    const QByteArray userBefore = user->databaseBytes();
    const TSettingsValues userSaved = user->Saved;
    EXPECT_EQ(synchronise(user->local(), userAccount(), {}, stop).Outcome, TSyncOutcome::Stopped);
    EXPECT_EQ(user->databaseBytes(), userBefore);
    EXPECT_EQ(user->Saved, userSaved);
    // Without the flag the same update goes through, so the stopped attempt has not spoiled the
    // next one.
    EXPECT_EQ(synchronise(user->local(), userAccount()).Outcome, TSyncOutcome::Updated);
    EXPECT_EQ(query(*user, QStringLiteral("SELECT * FROM u WHERE fn = 'Gus'")).rowCount(), 1);
}

} // namespace
