// The server under a morning sync storm: the generated script behind the
// loopback nginx and php-fpm as the program configures them, a published
// directory the size of 10 000 people's, 200 accounts downloading with 50
// clients at once, then 50 downloads racing one publication. Prints the
// downloads per second, the latency (p50, p99), the failures, any mixed set
// and php-fpm's memory, beside the floor measured in the same run: the
// server's password checks, cores / one verification of the stored hash.
//
//   bench_server_storm [--accounts 200] [--people 10000] [--clients 50]
//                      [--archive-mib 4] [--workers N]
//
// --workers replaces the pool size the server would get on this machine.
#include "TestServer.h"

#include "exchange/ServerScript.h"
#include "exchange/WebClient.h"
#include "security/BCrypt.h"
#include "security/PasswordPreHash.h"
#include "security/RandomSource.h"
#include "tooling/LoopbackServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using qv::test::TTestServer;

// Shared by the storm and the race: accounts differ by number only, since the download calls pass
// this one user SID and password for all of them, and the publisher signs on with the operator's
// SID.
const QString kWebsite = QString::fromLatin1(TTestServer::kWebsite);
const QString kOperatorSid = QString::fromLatin1(qv::test::kTestOperatorSid);
const QString kUserSid = QStringLiteral("S-1-5-21-1111111111-2222222222-3333333333-1000");
const QString kPassword = QStringLiteral("Morning-Sync-2025");

struct TOptions {
    int Accounts = 200;
    int People = 10000;
    int Clients = 50;
    int ArchiveMiB = 4;
    int Workers = 0; // 0: what the server gets on this machine
};

// Publication n: an archive that names n (incompressible, as an encrypted
// database is), version 100 + n, a hash list of every person: the accounts
// that download share one cost-12 hash, as costly to check as their own.
qv::TPublishFiles publication(int aNumber, const TOptions& aOptions, const QByteArray& aHash)
{
    qv::TPublishFiles files;
    // ArchiveMiB << 20 turns MiB into bytes: 4 gives 4,194,304 random bytes after the prefix. The
    // random part also makes two publications differ throughout, so a blend of them equals
    // neither.
    files.Base = "publication-" + QByteArray::number(aNumber) + "|"
                 + qv::randomSource().bytes(aOptions.ArchiveMiB << 20);
    // Publication 1 gets version 101 and publication 2 gets 102; the race in main sends "101" as
    // the version held, so the two must stay in step.
    files.Info = QByteArray::number(100 + aNumber);
    files.List = "@quorvista | " + QByteArray::number(100 + aNumber) + " | storm\r\n";
    // One line per person after the header line. A bcrypt hash has 60 characters, so 10,000 people
    // at 62 bytes a line make about 620 kB of list.
    for (int person = 1; person <= aOptions.People; ++person)
        files.List += aHash + "\r\n";
    return files;
}

// One verification of aHash by the server's PHP, in seconds (the fastest of
// aRuns, each timed inside PHP so its start is not counted).
double phpVerifySeconds(const QByteArray& aHash, const QByteArray& aSecret, int aRuns)
{
    // A failed password_verify ends PHP with code 1, so the time of a mismatch is never taken for
    // a verification. hrtime counts nanoseconds, hence the division by 1e9.
    const QString code =
        QStringLiteral(
            "$h = $argv[1]; $s = $argv[2]; $best = 1e9;"
            "for ($i = 0; $i < %1; $i++) { $t = hrtime(true); if (!password_verify($s, $h)) exit(1);"
            " $best = min($best, (hrtime(true) - $t) / 1e9); } echo $best;")
            .arg(aRuns);
    QProcess php;
    php.start(QStringLiteral("php"), {QStringLiteral("-n"), QStringLiteral("-r"), code,
                                      QString::fromLatin1(aHash), QString::fromUtf8(aSecret)});
    // Covers a php that cannot start, runs longer than ten minutes or exits with an error. The 0
    // returned means "not measured", and main then prints a floor of 0 instead of dividing by it.
    if (!php.waitForFinished(600000) || php.exitCode() != 0)
        return 0;
    return php.readAllStandardOutput().trimmed().toDouble();
}

// Resident kilobytes of every php-fpm process of the server in aFolder.
struct TFpmMemory {
    qint64 TotalKiB = 0;
    qint64 LargestWorkerKiB = 0;
    int Processes = 0;
};

// Works in two passes over /proc: first the masters, known by the configuration path in their
// command line, then the masters and their direct children. Workers don't carry that path in their
// titles, so only the parent's pid ties them to this server and keeps other php-fpm pools out.
TFpmMemory fpmMemory(const QString& aFolder)
{
    TFpmMemory memory;
    QList<qint64> masters;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    auto readText = [](const QString& aPath) {
        // A process can end between the listing and the read, and some folders in /proc are no
        // processes; both give an empty text, which matches nothing below.
        QFile file(aPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const QString& pid : pids)
        if (readText(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains(aFolder.toUtf8() + "/fpm.conf"))
            masters.append(pid.toLongLong());
    for (const QString& pid : pids) {
        const QByteArray status = readText(QStringLiteral("/proc/%1/status").arg(pid));
        // Compared as a prefix, so a binary with a version in its name, such as php-fpm8.2, counts
        // too.
        if (!status.startsWith("Name:\tphp-fpm"))
            continue;
        qint64 parent = 0, rss = 0;
        // The value is padded and carries a unit: "VmRSS:   12345 kB" is cut after the colon,
        // trimmed and split at the blank, which leaves 12345.
        for (const QByteArray& line : status.split('\n')) {
            if (line.startsWith("PPid:"))
                parent = line.mid(5).trimmed().toLongLong();
            else if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').first().toLongLong();
        }
        const bool master = masters.contains(pid.toLongLong());
        if (!master && !masters.contains(parent))
            continue;
        // Resident size includes pages shared between processes, so the total counts those once
        // per process and lies above the memory really taken.
        memory.TotalKiB += rss;
        ++memory.Processes;
        if (!master)
            memory.LargestWorkerKiB = std::max(memory.LargestWorkerKiB, rss);
    }
    return memory;
}

// Sorts its own copy, so the caller's order stays. The index is the share times the count, cut to
// a whole number: of 200 values, 0.5 takes index 100 and 0.99 index 198, the second largest. The
// bound keeps a share of 1.0 on the last value.
double percentile(std::vector<double> aValues, double aShare)
{
    if (aValues.empty())
        return 0;
    std::sort(aValues.begin(), aValues.end());
    const size_t index = std::min(aValues.size() - 1, size_t(aShare * double(aValues.size())));
    return aValues[index];
}

// Latencies and Failures together account for each download tried; of the failed ones at most five
// replies are kept, cut to 80 characters, to keep the report short.
struct TStorm {
    std::vector<double> Latencies; // seconds, of the downloads that got their archive
    int Failures = 0;
    QStringList FailureReplies;
    double WallSeconds = 0;
};

// aCount downloads by aClients clients at once, accounts taken in turn;
// each must bring back aArchive whole.
TStorm storm(int aCount, int aClients, const QByteArray& aArchive)
{
    TStorm result;
    std::mutex lock;
    // Hands out the download numbers: each fetch takes a different one, so no download is done
    // twice and a fast client simply takes more of them.
    std::atomic<int> next{0};
    std::atomic<int> ready{0};
    QElapsedTimer wall;
    auto client = [&] {
        const qv::TWebClient user(kWebsite, kUserSid);
        ++ready;
        // Holds the clients back until all have built their web client, so the load starts at full
        // width. The count must equal the threads started below, or this loop never ends.
        while (ready.load() < aClients)
            std::this_thread::yield();
        // Each client leaves on its first number past the end, so with 200 downloads and 50
        // clients the counter stops at 250. Clients beyond aCount download nothing.
        for (int n = next++; n < aCount; n = next++) {
            QElapsedTimer timer;
            timer.start();
            QByteArray buffer;
            // Numbers 0 to 199 become accounts 1 to 200. The version "0" says that the client
            // holds nothing, so an archive is due each time.
            const QString reply =
                user.download(QString::number(n % aCount + 1), kPassword, QStringLiteral("0"), buffer).text();
            // Read before the lock is taken: waiting for other clients and comparing the archives
            // must not count as latency.
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            const std::lock_guard guard(lock);
            if (reply == QLatin1String("200") && buffer == aArchive) {
                result.Latencies.push_back(seconds);
            } else {
                ++result.Failures;
                if (result.FailureReplies.size() < 5)
                    result.FailureReplies.append(reply.left(80));
            }
        }
    };
    // Started before the threads, so the wall time includes creating them and their wait for one
    // another, and the rate comes out slightly low rather than high.
    wall.start();
    std::vector<std::thread> clients;
    for (int c = 0; c < aClients; ++c)
        clients.emplace_back(client);
    for (std::thread& each : clients)
        each.join();
    result.WallSeconds = double(wall.nsecsElapsed()) / 1e9;
    return result;
}

// Takes name and value pairs; on false, aOptions may already hold some of the values, so the
// caller must not go on with it.
bool parse(int aArgc, char** aArgv, TOptions& aOptions)
{
    for (int i = 1; i + 1 < aArgc; i += 2) {
        const std::string name = aArgv[i];
        // atoi gives 0 for a text without a leading number, so such a value is refused together
        // with zero and negatives. "--workers 0" is refused too: the default is had by leaving the
        // option out.
        const int value = std::atoi(aArgv[i + 1]);
        if (value <= 0)
            return false;
        if (name == "--accounts")
            aOptions.Accounts = value;
        else if (name == "--people")
            aOptions.People = value;
        else if (name == "--clients")
            aOptions.Clients = value;
        else if (name == "--archive-mib")
            aOptions.ArchiveMiB = value;
        else if (name == "--workers")
            aOptions.Workers = value;
        else
            return false;
    }
    // The program name plus whole pairs is an odd count. A lone "--clients" gives 2: the loop
    // never looks at it, and this check turns it down.
    return aArgc % 2 == 1;
}

} // namespace

// Exit codes: 2 for a bad command line, 1 when the setup fails or the race goes wrong, and 0
// otherwise, also when the programs the server needs are not installed.
int main(int aArgc, char** aArgv)
{
    QCoreApplication application(aArgc, aArgv);
    TOptions options;
    if (!parse(aArgc, aArgv, options)) {
        std::cerr << "usage: bench_server_storm [--accounts N] [--people N] [--clients N] [--archive-mib N] "
                     "[--workers N]\n";
        return 2;
    }
    if (const QStringList missing = qv::TLoopbackServer::missingPrograms(); !missing.isEmpty()) {
        std::cout << "bench_server_storm: not available without "
                  << missing.join(QStringLiteral(", ")).toStdString() << "\n";
        return 0;
    }
    // hardware_concurrency may return 0 when the number is unknown; at least one core keeps the
    // floor from becoming zero through that.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int workers = options.Workers > 0 ? options.Workers : qv::TLoopbackServerOptions().ScriptWorkers;
    TTestServer server;
    server.setScriptWorkers(workers);
    if (!server.start()) {
        std::cerr << "bench_server_storm: the server did not start: " << server.error().toStdString() << "\n";
        return 1;
    }
    const qv::TServerFiles files = qv::generateServerFiles(
        kWebsite, QString::fromLatin1(qv::test::kTestIdentifier), QStringLiteral("en"));
    if (!server.deploy(files.ScriptText)) {
        std::cerr << "bench_server_storm: the script could not be put in place\n";
        return 1;
    }
    // The stored hash is made from the pre-hashed password, not the typed one. phpVerifySeconds
    // gets this same pair, without which its verification would fail.
    const QByteArray secret = qv::passwordPreHash(kPassword).toUtf8();
    const QByteArray hash = qv::TBCrypt::GenerateHash(QString::fromUtf8(secret), 12).toUtf8();
    const qv::TPublishFiles first = publication(1, options, hash);
    const qv::TWebClient publisher(kWebsite, kOperatorSid);
    // "aaa" is the reply taken as success, here and for the second publication. Without a first
    // publication the storm would have nothing to download.
    if (const QString reply = publisher.publish(files.OperatorCode, first).text();
        reply != QLatin1String("aaa")) {
        std::cerr << "bench_server_storm: the first publication answered " << reply.toStdString() << "\n"
                  << server.logs().toStdString();
        return 1;
    }

    // The floor before and after the storm: the machine's load may change.
    const double verifyBefore = phpVerifySeconds(hash, secret, 3);

    std::atomic<bool> sampling{true};
    TFpmMemory peak;
    // The path must be free of "..", because fpmMemory searches the command lines for it as plain
    // text.
    const QString folder = QDir::cleanPath(server.siteRoot() + QStringLiteral("/../.."));
    std::thread sampler([&] {
        while (sampling.load()) {
            const TFpmMemory now = fpmMemory(folder);
            // The three maxima are kept apart and may come from different samples. A peak shorter
            // than the 50 ms pause can be missed.
            peak.TotalKiB = std::max(peak.TotalKiB, now.TotalKiB);
            peak.LargestWorkerKiB = std::max(peak.LargestWorkerKiB, now.LargestWorkerKiB);
            peak.Processes = std::max(peak.Processes, now.Processes);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const TStorm morning = storm(options.Accounts, options.Clients, first.Base);
    // The sampler alone writes peak, without a lock, so peak may be read only after the join.
    // Stopping it first also keeps its scans of /proc out of the second floor measurement.
    sampling = false;
    sampler.join();
    const double verifyAfter = phpVerifySeconds(hash, secret, 3);

    // 50 downloads racing a publication: a client that says it holds
    // version 101 gets "a3" or publication 2's archive, one that holds
    // none gets one of the two archives whole; anything else is mixed.
    const qv::TPublishFiles second = publication(2, options, hash);
    std::atomic<int> ready{0};
    std::atomic<int> mixed{0}, failed{0}, archives{0}, current{0};
    QString published;
    std::vector<std::thread> racers;
    for (int c = 0; c < options.Clients; ++c)
        racers.emplace_back([&, c] {
            const qv::TWebClient user(kWebsite, kUserSid);
            ++ready;
            // The publishing thread counts as well: with 50 clients the wait ends at 51, hence <=
            // instead of <.
            while (ready.load() <= options.Clients)
                std::this_thread::yield();
            const bool holdsFirst = c % 2 == 0;
            QByteArray buffer;
            const QString reply =
                user.download(QString::number(c % options.Accounts + 1), kPassword,
                              holdsFirst ? QStringLiteral("101") : QStringLiteral("0"), buffer)
                    .text();
            if (reply == QLatin1String("200")) {
                ++archives;
                // A client that holds version 101 and is sent publication 1 again counts as mixed.
                // Mixed answers are also among the archives, so the two figures are not to be
                // added.
                if (buffer == second.Base || (!holdsFirst && buffer == first.Base))
                    return;
                ++mixed;
            } else if (holdsFirst && reply == QLatin1String("a3")) {
                ++current;
            } else {
                // Includes an "a3" to a client that said it holds nothing.
                ++failed;
            }
        });
    std::thread publishing([&] {
        ++ready;
        while (ready.load() <= options.Clients)
            std::this_thread::yield();
        published = publisher.publish(files.OperatorCode, second).text();
    });
    for (std::thread& each : racers)
        each.join();
    publishing.join();

    // The faster of the two gives the higher floor and so the stricter ratio. Example: 8 cores at
    // 0.2 s make 40/s, and 34 downloads a second give 0.85.
    const double verify = std::min(verifyBefore, verifyAfter);
    const double floor = verify > 0 ? cores / verify : 0;
    const double rate = morning.WallSeconds > 0 ? double(morning.Latencies.size()) / morning.WallSeconds : 0;
    std::printf("server storm: %d people published (archive %d MiB), %d accounts, %d clients at once, "
                "%d php-fpm workers, %d cores\n",
                options.People, options.ArchiveMiB, options.Accounts, options.Clients, workers, cores);
    // The joined replies are a temporary that lives until printf returns, so the pointer must be
    // used within this one call.
    std::printf(
        "  downloads: %zu whole in %.2f s = %.2f/s; latency p50 %.0f ms, p99 %.0f ms; failures %d%s%s\n",
        morning.Latencies.size(), morning.WallSeconds, rate, percentile(morning.Latencies, 0.5) * 1000,
        percentile(morning.Latencies, 0.99) * 1000, morning.Failures,
        morning.FailureReplies.isEmpty() ? "" : " (replies: ",
        morning.FailureReplies.isEmpty()
            ? ""
            : (morning.FailureReplies.join(QStringLiteral(", ")) + QStringLiteral(")")).toUtf8().constData());
    std::printf("  php-fpm memory at its peak: %.1f MiB in %d processes, largest worker %.1f MiB\n",
                double(peak.TotalKiB) / 1024, peak.Processes, double(peak.LargestWorkerKiB) / 1024);
    std::printf("  racing one publication (%s): %d archives, %d up to date, %d mixed, %d failed\n",
                published.toUtf8().constData(), archives.load(), current.load(), mixed.load(), failed.load());
    std::printf("  floor: %d cores / %.0f ms per cost-12 verification (before %.0f, after %.0f) = %.2f/s\n",
                cores, verify * 1000, verifyBefore * 1000, verifyAfter * 1000, floor);
    std::printf("  ratio downloads / floor: %.2f (goal: at least 0.80; failures 0, mixed 0)\n",
                floor > 0 ? rate / floor : 0.0);
    // Only the race decides the exit code; failures in the storm and the ratio are printed for the
    // reader to judge.
    return mixed.load() == 0 && published == QLatin1String("aaa") ? 0 : 1;
}
