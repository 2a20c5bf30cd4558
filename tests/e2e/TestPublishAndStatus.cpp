// quorvista-cli publish and status against the loopback server (nginx
// with php-fpm and the generated script): every way the synchronise button
// can end, a server that dies in the middle of a publication, and the
// status in lines and in JSON.
#include "OperatorProfileFixture.h"

#include "DirectoryRoles.h"
#include "TestServer.h"

#include "exchange/ServerScript.h"
#include "exchange/WebClient.h"
#include "files/DataFolder.h"
#include "platform/AccountIdentity.h"
#include "services/DirectoryPublication.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

const QString kWebsite = QString::fromLatin1(TTestServer::kWebsite);

// The operator of the operated site, as the sheet names her.
TPeerRow olgaRow()
{
    TPeerRow row = staffRow(QStringLiteral("Olga"), QStringLiteral("Orlova"));
    row[12] = QDate(2019, 9, 2);
    row[13] = QDate(1980, 12, 31);
    return row;
}

class OperatorCommandsOnline : public OperatorCommands {
protected:
    void SetUp() override
    {
        OperatorCommands::SetUp();
        ASSERT_TRUE(FServer.start()) << FServer.error().toStdString();
        // The script knows this machine's account as the operator's.
        const QString sid = currentSid();
        const QString identifier = sid.mid(QStringLiteral("S-1-5-21-").size());
        const TServerFiles files = generateServerFiles(kWebsite, identifier, QStringLiteral("en"));
        ASSERT_TRUE(FServer.deploy(files.ScriptText));
        FSite = std::make_unique<TOperatedSite>(kWebsite);
        ASSERT_TRUE(setUpOperatedSite(*FSite, files, identifier, sid)) << FSite->Failure.toStdString();
        // The operator's profile where the program keeps it, bound to kCode.
        TMachine& machine = FSite->Operator;
        machine.Module.close();
        ASSERT_TRUE(ensureDataFolder());
        ASSERT_TRUE(QFile::copy(machine.Local->databasePath(), localFile(kDatabaseFile)));
        TSettingsValues values = machine.Values;
        values.AccountCode = FSite->Publisher.AccountCode;
        values.Password = FSite->Publisher.Password;
        values.RoleMarker = makeRoleMarker(QStringLiteral("b"));
        values.ThemeSettings = QStringLiteral("000");
        const TKeyStore keys = TKeyStore::forCurrentAccount();
        ASSERT_TRUE(keys.prepareKey(true));
        values.StoredLockCode = keys.encrypt(kCode);
        ASSERT_TRUE(TSettingsFile::forCurrentAccount().write(values));
        const TWebClientOptions options = webClientOptions();
        FOnline.Stdin = kCodeLine;
        FOnline.Environment.insert(QStringLiteral("QUORVISTA_CONNECT_TO"), options.ConnectTo.join(u','));
        FOnline.Environment.insert(QStringLiteral("QUORVISTA_CA_FILE"), options.CaFile);
    }
    void TearDown() override
    {
        FSite.reset();
        FServer.stop();
        setWebClientOptions(std::nullopt);
    }
    TCliRun run(const QStringList& aArgs) { return runCli(aArgs, FOnline); }
    QJsonObject statusJson()
    {
        const TCliRun status = run({"status", "--json"});
        EXPECT_TRUE(status.Exit == 0 || status.Exit == 2) << status.Err.toStdString();
        return QJsonDocument::fromJson(status.Out.toUtf8()).object();
    }

    TTestServer FServer;
    std::unique_ptr<TOperatedSite> FSite;
    TCliInput FOnline;
};

} // namespace

TEST_F(OperatorCommands, AUsersProfileIsRefusedButReportsOnItself)
{
    writeSample(6, false);
    const QStringList before = directoryRows();
    const QString valid = sheet("valid.xlsx", {staffRow("Anna", "Smith")});
    for (const QStringList& args : {QStringList{"import", valid}, QStringList{"publish"}}) {
        const TCliRun run = runCli(args, offline());
        EXPECT_EQ(run.Exit, 4) << args.first().toStdString();
        EXPECT_TRUE(run.Err.contains("only the operator")) << run.Err.toStdString();
    }
    EXPECT_EQ(directoryRows(), before);
    // The status opens it: its records, and a website that does not answer.
    const TCliRun status = runCli({"status"}, offline());
    EXPECT_EQ(status.Exit, 2) << status.Err.toStdString();
    EXPECT_TRUE(status.Out.contains("records: 6\n")) << status.Out.toStdString();
    EXPECT_TRUE(status.Out.contains("unpublished changes: none\n")) << status.Out.toStdString();
    EXPECT_TRUE(status.Out.contains("website answers: no")) << status.Out.toStdString();
}

TEST_F(OperatorCommandsOnline, EveryWayTheButtonEnds)
{
    // Not yet published: the status says so and when the change began.
    QJsonObject status = statusJson();
    EXPECT_TRUE(status["website_answers"].toBool());
    EXPECT_EQ(status["role"].toString(), "operator");
    EXPECT_EQ(status["records"].toInt(), 1);
    EXPECT_TRUE(status["unpublished_changes"].toBool());
    EXPECT_FALSE(status["unpublished_since"].toString().isEmpty());

    const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-2);
    const TCliRun published = run({"publish"});
    EXPECT_EQ(published.Exit, 0) << published.Err.toStdString();
    EXPECT_TRUE(published.Out.contains("published: " + kWebsite)) << published.Out.toStdString();
    const TCliRun nothing = run({"publish"});
    EXPECT_EQ(nothing.Exit, 0) << nothing.Err.toStdString();
    EXPECT_TRUE(nothing.Out.contains("nothing to publish"));

    status = statusJson();
    EXPECT_FALSE(status["unpublished_changes"].toBool());
    EXPECT_TRUE(status["unpublished_since"].isNull());
    EXPECT_EQ(status["revision"].toInt(), status["published_revision"].toInt());
    const QDateTime last = QDateTime::fromString(status["last_publication"].toString(), Qt::ISODate);
    EXPECT_TRUE(last.isValid() && last >= started && last <= QDateTime::currentDateTimeUtc().addSecs(2))
        << status["last_publication"].toString().toStdString();
    const TCliRun lines = run({"status"});
    EXPECT_EQ(lines.Exit, 0);
    for (const char* line : {"records: 1\n", "blocked accounts: 0\n", "unpublished changes: none\n",
                             "website: https://quorvista.test\n", "website answers: yes (as operator)\n"})
        EXPECT_TRUE(lines.Out.contains(QString::fromLatin1(line))) << line << "\n" << lines.Out.toStdString();

    // A change, and PHP dies: the site answers without its script.
    const QString two = sheet("two.xlsx", {olgaRow(), staffRow("Anna", "Smith")});
    ASSERT_EQ(run({"import", two}).Exit, 0);
    FServer.stopScriptEngine();
    const TCliRun noScript = run({"publish"});
    EXPECT_EQ(noScript.Exit, 2) << noScript.Err.toStdString();
    EXPECT_TRUE(noScript.Err.contains("nothing was published")) << noScript.Err.toStdString();
    ASSERT_TRUE(FServer.startScriptEngine());

    // The operator's own row left out: the button's refusal, nothing sent.
    const QString withoutOlga = sheet("without-olga.xlsx", {staffRow("Anna", "Smith")});
    const TCliRun imported = run({"import", withoutOlga});
    EXPECT_EQ(imported.Exit, 0);
    EXPECT_TRUE(imported.Err.contains("Your account is not found"));
    const TCliRun ownMissing = run({"publish"});
    EXPECT_EQ(ownMissing.Exit, 1);
    EXPECT_TRUE(ownMissing.Err.contains("Your account is not found")) << ownMissing.Err.toStdString();
    ASSERT_EQ(run({"import", two}).Exit, 0);

    // The server refuses the upload (its folder is not writable): the
    // button's "try again", and the next run publishes.
    ASSERT_TRUE(FServer.setScriptFolderWritable(false));
    const TCliRun failed = run({"publish"});
    EXPECT_EQ(failed.Exit, 3) << failed.Err.toStdString();
    EXPECT_TRUE(failed.Err.contains("Something went wrong, please, try to synchronize again"))
        << failed.Err.toStdString();
    ASSERT_TRUE(FServer.setScriptFolderWritable(true));
    EXPECT_EQ(run({"publish"}).Exit, 0);
    ASSERT_EQ(run({"import", withoutOlga}).Exit, 0);
    ASSERT_EQ(run({"import", two}).Exit, 0);

    // The server gone altogether.
    FServer.stop();
    const TCliRun gone = run({"publish"});
    EXPECT_EQ(gone.Exit, 2) << gone.Err.toStdString();
    status = statusJson();
    EXPECT_FALSE(status["website_answers"].toBool());
    EXPECT_TRUE(status["unpublished_changes"].toBool());
    EXPECT_EQ(run({"status"}).Exit, 2);

    // A new server whose script is not set up yet: it answers, but names
    // no role.
    ASSERT_TRUE(FServer.start()) << FServer.error().toStdString();
    const QString otherIdentifier = QStringLiteral("1111111111-2222222222-3333333333-1000");
    const TServerFiles other = generateServerFiles(kWebsite, otherIdentifier, QStringLiteral("en"));
    ASSERT_TRUE(FServer.deploy(other.ScriptText));
    FOnline.Environment.insert(QStringLiteral("QUORVISTA_CONNECT_TO"),
                               webClientOptions().ConnectTo.join(u','));
    FOnline.Environment.insert(QStringLiteral("QUORVISTA_CA_FILE"), webClientOptions().CaFile);
    const TCliRun noRole = run({"publish"});
    EXPECT_EQ(noRole.Exit, 2) << noRole.Err.toStdString();
    EXPECT_TRUE(noRole.Err.contains("names no role for this machine")) << noRole.Err.toStdString();

    // Set up for another operator: this machine is refused.
    TOperatedSite otherSite(kWebsite);
    ASSERT_TRUE(setUpOperatedSite(otherSite, other, otherIdentifier, "S-1-5-21-" + otherIdentifier))
        << otherSite.Failure.toStdString();
    const TCliRun refused = run({"publish"});
    EXPECT_EQ(refused.Exit, 4) << refused.Err.toStdString();
    EXPECT_TRUE(refused.Err.contains("no longer knows this machine")) << refused.Err.toStdString();
}

TEST_F(OperatorCommandsOnline, AServerThatDiesMidPublicationLeavesTheDirectoryAndTheNextRunPublishes)
{
    ASSERT_EQ(run({"publish"}).Exit, 0);
    const QString two = sheet("two.xlsx", {olgaRow(), staffRow("Anna", "Smith")});
    ASSERT_EQ(run({"import", two}).Exit, 0);
    const QStringList before = directoryRows();

    // The command's own flow, with the script engine killed between the
    // upload and the verification download.
    {
        const std::unique_ptr<TProfileAccess> profile = TProfileAccess::forCurrentAccount();
        ASSERT_EQ(profile->open(kCode), TProfileRefusal::None);
        const TPublication publication =
            publishAsOperator(profile->local(), profile->account(), profile->values().RoleMarker, {},
                              [this] { FServer.stopScriptEngine(); });
        EXPECT_EQ(publication.Outcome, TPublicationOutcome::Failed);
    }
    // The directory opens with what was saved, every row as it was, and it
    // still has something to publish.
    EXPECT_EQ(directoryRows(), before);
    ASSERT_TRUE(FServer.startScriptEngine());
    QJsonObject status = statusJson();
    EXPECT_TRUE(status["unpublished_changes"].toBool());

    const TCliRun next = run({"publish"});
    EXPECT_EQ(next.Exit, 0) << next.Err.toStdString();
    EXPECT_TRUE(next.Out.contains("published"));
    status = statusJson();
    EXPECT_FALSE(status["unpublished_changes"].toBool());
    EXPECT_EQ(status["records"].toInt(), 2);
    const QStringList after = directoryRows();
    EXPECT_EQ(after.mid(0, after.size() - 1), before.mid(0, before.size() - 1));
}
