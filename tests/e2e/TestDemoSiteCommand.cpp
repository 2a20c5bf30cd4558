// quorvista-cli demo-site as the run script and a person use it: the site
// started in the background outlives the command, is found again by status,
// signs the demo account in on every language site, survives a taken port
// and a killed run, stops without leaving a process behind, and never
// clears a folder that is not its own.
#include "LoopbackPorts.h"

#include "BuildSettings.h"
#include "catalogue/DisplayLocale.h"
#include "database/Datamodule.h"
#include "exchange/DirectoryDownload.h"
#include "exchange/LocalDirectory.h"
#include "exchange/WebClient.h"
#include "onboarding/WizardRules.h"
#include "platform/AccountIdentity.h"
#include "platform/BackgroundTask.h"
#include "security/Hashes.h"
#include "security/OperatorKey.h"
#include "security/Sealing.h"
#include "text/LocalizedText.h"
#include "tooling/DemoSite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace qv;

namespace {

// Runs the real quorvista-cli as a child process and judges it from outside: by exit codes, by its
// two output streams, by pid files and /proc, and by downloading directories from the site it
// started. Messages for people are looked for on standard error, while standard output carries the
// VARIABLE=value lines that optionsFrom turns into web client options. Those options are
// process-wide and must be set before signIn or checkWebsite can reach the site. Each test that
// starts a site gives it a temporary folder and a TStopAtEnd guard, so a failed assertion does not
// leave services behind.
const QString kUserSid = QStringLiteral("S-1-5-21-1111111111-2222222222-3333333333-1000");

struct TRun {
    // Stays -1 when the command did not finish normally, a value that none of the expected exit
    // codes equals.
    int Exit = -1;
    QString Out, Err;
};

// Blocks until the command ends, for at most five minutes. A timeout, a crash or a program that
// does not start is recorded as a failure, and the default result with Exit -1 is returned, so the
// caller's own check of the exit code fails too.
TRun demoSite(const QStringList& aArgs)
{
    QProcess process;
    process.start(QString::fromLocal8Bit(qgetenv("QV_CLI")),
                  QStringList{QStringLiteral("demo-site")} + aArgs);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "quorvista-cli demo-site did not finish";
        process.kill();
        // Waits for the killed process, so that the QProcess is not destroyed while its child
        // still runs.
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The web client's options from the VARIABLE=value lines start and status print.
TWebClientOptions optionsFrom(const QString& aOut)
{
    TWebClientOptions options;
    // section(u'=', 1) takes everything after the first equals sign, so a value that contains one
    // stays whole. The connect list is split at its commas, one entry for each host; other lines
    // are ignored.
    for (const QString& line : aOut.split(u'\n')) {
        if (line.startsWith(QLatin1String("QUORVISTA_CONNECT_TO=")))
            options.ConnectTo = line.section(u'=', 1).split(u',');
        else if (line.startsWith(QLatin1String("QUORVISTA_CA_FILE=")))
            options.CaFile = line.section(u'=', 1);
    }
    return options;
}

int portOf(const TWebClientOptions& aOptions)
{
    return aOptions.ConnectTo.isEmpty() ? 0 : aOptions.ConnectTo.first().section(u':', 3).toInt();
}

// Returns 0 when the file is missing, unreadable or holds no number; trimmed() drops the line
// break after the number.
pid_t pidIn(const QString& aFile)
{
    QFile file(aFile);
    return file.open(QIODevice::ReadOnly) ? pid_t(QString::fromLatin1(file.readAll()).trimmed().toLong()) : 0;
}

// Processes whose session is one of aSessions: the services and their workers.
QList<pid_t> sessionMembers(const QSet<pid_t>& aSessions)
{
    QList<pid_t> members;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // Skips entries that are not processes, and processes that ended after the folder was
        // listed.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The program name stands in parentheses and may itself contain spaces or parentheses, so
        // the split starts two characters after the last ')'. For "812 (nginx) S 1 812 812" that
        // leaves "S 1 812 812": field 0 is the state and field 3 the session.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // A zombie is gone already; only its parent has not looked yet.
        if (fields.size() > 3 && fields.at(0) != "Z" && aSessions.contains(pid_t(fields.at(3).toLong())))
            members << pid_t(entry.toLong());
    }
    return members;
}

// The masters' pids serve as session ids in sessionMembers, which relies on each master leading a
// session of its own. Read them before the site is stopped, while the pid files still name the
// running services. If both files are missing, the set holds the single value 0.
QSet<pid_t> servicesOf(const QString& aFolder)
{
    return {pidIn(QDir(aFolder).filePath(QStringLiteral("nginx.pid"))),
            pidIn(QDir(aFolder).filePath(QStringLiteral("fpm.pid")))};
}

// nginx and php-fpm masters started for aFolder, by their executable and
// their command line (a worker's names no folder).
QSet<pid_t> mastersNaming(const QString& aFolder)
{
    // Looks through /proc instead of reading pid files, so it also finds a second set of services
    // that the pid files do not name.
    QSet<pid_t> masters;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget();
        // Compared by prefix, because the executable's name may carry a version, as php-fpm8.2
        // does.
        const QString name = QFileInfo(exe).fileName();
        if (!name.startsWith(QLatin1String("nginx")) && !name.startsWith(QLatin1String("php-fpm")))
            continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // The arguments are separated by null bytes, which become spaces for the search. The slash
        // after the folder keeps a longer name from matching: "/tmp/x/site/" is not found in
        // "/tmp/x/site2/nginx.conf".
        if (command.open(QIODevice::ReadOnly)
            && QString::fromLocal8Bit(command.readAll().replace('\0', ' '))
                   .contains(aFolder + QLatin1Char('/')))
            masters.insert(pid_t(entry.toLong()));
    }
    return masters;
}

bool gone(const QSet<pid_t>& aSessions)
{
    // Services may need a moment to end after the command has returned, so this looks up to 100
    // times, 50 ms apart, before it gives up.
    for (int waited = 0; waited < 5000; waited += 50) {
        if (sessionMembers(aSessions).isEmpty())
            return true;
        ::usleep(50000);
    }
    return false;
}

// Days from aToday to the next birthday of someone born on aBorn; -1 for a
// 29 February in a year without one.
int daysToBirthday(const QDate& aToday, const QDate& aBorn)
{
    // Tries this year's birthday, then next year's. On 30 December, someone born on 2 January has
    // had this year's, and next year's gives 3; a birthday today gives 0. A 29 February is skipped
    // in a year without one, so -1 comes out only when neither year yields a day.
    for (int year = aToday.year(); year <= aToday.year() + 1; ++year) {
        const QDate day(year, aBorn.month(), aBorn.day());
        if (day.isValid() && day >= aToday)
            return int(aToday.daysTo(day));
    }
    return -1;
}

// aFolder is the pair of arguments "--folder" and path, not a path alone. Exit code 3 is how
// status says that nothing runs. Each look runs a whole command, so the 5000 ms count the pauses
// only.
bool waitUntilNotRunning(const QStringList& aFolder)
{
    for (int waited = 0; waited < 5000; waited += 100) {
        if (demoSite(QStringList{QStringLiteral("status")} + aFolder).Exit == 3)
            return true;
        ::usleep(100000);
    }
    return false;
}

// Used here for failure messages only; text that is not in localizable form passes through
// unchanged.
QString english(const QString& aText)
{
    return isLocalized(aText) ? localizeText(aText, QStringLiteral("en")) : aText;
}

// Signs in on a language site as a user would, into a folder of its own.
struct TSignIn {
    // Filled in for a refused sign-in as well, so that a test can compare the refusal code in
    // Result.
    TDownloadOutcome Outcome;
    // Holds the rows only if the download was applied and the local directory opened; otherwise it
    // stays as constructed.
    TDbResult<TRecordSet> People;
};
TSignIn signIn(const QString& aLanguage, const QString& aPin, const QString& aPassword)
{
    // Declared first and therefore removed last, after the module that keeps its files there is
    // closed and gone. Each call starts from an empty folder, so no earlier sign-in can influence
    // the result.
    QTemporaryDir folder;
    TmDatamodule module;
    TSettingsValues values;
    // Only names the site. Where the connection goes is decided by the options the test has set
    // with setWebClientOptions.
    values.WebsiteAddress = QStringLiteral("https://") + demoHost(aLanguage);
    TLocalDirectory local(module, folder.path(), values);
    TSignIn result;
    result.Outcome =
        downloadDirectory(local, kUserSid, aPin, aPassword, QStringLiteral("-1"), TDownloadContext::SignIn);
    if (result.Outcome.Applied && local.open())
        result.People = module.connection().query(QStringLiteral("SELECT * FROM u ORDER BY pc"));
    module.close();
    return result;
}

// Stops a site folder's services when the test ends, however it ends: a
// detached site outlives the command that started it.
class TStopAtEnd {
public:
    explicit TStopAtEnd(QString aFolder) : FFolder(std::move(aFolder)) {}
    // Declare the guard after the folder's QTemporaryDir: locals are destroyed in reverse order,
    // so the services are stopped while the folder and its pid files still exist.
    ~TStopAtEnd() { TDemoSite::stopFolder(FFolder); }
    TStopAtEnd(const TStopAtEnd&) = delete;
    TStopAtEnd& operator=(const TStopAtEnd&) = delete;

private:
    QString FFolder;
};

class DemoSiteCommand : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so no later test is directed to a site that has been
    // stopped.
    void TearDown() override { setWebClientOptions(std::nullopt); }
};

} // namespace

TEST_F(DemoSiteCommand, RefusesWhatItCannotDo)
{
    QTemporaryDir foreign;
    QFile keep(QDir(foreign.path()).filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    // A pid file of somebody else's server, naming a live process (this one).
    QFile pidFile(QDir(foreign.path()).filePath(QStringLiteral("nginx.pid")));
    ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
    // If stop believed this file it would signal the test process itself; the last row below
    // expects it to say that nothing was running.
    pidFile.write(QByteArray::number(qint64(::getpid())));
    pidFile.close();
    QTemporaryDir empty;
    struct TCase {
        QStringList Args;
        int Exit;
        const char* Says;
    };
    // Exit code 64 stands for wrong usage, 1 for a folder that start refuses, and 3 for status
    // when nothing runs. Stopping what does not run is a success with code 0, so stop can be
    // repeated.
    const TCase cases[] = {
        {{}, 64, "start, stop or status is required"},
        {{QStringLiteral("restart")}, 64, "start, stop or status is required"},
        {{QStringLiteral("start"), QStringLiteral("--port"), QStringLiteral("0")}, 64, "--port needs"},
        {{QStringLiteral("start"), QStringLiteral("--port")}, 64, "--port needs a value"},
        {{QStringLiteral("stop"), QStringLiteral("--operator")}, 64, "go with start only"},
        {{QStringLiteral("start"), QStringLiteral("--folder"), foreign.path()}, 1, "holds files of its own"},
        {{QStringLiteral("status"), QStringLiteral("--folder"), empty.path()}, 3, "not running"},
        {{QStringLiteral("stop"), QStringLiteral("--folder"), empty.path()}, 0, "was not running"},
        {{QStringLiteral("stop"), QStringLiteral("--folder"), foreign.path()}, 0, "was not running"},
    };
    for (const TCase& each : cases) {
        SCOPED_TRACE(each.Args.join(u' ').toStdString());
        const TRun run = demoSite(each.Args);
        EXPECT_EQ(run.Exit, each.Exit) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QLatin1String(each.Says))) << run.Err.toStdString();
        // Standard output is for the lines a script reads, so it must stay empty when there is no
        // site to describe.
        EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    }
    // Where the services are missing, their packages are named.
    QTemporaryDir bare;
    // Searching one empty folder finds none of the three programs, so all are reported, in this
    // order. The call after it searches the default places and needs all of them installed on the
    // machine that runs the test.
    EXPECT_EQ(TLoopbackServer::missingPrograms({bare.path()}),
              (QStringList{QStringLiteral("nginx (package nginx-light)"),
                           QStringLiteral("php-fpm8.2 (package php8.2-fpm)"),
                           QStringLiteral("openssl (package openssl)")}));
    EXPECT_TRUE(TLoopbackServer::missingPrograms().isEmpty());

    // The foreign folder is as it was.
    EXPECT_EQ(QDir(foreign.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("keep.txt"), QStringLiteral("nginx.pid")}));
    // Asking for the status and stopping must not create anything in the folder they are given.
    EXPECT_TRUE(QDir(empty.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(DemoSiteCommand, RunsInTheBackgroundSignsTheDemoAccountInAndStopsCleanly)
{
    // Under /tmp itself: the server's account must be able to walk down to
    // the document roots.
    QTemporaryDir folder(QStringLiteral("/tmp/quorvista-demo-XXXXXX"));
    const TStopAtEnd stopAtEnd(folder.path());
    const QStringList at{QStringLiteral("--folder"), folder.path()};

    // The port asked for is taken: another is chosen, and said.
    test::THeldPort held;
    // With no port held, the command would get --port 0, which it refuses as wrong usage, and the
    // test would fail for another reason.
    ASSERT_NE(held.port(), 0);
    const TRun started = demoSite(
        QStringList{QStringLiteral("start"), QStringLiteral("--port"), QString::number(held.port())} + at);
    ASSERT_EQ(started.Exit, 0) << started.Err.toStdString();
    const TWebClientOptions options = optionsFrom(started.Out);
    const int port = portOf(options);
    EXPECT_NE(port, held.port());
    EXPECT_TRUE(started.Err.contains(
        QStringLiteral("port %1 is taken; using port %2 instead").arg(held.port()).arg(port)))
        << started.Err.toStdString();
    // The printed list has to cover all demonstration hosts, with the one port that was really
    // chosen.
    EXPECT_EQ(options.ConnectTo, TLoopbackServer::connectTo(TDemoSite::hosts(), port));
    EXPECT_EQ(options.CaFile, QDir(folder.path()).filePath(QStringLiteral("ca.crt")));

    // The command has ended; the site runs on and status finds it.
    const TRun status = demoSite(QStringList{QStringLiteral("status")} + at);
    EXPECT_EQ(status.Exit, 0) << status.Err.toStdString();
    // status reports the same connections as start did, so a script may take its settings from
    // either.
    EXPECT_EQ(optionsFrom(status.Out).ConnectTo, options.ConnectTo);
    // From here on, the sign-ins and website checks in this process reach the new site.
    setWebClientOptions(options);

    // Every language site: the demo account signs in to 300 people of that
    // language; a blocked account is refused.
    const QDate today = QDateTime::currentDateTime().date();
    const QRegularExpression cyrillic(QStringLiteral("^[\\p{Cyrillic}' -]+$"));
    const QRegularExpression latin(QStringLiteral("^[A-Za-z' -]+$"));
    // Letters that Kazakh has beyond the Russian alphabet. Its letter і is not in the list,
    // because Ukrainian uses it too and Ukrainian names would then count.
    const QRegularExpression kazakh(QStringLiteral("[ӘәҒғҚқҢңӨөҰұҮүҺһ]"));
    for (const QString& language : languageCodes()) {
        SCOPED_TRACE(language.toStdString());
        // This account is not the made-up operator: the site names it a user.
        EXPECT_EQ(
            checkWebsite(QStringLiteral("https://") + demoHost(language), currentSid(), TStopFlag()).Role,
            TChosenRole::User);
        const TSignIn demo =
            signIn(language, QString::fromUtf8(build::kDemoPin), QString::fromUtf8(build::kDemoPassword));
        ASSERT_TRUE(demo.Outcome.Applied)
            << demo.Outcome.Result.toStdString() << " " << english(demo.Outcome.Message).toStdString();
        ASSERT_TRUE(demo.People.ok());
        const TRecordSet& people = demo.People.Value;
        ASSERT_EQ(people.rowCount(), kDemoSitePeople);
        int blocked = 0, todays = 0, thisWeek = 0, kazakhLetters = 0;
        qint64 blockedPin = 0;
        QString blockedPassword;
        for (int row = 0; row < people.rowCount(); ++row) {
            const QString first = people.text(row, u"fn"), middle = people.text(row, u"mn"),
                          last = people.text(row, u"ln");
            if (language == QLatin1String("en")) {
                // Matched over the joined names. The pattern needs at least one character, so two
                // empty names fail as well.
                EXPECT_TRUE(latin.match(first + last).hasMatch()) << first.toStdString();
                EXPECT_TRUE(middle.isEmpty());
            } else {
                EXPECT_TRUE(cyrillic.match(first + middle + last).hasMatch()) << first.toStdString();
                EXPECT_FALSE(middle.isEmpty()); // a patronymic
                // Adds one for each person whose name has such a letter, not one for each letter.
                kazakhLetters += kazakh.match(first + middle + last).hasMatch();
            }
            EXPECT_TRUE(people.text(row, u"em").endsWith(QLatin1String("@example.org")));
            const QDate born = isoDate(people.text(row, u"bd"));
            const int ahead = daysToBirthday(today, born);
            todays += ahead == 0;
            // Today is counted apart, so this covers 1 to 6 days ahead; a result of -1 falls into
            // neither count.
            thisWeek += ahead > 0 && ahead < 7;
            // The number and password of the last blocked person found are kept for the refused
            // sign-in after the loop.
            if (people.value(row, u"ty").toInteger() == 0) {
                ++blocked;
                blockedPin = people.value(row, u"pc").toInteger();
                blockedPassword =
                    unmask(people.text(row, u"pw"), md5Hex(QStringLiteral("https://") + demoHost(language)));
            }
        }
        // With 300 people this is 300 / 50 = 6 blocked accounts.
        EXPECT_EQ(blocked, kDemoSitePeople / 50);
        EXPECT_GE(todays, 3);
        EXPECT_GE(thisWeek, 6);
        // Works in both directions: the Kazakh site must have such letters, and the other sites
        // must have none.
        EXPECT_EQ(kazakhLetters > 0, language == QLatin1String("kk"));
        // The right password is essential here, or the refusal below could come from a wrong one
        // and would prove nothing about blocking.
        ASSERT_FALSE(blockedPassword.isEmpty());
        const TSignIn refused = signIn(language, QString::number(blockedPin), blockedPassword);
        EXPECT_FALSE(refused.Outcome.Applied);
        EXPECT_EQ(refused.Outcome.Result, QStringLiteral("a5"));
    }

    // A killed run: the web server's master dies, its workers and php-fpm
    // stay. The next start finds them, stops them and serves the same
    // directories again without publishing anew.
    const QSet<pid_t> first = servicesOf(folder.path());
    ASSERT_EQ(first.size(), 2);
    // SIGKILL cannot be caught, so the master gets no chance to end its workers or tidy up its pid
    // file.
    ASSERT_EQ(::kill(pidIn(QDir(folder.path()).filePath(QStringLiteral("nginx.pid"))), SIGKILL), 0);
    // The site counts as not running once its web server's master is dead, even if php-fpm is
    // still alive.
    EXPECT_TRUE(waitUntilNotRunning(at));
    const TRun again = demoSite(QStringList{QStringLiteral("start")} + at);
    ASSERT_EQ(again.Exit, 0) << again.Err.toStdString();
    EXPECT_TRUE(again.Err.contains(QLatin1String("what an earlier site left running was stopped")))
        << again.Err.toStdString();
    EXPECT_TRUE(again.Err.contains(QLatin1String("serving the directories published today again")));
    // The message about directories "published today" does not contain this word, so its absence
    // shows that none was made anew.
    EXPECT_FALSE(again.Err.contains(QLatin1String("publishing")));
    // Checks the sessions of the first run, so workers whose master was killed count as well.
    EXPECT_TRUE(gone(first));
    // The options are read again because the new run need not have the port of the first.
    setWebClientOptions(optionsFrom(again.Out));
    EXPECT_TRUE(signIn(QStringLiteral("uk"), QString::fromUtf8(build::kDemoPin),
                       QString::fromUtf8(build::kDemoPassword))
                    .Outcome.Applied);
    // A start on a running site succeeds without starting another, and says so once.
    EXPECT_EQ(demoSite(QStringList{QStringLiteral("start")} + at).Err.count(QLatin1String("runs already")),
              1);

    // Stopped: nothing of it runs any more.
    const QSet<pid_t> second = servicesOf(folder.path());
    const TRun stopped = demoSite(QStringList{QStringLiteral("stop")} + at);
    EXPECT_EQ(stopped.Exit, 0);
    EXPECT_TRUE(stopped.Err.contains(QLatin1String("stopped")));
    EXPECT_TRUE(gone(second));
    EXPECT_EQ(demoSite(QStringList{QStringLiteral("status")} + at).Exit, 3);
    // Checks the port too, in case something outside the recorded sessions still accepted
    // connections on it.
    EXPECT_FALSE(TLoopbackServer::portAccepts(portOf(optionsFrom(again.Out))));
}

TEST_F(DemoSiteCommand, AStartInterruptedWhilePublishingLeavesNothingRunning)
{
    QTemporaryDir folder(QStringLiteral("/tmp/quorvista-demo-XXXXXX"));
    const TStopAtEnd stopAtEnd(folder.path());
    // Chosen beforehand, because the command is interrupted before it prints its settings and the
    // test still has to know which port to try.
    const int port = TLoopbackServer::freePort();
    QProcess process;
    // Started directly, since demoSite() returns only after the command has ended and here it must
    // be interrupted midway.
    process.start(QString::fromLocal8Bit(qgetenv("QV_CLI")),
                  {QStringLiteral("demo-site"), QStringLiteral("start"), QStringLiteral("--folder"),
                   folder.path(), QStringLiteral("--port"), QString::number(port)});
    process.setReadChannel(QProcess::StandardError);
    QString said;
    // The text is collected over several reads, as the word may arrive in pieces. The loop ends
    // when the word is complete, or when 60 seconds pass without output or the command ends.
    while (!said.contains(QLatin1String("publishing")) && process.waitForReadyRead(60000))
        said += QString::fromUtf8(process.readAllStandardError());
    ASSERT_TRUE(said.contains(QLatin1String("publishing"))) << said.toStdString();
    const QSet<pid_t> services = servicesOf(folder.path());
    // The services already run when publishing begins, so the interruption has something to clean
    // up.
    EXPECT_EQ(services.size(), 2);
    EXPECT_TRUE(TLoopbackServer::portAccepts(port));
    // Sends SIGTERM, which the command can catch, so that it can stop its services before it
    // exits.
    process.terminate(); // as the run script's end, or Ctrl+C
    ASSERT_TRUE(process.waitForFinished(60000));
    said += QString::fromUtf8(process.readAllStandardError());
    // 130 is 128 + 2, the shell's usual code for an end by Ctrl+C; it is expected here after
    // SIGTERM as well.
    EXPECT_EQ(process.exitCode(), 130) << said.toStdString();
    // No settings may be printed for a site that no longer exists, or a calling script would go on
    // to use them.
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(gone(services));
    EXPECT_FALSE(TLoopbackServer::portAccepts(port));
    EXPECT_EQ(demoSite({QStringLiteral("status"), QStringLiteral("--folder"), folder.path()}).Exit, 3);
}

TEST_F(DemoSiteCommand, OperatedHereTheSitesKnowThisAccountAndHandOutItsKeyFiles)
{
    QTemporaryDir folder(QStringLiteral("/tmp/quorvista-demo-XXXXXX"));
    const TStopAtEnd stopAtEnd(folder.path());
    const QStringList at{QStringLiteral("--folder"), folder.path()};
    const TRun started = demoSite(QStringList{QStringLiteral("start"), QStringLiteral("--operator")} + at);
    ASSERT_EQ(started.Exit, 0) << started.Err.toStdString();
    setWebClientOptions(optionsFrom(started.Out));
    for (const QString& language : languageCodes()) {
        SCOPED_TRACE(language.toStdString());
        const QString website = QStringLiteral("https://") + demoHost(language);
        // Each language site has a key file of its own, in operator/<language> under the site's
        // folder.
        const QString key =
            QDir(folder.path())
                .filePath(
                    QStringLiteral("operator/%1/%2").arg(language, QLatin1String(kOperatorKeyFileName)));
        EXPECT_TRUE(started.Err.contains(QStringLiteral("operator key ") + key)) << started.Err.toStdString();
        // The wizard takes this account for the operator, and the key file
        // opens for it and for no other site.
        EXPECT_EQ(checkWebsite(website, currentSid(), TStopFlag()).Role, TChosenRole::Operator);
        const TKeyFileResult opened = readOperatorKeyFiles({key}, website, currentSid());
        EXPECT_EQ(opened.Status, TKeyFileStatus::Ok);
        // Called on the spot, so that the temporary folder and the module are gone before the
        // outcome is checked. Instead of a person's PIN and password, it signs in with "0" and the
        // code read from the key file.
        const TDownloadOutcome directory = [&] {
            QTemporaryDir machine;
            TmDatamodule module;
            TSettingsValues values;
            values.WebsiteAddress = website;
            TLocalDirectory local(module, machine.path(), values);
            return downloadDirectory(local, currentSid(), QStringLiteral("0"), opened.OperatorCode,
                                     QStringLiteral("-1"), TDownloadContext::Onboarding);
        }();
        EXPECT_TRUE(directory.Applied) << english(directory.Message).toStdString();
        // Reads the same key for a different site: the Kazakh one for the English key and the
        // English one for the others, so a key is never tried against its own site here.
        EXPECT_NE(readOperatorKeyFiles({key},
                                       QStringLiteral("https://")
                                           + demoHost(language == QLatin1String("en") ? QStringLiteral("kk")
                                                                                      : QStringLiteral("en")),
                                       currentSid())
                      .Status,
                  TKeyFileStatus::Ok);
    }
    // The command's own stop is checked here; the guard only matters if the test ends before this
    // line.
    EXPECT_EQ(demoSite(QStringList{QStringLiteral("stop")} + at).Exit, 0);
}

TEST_F(DemoSiteCommand, TwoStartsAtOnceMakeOneSiteThatAStopThroughAnotherPathEndsAndALinkedWwwStaysUntouched)
{
    QTemporaryDir dir(QStringLiteral("/tmp/quorvista-demo-XXXXXX"));
    // Open to walk through: the server's account must reach the document roots.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::ExeOther);
    // A level below the temporary folder, so that the link's target and the alias can lie beside
    // the site and not inside it.
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("site"));
    const QString elsewhere = QDir(dir.path()).filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    QFile keep(QDir(elsewhere).filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    // A folder an earlier start made, whose www somebody replaced by a link.
    ASSERT_TRUE(QDir().mkpath(folder));
    // This empty file makes the folder pass as one of the command's own. Without it, start would
    // refuse a folder that already holds something.
    QFile marker(QDir(folder).filePath(QStringLiteral(".quorvista-demo-site")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    ASSERT_TRUE(QFile::link(elsewhere, QDir(folder).filePath(QStringLiteral("www"))));
    const TStopAtEnd stopAtEnd(folder);

    // Two starts at once: one makes the site, the other waits for it and
    // finds it running; no second set of services is left behind.
    const QStringList start{QStringLiteral("demo-site"), QStringLiteral("start"),
                            QStringLiteral("--folder"),  folder,
                            QStringLiteral("--port"),    QString::number(TLoopbackServer::freePort())};
    QProcess first, second;
    // Both are started before either is waited for, so that they overlap. They get the same folder
    // and the same port.
    first.start(QString::fromLocal8Bit(qgetenv("QV_CLI")), start);
    second.start(QString::fromLocal8Bit(qgetenv("QV_CLI")), start);
    ASSERT_TRUE(first.waitForFinished(300000));
    ASSERT_TRUE(second.waitForFinished(300000));
    // Joined because it is not known which of the two makes the site; exactly one of them must say
    // that it runs already.
    const QString said = QString::fromUtf8(first.readAllStandardError() + second.readAllStandardError());
    EXPECT_EQ(first.exitCode(), 0) << said.toStdString();
    EXPECT_EQ(second.exitCode(), 0) << said.toStdString();
    EXPECT_EQ(said.count(QLatin1String("runs already")), 1) << said.toStdString();
    const TWebClientOptions options = optionsFrom(QString::fromUtf8(first.readAllStandardOutput()));
    EXPECT_EQ(optionsFrom(QString::fromUtf8(second.readAllStandardOutput())).ConnectTo, options.ConnectTo);
    const QSet<pid_t> services = servicesOf(folder);
    EXPECT_EQ(services.size(), 2);
    // The pid files can name only one set of services, so the masters found in /proc are compared
    // with them: a second set would make the two differ.
    EXPECT_EQ(mastersNaming(folder), services);

    // What the link led to is as it was; the site has a www of its own.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("keep.txt")});
    // start must replace the link itself. Clearing the folder through it would have deleted
    // keep.txt in the other folder.
    EXPECT_FALSE(QFileInfo(QDir(folder).filePath(QStringLiteral("www"))).isSymLink());
    setWebClientOptions(options);
    EXPECT_TRUE(signIn(QStringLiteral("en"), QString::fromUtf8(build::kDemoPin),
                       QString::fromUtf8(build::kDemoPassword))
                    .Outcome.Applied);

    // Stopped through a link to the folder and "..": every service ends.
    const QString alias = QDir(dir.path()).filePath(QStringLiteral("alias"));
    ASSERT_TRUE(QFile::link(folder, alias));
    // The services were started under the folder's real path, so stop has to resolve the link and
    // the ".." to recognise them as belonging to this folder.
    const TRun stopped =
        demoSite({QStringLiteral("stop"), QStringLiteral("--folder"), alias + QStringLiteral("/../alias/")});
    EXPECT_EQ(stopped.Exit, 0) << stopped.Err.toStdString();
    EXPECT_TRUE(stopped.Err.contains(QLatin1String("stopped"))) << stopped.Err.toStdString();
    EXPECT_FALSE(stopped.Err.contains(QLatin1String("not running"))) << stopped.Err.toStdString();
    EXPECT_TRUE(gone(services));
    // Looks by command line as well, which would reveal a master outside the two recorded
    // sessions.
    EXPECT_TRUE(mastersNaming(folder).isEmpty());
}
