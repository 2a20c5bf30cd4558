// A php-fpm worker killed for real (SIGKILL) between two of the renames that
// put a publication in place. The worker is held with SIGSTOP and let on in
// slices of a few microseconds once its parts are staged, so that the kill
// lands after one file was renamed and before the next: the archive is new,
// the version and the hash list are the previous publication's. The next
// request, under the script's lock, must complete or roll back what the
// worker left, remove its parts and kept files, and hand a user of the
// previous version an archive, version and hash list of one publication; so
// must a request that was already under way and waited for the lock while
// the worker died.
#include "ServerScriptNames.h"
#include "TestServer.h"

#include "exchange/ServerScript.h"
#include "exchange/WebClient.h"
#include "security/BCrypt.h"
#include "security/PasswordPreHash.h"
#include "security/RandomSource.h"
#include "security/UserAgentToken.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <random>

#include <unistd.h>

namespace {

using qv::test::TTestServer;

const QString kWebsite = QString::fromLatin1(TTestServer::kWebsite);
const QString kOperatorSid = QString::fromLatin1(qv::test::kTestOperatorSid);
const QString kUserSid = QStringLiteral("S-1-5-21-1111111111-2222222222-3333333333-1000");
// User 1 keeps the password through every publication, as staff do.
const QString kUserPassword = QStringLiteral("Staff-Password");
// Publications tried before the kill must have landed between two renames.
constexpr int kRounds = 60;
// Just under the script's limit of 10 000 000 bytes: the backup copy of the
// archive keeps the worker busy long enough to be caught before the renames.
constexpr int kArchiveBytes = 9500000;

QByteArray readAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A process's state letter and parent from /proc; state 0 when it is gone.
struct TProcess {
    char State = 0;
    pid_t Parent = 0;
};

TProcess processOf(pid_t aPid)
{
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(aPid));
    // "pid (name) state parent ...": the name may hold blanks, the last ')' ends it.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (stat.isEmpty() || fields.size() < 2 || fields[0].isEmpty())
        return {};
    return {fields[0][0], pid_t(fields[1].toLong())};
}

bool runsFpm(pid_t aPid)
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(aPid)).symLinkTarget())
        .fileName()
        .startsWith(QLatin1String("php-fpm"));
}

// The workers of the php-fpm master this process started.
QList<pid_t> scriptWorkers()
{
    QList<std::pair<pid_t, pid_t>> fpm; // pid, parent
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toLong(&number));
        if (!number)
            continue;
        const TProcess process = processOf(pid);
        if (process.State != 0 && process.State != 'Z' && runsFpm(pid))
            fpm.append({pid, process.Parent});
    }
    QSet<pid_t> masters;
    for (const auto& [pid, parent] : fpm)
        if (parent == ::getpid())
            masters.insert(pid);
    QList<pid_t> workers;
    for (const auto& [pid, parent] : fpm)
        if (masters.contains(parent))
            workers.append(pid);
    return workers;
}

// Stops aPid and waits until it stands still; false when it is gone.
bool halt(pid_t aPid)
{
    if (::kill(aPid, SIGSTOP) != 0)
        return false;
    for (int look = 0; look < 1000000; ++look) {
        const char state = processOf(aPid).State;
        if (state == 'T' || state == 't')
            return true;
        if (state == 0 || state == 'Z')
            return false;
    }
    return false;
}

void spinFor(std::chrono::nanoseconds aTime)
{
    const auto until = std::chrono::steady_clock::now() + aTime;
    while (std::chrono::steady_clock::now() < until) {
    }
}

// CPU time aPid has used, in nanoseconds (0 when it is gone).
qint64 cpuTimeOf(pid_t aPid)
{
    return readAll(QStringLiteral("/proc/%1/schedstat").arg(aPid)).split(' ').value(0).toLongLong();
}

// The first of aWorkers to use aBusy of CPU time from now; 0 when none
// does within a minute.
pid_t firstBusy(const QList<pid_t>& aWorkers, std::chrono::nanoseconds aBusy)
{
    QList<qint64> start;
    for (const pid_t worker : aWorkers)
        start.append(cpuTimeOf(worker));
    for (int look = 0; look < 60000; ++look) {
        for (qsizetype i = 0; i < aWorkers.size(); ++i)
            if (cpuTimeOf(aWorkers[i]) - start[i] >= aBusy.count())
                return aWorkers[i];
        ::usleep(1000);
    }
    return 0;
}

class KilledScriptWorker : public ::testing::Test {
protected:
    // php-fpm's workers, and the cost of the operator's name check.
    virtual int workers() const { return 1; }
    virtual int nameCost() const { return 4; }

    void SetUp() override
    {
        FServer.setScriptWorkers(workers());
        ASSERT_TRUE(FServer.start()) << FServer.error().toStdString();
        FFiles = qv::generateServerFiles(kWebsite, QString::fromLatin1(qv::test::kTestIdentifier),
                                         QStringLiteral("en"));
        FNames = qv::test::storedNames(FFiles.ScriptText);
        // Cheap operator hashes: many publications in little time.
        QString script = FFiles.ScriptText;
        script.replace(FFiles.CodeHash, qv::TBCrypt::GenerateHash(FFiles.OperatorCode, 4));
        script.replace(FFiles.NameHash,
                       qv::TBCrypt::GenerateHash(qv::userAgentToken(kWebsite, kOperatorSid), nameCost()));
        ASSERT_TRUE(FServer.deploy(script));
        FUserHash = qv::TBCrypt::GenerateHash(qv::passwordPreHash(kUserPassword), 4).toUtf8();
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << FServer.logs().toStdString();
    }

    // Publication n: an archive that names n, version 100 + n, a hash list
    // that names n.
    qv::TPublishFiles publication(int aNumber) const
    {
        const QByteArray number = QByteArray::number(aNumber);
        return {"publication-" + number + "|" + qv::randomSource().bytes(kArchiveBytes),
                QByteArray::number(100 + aNumber),
                "@quorvista | publication " + number + " | #keys\r\n" + FUserHash + "\r\n\r\n"};
    }

    QString publish(const qv::TPublishFiles& aFiles) const
    {
        return qv::TWebClient(kWebsite, kOperatorSid).publish(FFiles.OperatorCode, aFiles).text();
    }

    QString stored(const QString& aName) const { return QDir(FServer.scriptFolder()).filePath(aName); }

    // The publication the three stored files come from, or -1 when they
    // come from different ones.
    int storedPublication() const
    {
        const int number = readAll(stored(FNames.Info)).toInt() - 100;
        QFile base(stored(FNames.Base));
        const QByteArray head = base.open(QIODevice::ReadOnly) ? base.read(32) : QByteArray();
        const QByteArray list = readAll(stored(FNames.List));
        if (!head.startsWith("publication-" + QByteArray::number(number) + "|")
            || !list.startsWith("@quorvista | publication " + QByteArray::number(number) + " "))
            return -1;
        return number;
    }

    // Stored files besides the three and the lock.
    QStringList leftovers() const
    {
        QStringList left = FServer.storedFiles();
        for (const QString& name :
             {FNames.Base, FNames.Info, FNames.List, FNames.Base + QStringLiteral(".lock")})
            left.removeAll(name);
        return left;
    }

    // The staged parts of the three files in the script folder.
    QStringList parts() const
    {
        QStringList staged;
        for (const QString& name :
             QDir(FServer.scriptFolder()).entryList({QStringLiteral("*.part")}, QDir::Files))
            for (const QString& target : {FNames.Base, FNames.Info, FNames.List})
                if (name.startsWith(target + QLatin1Char('.')) && name.count(QLatin1Char('.')) == 3)
                    staged << name;
        return staged;
    }

    // Publishes aFiles while holding the worker aWorker and letting it on in
    // slices of a few microseconds from the moment its three parts are
    // staged; kills it as soon as one part was renamed into place and
    // another is still staged. True when the kill landed there; false when
    // the publication got past the renames first.
    bool publishAndKillAmongTheRenames(const qv::TPublishFiles& aFiles, pid_t aWorker, std::mt19937& aRandom)
    {
        auto reply = std::async(std::launch::async, [this, aFiles] { return publish(aFiles); });
        const auto finished = [&reply] {
            return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        };
        // Free until all three parts are there: the upload takes a while,
        // the backup copy of the archive that follows as well.
        QSet<QString> seen;
        while (seen.size() < 3 && !finished()) {
            for (const QString& part : parts())
                seen.insert(part);
            if (seen.size() < 3)
                ::usleep(20);
        }
        bool landed = false;
        if (seen.size() == 3 && halt(aWorker)) {
            // Slices of up to 3 µs, shorter than the way from one rename to the next.
            std::uniform_int_distribution<int> slice(0, 3000); // nanoseconds
            for (int step = 0; step < 200000; ++step) {
                const QStringList staged = parts();
                if (staged.size() < 3 && !staged.isEmpty()) {
                    landed = ::kill(aWorker, SIGKILL) == 0;
                    break;
                }
                if (staged.isEmpty())
                    break; // every part renamed: too late
                ::kill(aWorker, SIGCONT);
                spinFor(std::chrono::nanoseconds(slice(aRandom)));
                if (!halt(aWorker))
                    break;
            }
            ::kill(aWorker, SIGCONT);
        }
        const QString answer = reply.get();
        if (!landed) {
            EXPECT_EQ(answer, QStringLiteral("aaa"));
        }
        return landed;
    }

    // After a request that came once publication aKilled was killed among its
    // renames, which asked at the previous version and got aReply and
    // aArchive: the stored files are of one publication, the killed one
    // completed (its archive came) or rolled back (no update came), and
    // nothing of it is left over.
    void expectMended(int aKilled, const QString& aReply, const QByteArray& aArchive) const
    {
        const int now = storedPublication();
        EXPECT_TRUE(now == aKilled || now == aKilled - 1) << "stored files of publications mixed: " << now;
        if (now == aKilled) {
            EXPECT_EQ(aReply, QStringLiteral("200"));
            EXPECT_TRUE(aArchive.startsWith("publication-" + QByteArray::number(aKilled) + "|"));
        } else {
            EXPECT_EQ(aReply, QStringLiteral("a3"));
        }
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    }

    TTestServer FServer;
    qv::TServerFiles FFiles;
    qv::test::TStoredNames FNames;
    QByteArray FUserHash;
};

TEST_F(KilledScriptWorker, TheNextRequestMendsAPublicationKilledBetweenItsRenames)
{
    ASSERT_EQ(publish(publication(1)), QStringLiteral("aaa"));
    ASSERT_EQ(storedPublication(), 1);

    std::mt19937 random(20261218);
    int killedIn = 0;
    for (int round = 2; round < 2 + kRounds && killedIn == 0; ++round) {
        const QList<pid_t> workers = scriptWorkers();
        ASSERT_EQ(workers.size(), 1) << "php-fpm's workers of this server";
        if (publishAndKillAmongTheRenames(publication(round), workers.first(), random))
            killedIn = round;
        else
            ASSERT_EQ(storedPublication(), round);
        ASSERT_FALSE(HasFailure());
    }
    ASSERT_GT(killedIn, 0) << "no kill landed between two renames in " << kRounds << " publications";
    std::cout << "the worker was killed among the renames of publication " << killedIn << "\n";

    // What the kill left: the new archive beside the previous version and
    // hash list, and the new publication's remaining parts.
    const int previous = killedIn - 1;
    EXPECT_EQ(storedPublication(), -1);
    EXPECT_FALSE(leftovers().isEmpty());

    // A user of the previous version asks first: the half-done publication
    // is completed (the archive of the new one comes) or rolled back (no
    // update), never the new archive's bytes under the old version.
    const qv::TWebClient user(kWebsite, kUserSid);
    QByteArray archive;
    const QString first =
        user.download(QStringLiteral("1"), kUserPassword, QString::number(100 + previous), archive).text();
    const int now = storedPublication();
    expectMended(killedIn, first, archive);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(user.download(QStringLiteral("1"), kUserPassword, QString::number(100 + now), archive).text(),
              QStringLiteral("a3"));
    EXPECT_EQ(user.download(QStringLiteral("1"), kUserPassword, QStringLiteral("-1"), archive).text(),
              QStringLiteral("200"));
    EXPECT_TRUE(archive.startsWith("publication-" + QByteArray::number(now) + "|"));

    // And the next publication goes through as before, leaving nothing.
    EXPECT_EQ(publish(publication(killedIn + 1)), QStringLiteral("aaa"));
    EXPECT_EQ(storedPublication(), killedIn + 1);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
}

// Two workers, and the operator's name checked at cost 12: the operator's
// download spends a quarter of a second in that check, after the script
// looked for a half-done publication and before it takes its lock.
class KilledScriptWorkerWithAReader : public KilledScriptWorker {
protected:
    int workers() const override { return 2; }
    int nameCost() const override { return 12; }
};

TEST_F(KilledScriptWorkerWithAReader, ARequestWaitingDuringTheKillMendsThePublicationBeforeItReads)
{
    ASSERT_EQ(publish(publication(1)), QStringLiteral("aaa"));
    std::mt19937 random(20261219);
    const qv::TWebClient operatorClient(kWebsite, kOperatorSid);
    for (int round = 2; round < 2 + kRounds; ++round) {
        SCOPED_TRACE(round);
        const int previous = round - 1;
        ASSERT_EQ(storedPublication(), previous);
        const QList<pid_t> workers = scriptWorkers();
        ASSERT_EQ(workers.size(), 2) << "php-fpm's workers of this server";

        // Made before the reader is held: the held reader's client gives up
        // after kRequestTimeoutMs without a byte, so the hold is kept short.
        const qv::TPublishFiles files = publication(round);

        // The operator downloads at the version it has; its worker is held
        // in the name check, past the look for a half-done publication.
        auto download = std::async(std::launch::async, [&] {
            QByteArray archive;
            const QString reply = operatorClient
                                      .download(QStringLiteral("0"), FFiles.OperatorCode,
                                                QString::number(100 + previous), archive)
                                      .text();
            return std::make_pair(reply, archive);
        });
        const pid_t reader = firstBusy(workers, std::chrono::milliseconds(40));
        ASSERT_NE(reader, 0) << "no worker took the download";
        ASSERT_TRUE(halt(reader));
        const pid_t publisher = workers[0] == reader ? workers[1] : workers[0];

        // Meanwhile the other worker publishes and is killed among the
        // renames; then the download goes on, takes the lock and reads.
        const bool landed = publishAndKillAmongTheRenames(files, publisher, random);
        ::kill(reader, SIGCONT);
        const auto [reply, archive] = download.get();
        const int now = storedPublication();
        if (!landed) {
            // The publication went through before the download read.
            ASSERT_EQ(now, round);
            ASSERT_EQ(reply, QStringLiteral("200"));
            ASSERT_TRUE(archive.startsWith("publication-" + QByteArray::number(round) + "|"));
            continue;
        }
        std::cout << "the worker was killed among the renames of publication " << round << "\n";
        expectMended(round, reply, archive);
        return;
    }
    FAIL() << "no kill landed between two renames in " << kRounds << " publications";
}

} // namespace
