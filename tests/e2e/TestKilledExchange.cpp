// A publication and a download killed at every instant at which they make a
// change durable: a child process (this test program again) runs the flow
// over a real profile (settings file bound to a lock code, key store) and
// kills itself at the Nth fault point; the profile it leaves must still open
// with its saved settings and hold the directory's changes.
#include "DirectoryRoles.h"
#include "PublishedSite.h"
#include "TestServer.h"

#include "exchange/DirectoryDownload.h"
#include "exchange/Synchronisation.h"
#include "exchange/WebClient.h"
#include "files/SettingsFile.h"
#include "platform/AccountIdentity.h"
#include "platform/FaultPoints.h"
#include "security/KeyStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

namespace {

using namespace qv;

const QString kWebsite = QString::fromLatin1(test::TTestServer::kWebsite);
const QString kOperatorSid = QString::fromLatin1(test::kTestOperatorSid);
const QString kUserSid = QStringLiteral("S-1-5-21-1111111111-2222222222-3333333333-1000");
const QString kLockCode = QStringLiteral("2468");

// What the child needs to run one side's synchronisation.
struct TChildJob {
    QString Folder;
    QString Sid;
    QString AccountCode;
    QString Password;
    QString OperatorSecret;
};

TKeyStore keysIn(const QString& aFolder)
{
    return TKeyStore(aFolder + QStringLiteral("/keys"), currentAccount());
}

TSettingsFile settingsIn(const QString& aFolder, const QString& aSid)
{
    return TSettingsFile(aFolder + QStringLiteral("/quorvista.q"), aSid, keysIn(aFolder));
}

// Binds aMachine's values to a settings file of its own, as the program's
// first unlock does.
bool makeProfile(test::TMachine& aMachine, const QString& aSid)
{
    const TKeyStore keys = keysIn(aMachine.Folder.path());
    if (!keys.prepareKey(false))
        return false;
    aMachine.Values.StoredLockCode = keys.encrypt(kLockCode);
    return settingsIn(aMachine.Folder.path(), aSid).write(aMachine.Values);
}

// The data folder's files (the key folder aside), to start every round anew.
std::map<QString, QByteArray> profileFiles(const QString& aFolder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(aFolder).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(QDir(aFolder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files[name] = file.readAll();
    }
    return files;
}

void restoreProfile(const QString& aFolder, const std::map<QString, QByteArray>& aFiles)
{
    for (const QString& name : QDir(aFolder).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(QDir(aFolder).filePath(name));
    for (const auto& [name, bytes] : aFiles) {
        QFile file(QDir(aFolder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
}

// Runs the child; true when it was killed at fault point aKillAt, false
// when the flow ended before reaching it.
bool runChild(const TChildJob& aJob, int aKillAt, std::string& aOutput)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_KILL_AT"), QString::number(aKillAt));
    env.insert(QStringLiteral("QV_KILL_FOLDER"), aJob.Folder);
    env.insert(QStringLiteral("QV_KILL_SID"), aJob.Sid);
    env.insert(QStringLiteral("QV_KILL_ACCOUNT"), aJob.AccountCode);
    env.insert(QStringLiteral("QV_KILL_PASSWORD"), aJob.Password);
    env.insert(QStringLiteral("QV_KILL_SECRET"), aJob.OperatorSecret);
    // The child reaches the test's server as this process does.
    const TWebClientOptions web = webClientOptions();
    env.insert(QStringLiteral("QUORVISTA_CONNECT_TO"), web.ConnectTo.join(QLatin1Char(',')));
    env.insert(QStringLiteral("QUORVISTA_CA_FILE"), web.CaFile);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KilledExchangeChild.*")});
    child.waitForFinished(180000);
    aOutput = child.readAll().toStdString();
    return child.exitStatus() == QProcess::CrashExit;
}

// The profile a kill left: its saved settings open the database, which
// holds the employee aMustHold.
void expectProfileOpens(const QString& aFolder, const QString& aSid, const QString& aMustHold, int aRound)
{
    TSettingsValues values;
    ASSERT_EQ(settingsIn(aFolder, aSid).read(true, kLockCode, values), TSettingsFile::ReadResult::Loaded)
        << "round " << aRound;
    TmDatamodule module;
    TLocalDirectory local(module, aFolder, values);
    const TDbOpenResult opened = local.open();
    ASSERT_TRUE(bool(opened)) << "round " << aRound << ": " << opened.Status.Message.toStdString();
    auto people = module.selectAll('u');
    ASSERT_TRUE(bool(people));
    bool found = false;
    for (int row = 0; row < people.Value.rowCount(); ++row)
        found = found || people.Value.text(row, u"fn") == aMustHold;
    EXPECT_TRUE(found) << "round " << aRound << ": " << aMustHold.toStdString() << " is gone";
    module.close();
}

// Kills the flow at every fault point in turn; returns how many rounds were
// killed before one ran to its end.
int killAtEveryStep(const TChildJob& aJob, const QString& aMustHold)
{
    const std::map<QString, QByteArray> start = profileFiles(aJob.Folder);
    int killed = 0;
    for (int at = 1; at < 80; ++at) {
        restoreProfile(aJob.Folder, start);
        std::string output;
        const bool wasKilled = runChild(aJob, at, output);
        expectProfileOpens(aJob.Folder, aJob.Sid, aMustHold, at);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << output;
            return killed;
        }
        if (!wasKilled) {
            EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
            return killed;
        }
        ++killed;
    }
    ADD_FAILURE() << "the flow never ran to its end";
    return killed;
}

TEST(KilledExchange, APublicationAndADownloadKilledAtAnyStepLeaveADirectoryThatOpens)
{
    test::TPublishedSite published;
    ASSERT_NO_FATAL_FAILURE(test::publishAlice(published));
    test::TOperatedSite& site = published.Site;
    test::TMachine& publisher = site.Operator;

    // A user who has the published directory.
    test::TMachine user(kWebsite);
    ASSERT_TRUE(downloadDirectory(user.local(), kUserSid, QStringLiteral("2"), test::kAlice.Password,
                                  QStringLiteral("-1"), TDownloadContext::SignIn)
                    .Applied);
    user.Values.AccountCode = QStringLiteral("2");
    user.Values.Password = test::kAlice.Password;
    ASSERT_TRUE(makeProfile(user, kUserSid));

    // The operator's unpublished change, then its publication killed.
    const test::TEmployee bob{QStringLiteral("Bob"), QStringLiteral("Brown"), QStringLiteral("2021-03-01"),
                              QStringLiteral("1985-07-04"), QStringLiteral("Bob-Pass#2y")};
    ASSERT_EQ(test::insertEmployee(publisher, bob), 3);
    publisher.Module.close();
    ASSERT_TRUE(makeProfile(publisher, kOperatorSid));
    const TChildJob publication{
        publisher.Folder.path(), kOperatorSid, site.Publisher.AccountCode, {}, site.Publisher.OperatorSecret};
    EXPECT_GE(killAtEveryStep(publication, bob.FirstName), 10);

    // The last round published Bob: the user's download, killed.
    const TChildJob download{user.Folder.path(), kUserSid, QStringLiteral("2"), test::kAlice.Password, {}};
    EXPECT_GE(killAtEveryStep(download, test::kAlice.FirstName), 6);
    expectProfileOpens(user.Folder.path(), kUserSid, bob.FirstName, 0);
}

// The child: one synchronisation of the profile the parent prepared, killed
// at the fault point QV_KILL_AT.
TEST(KilledExchangeChild, Run)
{
    const QByteArray killAt = qgetenv("QV_KILL_AT");
    if (killAt.isEmpty())
        GTEST_SKIP() << "run by KilledExchange as its child";
    const int target = killAt.toInt();
    int reached = 0;
    setFaultHook([target, &reached](const char*) {
        if (++reached == target)
            std::raise(SIGKILL);
    });
    const QString folder = qEnvironmentVariable("QV_KILL_FOLDER");
    const QString sid = qEnvironmentVariable("QV_KILL_SID");
    const TSettingsFile file = settingsIn(folder, sid);
    TSettingsValues values;
    ASSERT_EQ(file.read(true, kLockCode, values), TSettingsFile::ReadResult::Loaded);
    TmDatamodule module;
    TLocalDirectory local(module, folder, values, [&file, &values] { return file.write(values); });
    const TExchangeAccount account{sid, qEnvironmentVariable("QV_KILL_ACCOUNT"),
                                   qEnvironmentVariable("QV_KILL_PASSWORD"),
                                   qEnvironmentVariable("QV_KILL_SECRET")};
    const TSyncResult result = synchronise(local, account);
    setFaultHook({});
    EXPECT_TRUE(result.Outcome == TSyncOutcome::Published || result.Outcome == TSyncOutcome::Updated)
        << int(result.Outcome) << " " << result.Message.toStdString();
}

} // namespace
