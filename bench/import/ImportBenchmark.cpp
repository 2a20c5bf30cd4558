// Importing a sheet of 1 000 new people into a fresh directory database:
// almost all of it is one cost-12 bcrypt hash per person, spread over the
// cores. Prints the import's wall time beside 1 000 x one cost-12 hash
// (measured in the same run) / cores; the goal is at most 1.15 x that. On a
// shared machine the wall time follows the load, so the CPU time of the
// whole process is printed beside 1 000 x the CPU time of one hash as well.
#include "database/Datamodule.h"
#include "import/ImportState.h"
#include "import/SheetImport.h"
#include "security/BCrypt.h"

#include "PeerWriters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Both the number of rows written and the number of people the import must report as added.
constexpr int kPeople = 1000;
QString gFolder;
QString gSheetPath;
// Zero in these four means "not measured yet": keepFastest takes the first value over it, and main
// prints no comparison while a wall time is still zero.
double gHashSeconds = 0;      // the fastest single cost-12 hash, wall time
double gHashCpuSeconds = 0;   // the same, CPU time of its thread
double gImportSeconds = 0;    // the fastest import, wall time
double gImportCpuSeconds = 0; // the same, CPU time of every thread of the process

// Reads the given CPU clock as seconds: 2 s and 500 000 000 ns give 2.5. Only the difference of
// two readings is of use to the callers.
double cpuSeconds(clockid_t aClock)
{
    timespec now{};
    clock_gettime(aClock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// From 0, a first 0.30 is stored as it is, a following 0.25 replaces it and a later 0.40 changes
// nothing.
void keepFastest(double& aFastest, double aSeconds)
{
    aFastest = aFastest > 0 ? std::min(aFastest, aSeconds) : aSeconds;
}

// Keeps the first three fields, the averages over 1, 5 and 15 minutes: "0.52 0.58 0.59 1/389 1234"
// becomes "0.52 0.58 0.59". The text is empty if the file cannot be opened.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

std::vector<qv::test::TPeerSheet> newPeople()
{
    qv::test::TPeerSheet sheet{QStringLiteral("Staff"), {qv::test::headerRow(QStringLiteral("en"))}, {}};
    for (int i = 0; i < kPeople; ++i) {
        // Row 27 gets "bb". The suffixes repeat after 676 rows, but each first name covers only
        // 500 rows in sequence, so no two people share a full name; the 77010000000 + i number and
        // the mail address differ in every row too.
        const QString suffix = QString(QChar(u'a' + i % 26)) + QChar(u'a' + (i / 26) % 26);
        sheet.Rows.push_back({i < kPeople / 2 ? QStringLiteral("Anna") : QStringLiteral("Ivan"), QString(),
                              QStringLiteral("Smith") + suffix, QStringLiteral("Engineer"),
                              QStringLiteral("+7 (727) 123-45-67"), QString(), QString(), 77010000000.0 + i, QString(),
                              QStringLiteral("user%1@example.kz").arg(i), QStringLiteral("IT"),
                              QStringLiteral("Almaty"), QDate(2015, 1, 1).addDays(i % 2000),
                              QDate(1980, 1, 1).addDays(i % 5000), QString()});
    }
    return {sheet};
}

void BM_OneHashCost12(benchmark::State& aState)
{
    const QString preHash(128, QLatin1Char('a'));
    for (auto _ : aState) {
        QElapsedTimer timer;
        timer.start();
        // The hash is computed on the calling thread, so that thread's clock is enough here; the
        // import needs the clock of the whole process.
        const double cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        benchmark::DoNotOptimize(qv::TBCrypt::GenerateHash(preHash, 12));
        keepFastest(gHashCpuSeconds, cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu);
        keepFastest(gHashSeconds, timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_OneHashCost12)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ImportNewPeople(benchmark::State& aState)
{
    int round = 0;
    for (auto _ : aState) {
        // Creating the database and filling the context stay out of the library's timing.
        aState.PauseTiming();
        qv::TmDatamodule module;
        // The number gives every iteration of the loop a database file of its own, beginning with
        // quorvista-1.d.
        const QString path = gFolder + QStringLiteral("/quorvista-%1.d").arg(++round);
        const qv::TNewDirectory created{QStringLiteral("Ab3dEf6hIj9k"), QStringLiteral("https://quorvista.test"),
                                        QStringLiteral("1.0.0.0")};
        if (!module.createDatabase(path, QStringLiteral("bench-password-0123456789"), created)) {
            aState.SkipWithError("cannot create the database");
            return;
        }
        qv::TImportState state;
        qv::TImportContext context;
        context.Module = &module;
        context.DataFolder = gFolder;
        context.WebsiteAddress = QStringLiteral("https://quorvista.test");
        context.State = &state;
        // The language matches the "en" header row that newPeople puts on the sheet.
        context.Check.Rules.Language = QStringLiteral("en");
        aState.ResumeTiming();

        // The summary uses this timer rather than the library's figure, which also takes in the
        // destruction of the module at the end of the iteration.
        QElapsedTimer timer;
        timer.start();
        // The hashes run on several threads, and the clock of this thread alone would miss their
        // work.
        const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const qv::TImportResult result = qv::loadFiles({gSheetPath}, context);
        keepFastest(gImportCpuSeconds, cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu);
        keepFastest(gImportSeconds, timer.nsecsElapsed() / 1e9);
        if (result.Added != kPeople) {
            aState.SkipWithError("not every person was added");
            return;
        }
    }
}
BENCHMARK(BM_ImportNewPeople)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    gFolder = folder.path();
    gSheetPath = folder.filePath(QStringLiteral("staff.xlsx"));
    if (!folder.isValid() || !qv::test::writeWithXlsxWriter(gSheetPath, newPeople())) {
        std::fprintf(stderr, "bench_import: cannot write the sheet\n");
        return 1;
    }
    const QString loadBefore = loadAverage();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter on the command line can leave either time at zero; without both there is
    // nothing to compare or to divide by.
    if (gHashSeconds <= 0 || gImportSeconds <= 0)
        return 0;

    const int cores = QThread::idealThreadCount();
    // The time if the hashes were spread perfectly and nothing else cost anything: a hash of 0.25
    // s on 8 cores gives 1000 x 0.25 / 8 = 31.25 s, and an import of 33 s then has a ratio of
    // 1.056.
    const double bound = kPeople * gHashSeconds / cores;
    std::printf("\nimport of %d new people (libxlsxwriter sheet, backup, cost-12 passwords):\n", kPeople);
    std::printf("  one cost-12 hash (fastest of 5)   %9.1f ms\n", gHashSeconds * 1000);
    std::printf("  %d x hash / %d cores            %9.2f s\n", kPeople, cores, bound);
    std::printf("  import wall time                  %9.2f s\n", gImportSeconds);
    std::printf("  ratio                             %9.3fx (goal: at most 1.15x)\n", gImportSeconds / bound);
    std::printf("  CPU: %d x hash                  %9.2f s\n", kPeople, kPeople * gHashCpuSeconds);
    std::printf("  CPU: import, all threads          %9.2f s\n", gImportCpuSeconds);
    // Not divided by the cores, because the process clock already adds up the time of all threads.
    std::printf("  CPU ratio                         %9.3fx\n", gImportCpuSeconds / (kPeople * gHashCpuSeconds));
    std::printf("  load average before / after       %s / %s\n", qPrintable(loadBefore), qPrintable(loadAverage()));
    return 0;
}
