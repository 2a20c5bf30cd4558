// Reads and checks a 10 000-row, 15-column staff sheet written by
// libxlsxwriter, exactly as the import does, and prints the time beside
// openpyxl's read-only load of the same file (/usr/bin/python3) in this run.
#include "import/SheetCheck.h"

#include "PeerWriters.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Also the number of rows that must pass the checks, so a row that staffSheet makes invalid fails
// the benchmark.
constexpr int kRows = 10000;
QString gSheetPath;

std::vector<qv::test::TPeerSheet> staffSheet()
{
    qv::test::TPeerSheet sheet{QStringLiteral("Staff"), {qv::test::headerRow(QStringLiteral("en"))}, {}};
    for (int i = 0; i < kRows; ++i) {
        const QString n = QString::number(i);
        // Row 27 is "Annab", "Smith-b", "Engineer 27", "Division 27" and 77010000027. The name
        // letters repeat after 676 rows, while the number and the mail address stay distinct. The
        // last column is filled where i divides by 3, so empty and filled cells both occur.
        sheet.Rows.push_back({QStringLiteral("Anna") + QChar(u'a' + i % 26), QStringLiteral("Maria"),
                              QStringLiteral("Smith-") + QChar(u'a' + (i / 26) % 26), QStringLiteral("Engineer ") + n,
                              QStringLiteral("+7 (727) 123-") + n, QString(), QString(), 77010000000.0 + i,
                              QString(), QStringLiteral("user") + n + QStringLiteral("@example.kz"),
                              QStringLiteral("Division ") + QString::number(i % 40), QStringLiteral("Almaty"),
                              QDate(2010, 1, 1).addDays(i % 4000), QDate(1970, 1, 1).addDays(i % 9000),
                              i % 3 ? QString() : QStringLiteral("On leave")});
    }
    return {sheet};
}

void BM_ReadAndCheckSheet(benchmark::State& aState)
{
    qv::TSheetCheckOptions options;
    options.Rules.Language = QStringLiteral("en");
    // Lives outside the loop so that the last result can be examined once the timing is over.
    qv::TImportCheck check;
    for (auto _ : aState) {
        check = qv::checkSheetFiles({gSheetPath}, options);
        benchmark::DoNotOptimize(check);
    }
    // A fast run that turned rows away would not be a fair comparison, so the first five report
    // lines go to stderr and the benchmark is marked as failed.
    if (check.Files.front().ValidRows.size() != kRows) {
        std::fprintf(stderr, "%s\n", qPrintable(qv::reportLines(check).mid(0, 5).join(QLatin1Char('\n'))));
        aState.SkipWithError("not every row passed the checks");
    }
}
BENCHMARK(BM_ReadAndCheckSheet)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The package reader alone, to tell reading from checking.
void BM_ReadPackageOnly(benchmark::State& aState)
{
    for (auto _ : aState) {
        // A new workbook for each pass, so no pass starts with the contents of the one before.
        qv::TXWorkBook book;
        benchmark::DoNotOptimize(qv::loadWorkbook(book, gSheetPath));
    }
}
BENCHMARK(BM_ReadPackageOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps the mean real time of our benchmark for the comparison.
class TimingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& aRuns) override
    {
        // The accumulated time covers all iterations: 2.4 s over 20 of them gives 0.12 s each.
        // Aggregate rows and the package-only benchmark are passed over, and with repetitions the
        // last one stays.
        for (const Run& run : aRuns)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && run.benchmark_name().find("ReadAndCheck") != std::string::npos)
                FSeconds = run.real_accumulated_time / double(run.iterations);
        // The base class still has to print the usual console table.
        ConsoleReporter::ReportRuns(aRuns);
    }
    double FSeconds = 0;
};

// openpyxl's read-only load with a walk over every row: the median of five.
double openpyxlSeconds()
{
    // Starting Python and importing openpyxl happen before the first clock reading and are not
    // counted. A read-only book parses its rows as they are walked, so the loop over them belongs
    // to the load. With -c, sys.argv[1] is the sheet's path.
    static const char kScript[] = R"PY(
import sys, time, statistics
import openpyxl
times = []
for _ in range(5):
    start = time.perf_counter()
    book = openpyxl.load_workbook(sys.argv[1], read_only=True)
    cells = 0
    for sheet in book.worksheets:
        for row in sheet.iter_rows(values_only=True):
            cells += len(row)
    book.close()
    times.append(time.perf_counter() - start)
print(statistics.median(times))
)PY";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kScript), gSheetPath});
    // Covers a Python that is absent, a run longer than ten minutes and a script that fails, for
    // example for want of openpyxl; -1 tells main that there is no figure.
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return -1;
    // Output that is no number becomes 0, which main treats like -1.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    gSheetPath = folder.filePath(QStringLiteral("staff.xlsx"));
    if (!folder.isValid() || !qv::test::writeWithXlsxWriter(gSheetPath, staffSheet())) {
        std::fprintf(stderr, "bench_sheet_read: cannot write the sheet\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Runs after our benchmarks have ended, so the two never compete for the processor.
    const double theirs = openpyxlSeconds();
    std::printf("\nread and check %d rows x 15 columns (libxlsxwriter file):\n", kRows);
    std::printf("  quorvista                  %9.1f ms\n", reporter.FSeconds * 1000);
    if (theirs <= 0) {
        std::printf("  openpyxl read-only load    (not available: /usr/bin/python3 with python3-openpyxl)\n");
        return 0;
    }
    std::printf("  openpyxl read-only load    %9.1f ms\n", theirs * 1000);
    // Theirs over ours, so higher is better: 3.0 s against 0.12 s prints 25.0x.
    std::printf("  ratio                      %9.1fx (goal: at least 20x)\n", theirs / reporter.FSeconds);
    return 0;
}
