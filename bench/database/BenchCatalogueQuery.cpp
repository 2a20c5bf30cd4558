// The catalogue's query on an encrypted directory of 10 000 and 100 000
// records with names in the four languages' alphabets, copied into the
// catalogue's in-memory rows: ordered by LSORT over five columns as the
// catalogue does it (sorted beside the engine; warm, and the first query
// after opening), beside the same order left to the engine, the plain
// column order and no order at all (the cost of reading and copying the
// rows). Also the cost of opening the file (key derivation and page check)
// and of opening it and reading the rows, as an unlock does. The summary at
// the end prints each goal's row beside its anchor from the same run.
#include "database/Datamodule.h"
#include "database/Statements.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <map>
#include <memory>
#include <random>

namespace {

using Names = std::array<const char16_t*, 12>;
using Endings = std::array<const char16_t*, 8>;

// Last names are built from stems and endings (over a thousand per language);
// the other fields repeat, as they do in a real directory.
struct Language {
    // Every list must name all twelve: a shorter one still compiles, its missing entries become
    // null pointers, and pick then returns empty strings for them.
    Names First, Middle, LastStems;
    Endings LastEndings;
    Names Position, Division;
};

// The values follow the member order of Language: first names, middle names, last-name stems,
// endings, positions, divisions. Lower-case entries such as "patricia" and letters such as Ә, Ё, Ґ
// and Ї matter, because there an order by code point and a locale's order part ways.
const Language kLanguages[] = {
    {{u"James", u"Mary", u"Robert", u"patricia", u"John", u"Jennifer", u"Michael", u"linda", u"William",
      u"Elizabeth", u"David", u"Barbara"},
     {u"Lee", u"Ann", u"Marie", u"Lynn", u"Ray", u"Jo", u"Grace", u"Rose", u"Mae", u"Jean", u"Dale", u"Kay"},
     {u"Smith", u"John", u"Will", u"Brown", u"Jones", u"Garc", u"Mill", u"Dav", u"Rod", u"Mart", u"O'Ne",
      u"Hern"},
     {u"", u"son", u"s", u"ley", u"ton", u"ford", u"man", u"er"},
     {u"Engineer", u"Senior engineer", u"Accountant", u"Chief accountant", u"Manager", u"Driver", u"Secretary",
      u"Lawyer", u"Analyst", u"Head of division", u"Economist", u"Operator"},
     {u"Accounting", u"Human resources", u"IT department", u"Legal department", u"Logistics", u"Sales",
      u"Procurement", u"Security", u"Planning", u"Archive", u"Reception", u"Maintenance"}},
    {{u"Әлия", u"Айгүл", u"Ғалым", u"Қайрат", u"Нұрлан", u"Өмірзақ", u"Ұлан", u"Үміт", u"Ерлан", u"Жанар",
      u"Іңкәр", u"Һәдия"},
     {u"Әбілқызы", u"Серікұлы", u"Қанатқызы", u"Болатұлы", u"Нұрланқызы", u"Ғалымұлы", u"Ерланқызы",
      u"Өмірұлы", u"Асқарқызы", u"Тоқтарұлы", u"Мұратқызы", u"Дәуренұлы"},
     {u"Әбіл", u"Сәрсен", u"Қасым", u"Нұрпейіс", u"Ғабдул", u"Өтеген", u"Ұзақ", u"Үсен", u"Жұмабай", u"Тоқа",
      u"Ізбасар", u"Шәкен"},
     {u"ов", u"ова", u"ев", u"ева", u"ұлы", u"қызы", u"ин", u"ина"},
     {u"Инженер", u"Бас есепші", u"Есепші", u"Менеджер", u"Жүргізуші", u"Хатшы", u"Заңгер", u"Талдаушы",
      u"Бөлім басшысы", u"Экономист", u"Оператор", u"Маман"},
     {u"Бухгалтерия", u"Кадр бөлімі", u"Ақпараттық технологиялар", u"Заң бөлімі", u"Логистика", u"Сату бөлімі",
      u"Сатып алу", u"Қауіпсіздік", u"Жоспарлау", u"Мұрағат", u"Қабылдау", u"Шаруашылық бөлімі"}},
    {{u"Александр", u"Ёлка", u"Мария", u"Сергей", u"Елена", u"Дмитрий", u"Ольга", u"Андрей", u"Татьяна",
      u"Алексей", u"Наталья", u"Юлия"},
     {u"Александрович", u"Сергеевна", u"Иванович", u"Петровна", u"Дмитриевич", u"Андреевна", u"Фёдорович",
      u"Алексеевна", u"Николаевич", u"Юрьевна", u"Олегович", u"Артёмовна"},
     {u"Иван", u"Смирн", u"Кузнец", u"Поп", u"Васил", u"Петр", u"Сокол", u"Михайл", u"Новик", u"Фёдор", u"Ёлк",
      u"Щербак"},
     {u"ов", u"ова", u"ин", u"ина", u"ский", u"ская", u"енко", u"ук"},
     {u"Инженер", u"Ведущий инженер", u"Бухгалтер", u"Главный бухгалтер", u"Менеджер", u"Водитель",
      u"Секретарь", u"Юрист", u"Аналитик", u"Начальник отдела", u"Экономист", u"Оператор"},
     {u"Бухгалтерия", u"Отдел кадров", u"Отдел информационных технологий", u"Юридический отдел", u"Логистика",
      u"Отдел продаж", u"Отдел закупок", u"Служба безопасности", u"Планово-экономический отдел", u"Архив",
      u"Приёмная", u"Хозяйственный отдел"}},
    {{u"Олександр", u"Марія", u"Ґлорія", u"Іван", u"Їжена", u"Євген", u"Оксана", u"Андрій", u"Тетяна",
      u"Юрій", u"Наталія", u"Богдан"},
     {u"Олександрович", u"Іванівна", u"Петрович", u"Андріївна", u"Юрійович", u"Богданівна", u"Євгенович",
      u"Миколаївна", u"Григорович", u"Василівна", u"Ігорович", u"Олегівна"},
     {u"Шевч", u"Ковал", u"Бондар", u"Ткач", u"Кравч", u"Ґудз", u"Іван", u"Їжак", u"Єрмол", u"Мельн", u"Олій",
      u"Гнат"},
     {u"енко", u"ук", u"юк", u"ишин", u"ович", u"ський", u"ська", u"ів"},
     {u"Інженер", u"Провідний інженер", u"Бухгалтер", u"Головний бухгалтер", u"Менеджер", u"Водій",
      u"Секретар", u"Юрист", u"Аналітик", u"Начальник відділу", u"Економіст", u"Оператор"},
     {u"Бухгалтерія", u"Відділ кадрів", u"Відділ інформаційних технологій", u"Юридичний відділ", u"Логістика",
      u"Відділ продажу", u"Відділ закупівель", u"Служба безпеки", u"Планово-економічний відділ", u"Архів",
      u"Приймальня", u"Господарчий відділ"}},
};

// A template because Names and Endings are arrays of different length. Each call takes exactly one
// number from aRandom, so an added or removed call changes the records generated after it.
template <typename List>
QString pick(const List& aNames, std::mt19937& aRandom)
{
    return QString::fromUtf16(aNames[aRandom() % aNames.size()]);
}

// Stem, a second stem in lower case, an ending: "Ковалгнатенко".
QString lastName(const Language& aLanguage, std::mt19937& aRandom)
{
    // At most 12 × 12 × 8 = 1152 last names per language, 4608 in all. With 100 000 records each
    // is shared by about 21 people on average, so the sorts often have to go on to the first name
    // and the columns after it.
    return pick(aLanguage.LastStems, aRandom) + pick(aLanguage.LastStems, aRandom).toLower() +
           pick(aLanguage.LastEndings, aRandom);
}

// Used to create the databases and again to reopen them in BM_Open and BM_OpenAndQuery, so all of
// them must take it from here.
const QString kPassword = QStringLiteral("benchmark-password-0123456789");

// One directory database per size, built on first use and kept for the run.
struct Directory {
    // Members are destroyed in reverse order, so Module is gone before this destructor removes the
    // folder with the database file in it.
    QTemporaryDir Folder;
    QString Path;
    qv::TmDatamodule Module;
};

// The library may call a benchmark function several times while it looks for an iteration count,
// so the records are kept between calls. Callers fetch the module before their timed loop, which
// keeps the building out of the figures. All benchmarks of one size share the module and have to
// leave it open for the next one.
qv::TmDatamodule& directory(int aRecords)
{
    static std::map<int, std::unique_ptr<Directory>> built;
    // A new size gets a null pointer here, which is filled through the reference below. The
    // Directory itself lives on the heap, so references handed out earlier stay valid when another
    // size is added.
    auto& entry = built[aRecords];
    if (entry)
        return entry->Module;
    entry = std::make_unique<Directory>();
    entry->Path = entry->Folder.filePath(QStringLiteral("quorvista.d"));
    qv::TmDatamodule& module = entry->Module;
    if (!module.createDatabase(entry->Path, kPassword, {QStringLiteral("benchmark012"), QStringLiteral("https://quorvista.test"),
                                                  QStringLiteral("1.0.0.0")}))
        std::abort();
    // Seeded by size, 20250229 for 10 000 records and 20340229 for 100 000: repeated runs measure
    // the same data, and the small directory is not simply the start of the large one.
    std::mt19937 random(20240229u + unsigned(aRecords));
    // One transaction around all the inserts; otherwise SQLite would commit every record
    // separately, which is far slower.
    qv::TDbTransaction transaction(module.connection());
    // Prepared once and bound anew for each record, so the statement is not parsed again for every
    // person.
    auto insert = module.connection().prepare(QString::fromLatin1(qv::sql::kInsertPerson));
    for (int pin = 1; pin <= aRecords; ++pin) {
        // Drawn once per person, so that all name, position and division texts of a record come
        // from the same language.
        const Language& language = kLanguages[random() % std::size(kLanguages)];
        // Years run from 2000 to 2023, and days stop at 28 so that every month gives a valid date.
        // Remainders 7, 3 and 5 give "2007-04-06": month and day have 1 added, and each part is
        // padded to two digits.
        const QString hired = QStringLiteral("20%1-%2-%3").arg(random() % 24, 2, 10, QLatin1Char('0'))
                                  .arg(random() % 12 + 1, 2, 10, QLatin1Char('0')).arg(random() % 28 + 1, 2, 10, QLatin1Char('0'));
        // 55 to 94 always has two digits, so the year needs no padding: 1955 to 1994.
        const QString born = QStringLiteral("19%1-%2-%3").arg(random() % 40 + 55)
                                 .arg(random() % 12 + 1, 2, 10, QLatin1Char('0')).arg(random() % 28 + 1, 2, 10, QLatin1Char('0'));
        // 1000000 plus at most 8999999 always gives seven digits.
        const QString phone = QStringLiteral("+7 727 %1").arg(random() % 9000000 + 1000000);
        // A braced list is evaluated from left to right, so moving an entry that calls pick or
        // lastName changes which draws feed which field. The pin makes pc and em different in
        // every record, while pw and ph are fixed texts, so filling the directory costs no
        // password hashing.
        const qv::TDbParams params{
            {QStringLiteral("fn"), pick(language.First, random)},   {QStringLiteral("mn"), pick(language.Middle, random)},
            {QStringLiteral("ln"), lastName(language, random)},    {QStringLiteral("pn"), pick(language.Position, random)},
            {QStringLiteral("fw"), phone},                          {QStringLiteral("sw"), qv::TDbValue::null()},
            {QStringLiteral("fx"), qv::TDbValue::null()},           {QStringLiteral("fm"), phone},
            {QStringLiteral("sm"), qv::TDbValue::null()},           {QStringLiteral("em"), QStringLiteral("person%1@quorvista.test").arg(pin)},
            {QStringLiteral("sn"), pick(language.Division, random)}, {QStringLiteral("lc"), QStringLiteral("Main office")},
            {QStringLiteral("hd"), hired},                          {QStringLiteral("bd"), born},
            {QStringLiteral("ss"), qv::TDbValue::null()},           {QStringLiteral("pc"), pin},
            {QStringLiteral("pw"), QStringLiteral("masked-password")}, {QStringLiteral("ph"), QStringLiteral("$2y$12$hash")},
            {QStringLiteral("pa"), 1709210096},                     {QStringLiteral("ty"), 1},
            {QStringLiteral("tc"), 1709210096},                     {QStringLiteral("tu"), 1709210096}};
        if (!insert.Value.bind(params) || !insert.Value.run())
            std::abort();
    }
    // The records must be committed, since the open benchmarks close this database and read it
    // again from its file.
    if (!transaction.commit())
        std::abort();
    // One locale orders the names of all four languages. BM_LocaleOrderFirst sets the same one
    // again.
    module.connection().setSortLocale(QStringLiteral("ru_RU"));
    return module;
}

// Keep the columns and their order equal to kLocaleColumns, or lsort and lsort_engine no longer
// measure the same sort.
const QString kLocaleOrder = QStringLiteral(
    "SELECT * FROM u ORDER BY LSORT(ln), LSORT(fn), LSORT(mn), LSORT(pn), LSORT(sn)");
const QStringList kLocaleColumns{QStringLiteral("ln"), QStringLiteral("fn"), QStringLiteral("mn"),
                                 QStringLiteral("pn"), QStringLiteral("sn")};
// The same five columns without LSORT, so that the gap to kLocaleOrder shows what the locale order
// costs inside the engine.
const QString kPlainOrder = QStringLiteral("SELECT * FROM u ORDER BY ln, fn, mn, pn, sn");
// Also the statement behind runLocaleOrder, which sorts the rows itself; an ORDER BY here would
// make it pay for two sorts.
const QString kNoOrder = QStringLiteral("SELECT * FROM u");

// Shared by the three benchmarks whose order, if any, is left to the engine; they differ in their
// SQL alone.
void runCatalogueQuery(benchmark::State& aState, const QString& aSql)
{
    qv::TmDatamodule& module = directory(int(aState.range(0)));
    // One untimed run first: a single timed run of the large directory
    // would otherwise measure the memory's first touch.
    module.loadRecords(aSql);
    for (auto _ : aState) {
        const qv::TDbStatus status = module.loadRecords(aSql);
        // The row count is checked as well, so that a query returning too few rows cannot pass for
        // a fast one. A run marked by SkipWithError is also left out of the summary by
        // FastestRunReporter.
        if (!status || module.records().rowCount() != aState.range(0))
            aState.SkipWithError(status.Message.toUtf8().constData());
    }
}

// As the catalogue runs it: the rows of u sorted beside the engine.
qv::TDbStatus runLocaleOrder(qv::TmDatamodule& aModule)
{
    // Fills the same record set as loadRecords does, so the row count can be checked in the same
    // way for both.
    return aModule.connection().queryInLocaleOrder(aModule.records(), kNoOrder, kLocaleColumns, false);
}

void BM_LocaleOrder(benchmark::State& aState)
{
    qv::TmDatamodule& module = directory(int(aState.range(0)));
    // Untimed, so that LSORT has already met every value when the timed runs start;
    // BM_LocaleOrderFirst measures the opposite case. Its status is not needed, as each timed run
    // checks its own.
    runLocaleOrder(module);
    for (auto _ : aState) {
        const qv::TDbStatus status = runLocaleOrder(module);
        if (!status || module.records().rowCount() != aState.range(0))
            aState.SkipWithError(status.Message.toUtf8().constData());
    }
}
void BM_EngineLocaleOrder(benchmark::State& aState) { runCatalogueQuery(aState, kLocaleOrder); }
void BM_PlainOrder(benchmark::State& aState) { runCatalogueQuery(aState, kPlainOrder); }
void BM_NoOrder(benchmark::State& aState) { runCatalogueQuery(aState, kNoOrder); }

// The first query after opening: LSORT has not seen any value yet.
void BM_LocaleOrderFirst(benchmark::State& aState)
{
    qv::TmDatamodule& module = directory(int(aState.range(0)));
    for (auto _ : aState) {
        aState.PauseTiming();
        // Stands in for a fresh opening while the database stays open. The timer is paused around
        // it, so the figure holds the query alone.
        module.connection().setSortLocale(QStringLiteral("ru_RU"));
        aState.ResumeTiming();
        if (!runLocaleOrder(module))
            aState.SkipWithError("query failed");
    }
}

void BM_Open(benchmark::State& aState)
{
    qv::TmDatamodule& module = directory(int(aState.range(0)));
    // Copied before the loop, while the database is open, because every iteration starts by
    // closing it.
    const QString path = module.connection().path();
    for (auto _ : aState) {
        // Closing is inside the timed part. Each iteration ends with the database open again, as
        // the next iteration and the later benchmarks need it.
        module.close();
        if (!module.openDatabase(path, kPassword))
            aState.SkipWithError("open failed");
    }
}

// Opening and then reading every row, as an unlock does.
void BM_OpenAndQuery(benchmark::State& aState)
{
    qv::TmDatamodule& module = directory(int(aState.range(0)));
    const QString path = module.connection().path();
    for (auto _ : aState) {
        module.close();
        // The query runs only if the opening succeeded, and both count towards the one figure.
        if (!module.openDatabase(path, kPassword) || !runLocaleOrder(module))
            aState.SkipWithError("open or query failed");
    }
}

// Keeps the fastest repetition of each benchmark (other work on the machine
// only ever slows a run down) for the summary.
class FastestRunReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& aRuns) override
    {
        for (const Run& run : aRuns) {
            // With repetitions the library also reports aggregates such as mean and standard
            // deviation. A standard deviation is usually far below any real time and would win as
            // the fastest run, so only real iteration runs count.
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            constexpr double kNone = std::numeric_limits<double>::max();
            // The key is the registered name with its argument, as in
            // "catalogue_query/lsort/10000". Both times start at the largest double, so the first
            // run always replaces them.
            auto [it, inserted] = FFastest.try_emplace(run.benchmark_name(), kNone, kNone);
            // The two minima are kept apart and may come from different repetitions. The adjusted
            // times are per iteration in the benchmark's own unit, which is milliseconds only
            // because every registration below asks for it.
            it->second.first = std::min(it->second.first, run.GetAdjustedRealTime());
            it->second.second = std::min(it->second.second, run.GetAdjustedCPUTime());
        }
        // The base class prints the usual table; without this call only the summary would appear.
        ConsoleReporter::ReportRuns(aRuns);
    }
    // Wall time and processor time in milliseconds; 0 when the run is missing.
    std::pair<double, double> fastest(const std::string& aName) const
    {
        const auto it = FFastest.find(aName);
        return it == FFastest.end() ? std::pair(0.0, 0.0) : it->second;
    }

private:
    // By full benchmark name: wall time first, processor time second.
    std::map<std::string, std::pair<double, double>> FFastest;
};

} // namespace

// main looks up most of these names as text. A renamed benchmark, or one given an option that the
// library adds to its name, such as MinTime, would read as 0 in the summary.
BENCHMARK(BM_LocaleOrder)->Name("catalogue_query/lsort")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocaleOrderFirst)->Name("catalogue_query/lsort_first")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOrder)->Name("catalogue_query/plain")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoOrder)->Name("catalogue_query/unordered")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineLocaleOrder)->Name("catalogue_query/lsort_engine")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Name("open_with_check")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndQuery)->Name("open_and_query")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Written out instead of BENCHMARK_MAIN because the summary needs its own reporter, whose figures
// are read after all the runs.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the library's own flags, so whatever remains is a mistake and ends
    // the program before any directory is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FastestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Both clocks: on a shared machine the wall time carries the others'
    // load, the processor time does not.
    const auto both = [&](const std::string& aName) {
        const auto [wall, cpu] = reporter.fastest(aName);
        char text[64];
        std::snprintf(text, sizeof text, "%.1f wall / %.1f cpu", wall, cpu);
        return std::string(text);
    };
    std::fflush(stderr);
    std::printf("\nfastest run of each, ms (goal; anchors from this run)\n");
    // The sizes are text because they complete the benchmark names; they must match the Arg values
    // above.
    for (const char* size : {"10000", "100000"}) {
        const std::string open = std::string("open_with_check/") + size;
        // A benchmark that was filtered out or failed gives 0, and its line is dropped. An anchor
        // missing on its own is still printed, as "0.0 wall / 0.0 cpu".
        if (reporter.fastest(open).first <= 0)
            continue;
        // The strings behind these c_str() calls are temporaries that live until the end of the
        // whole printf statement, so the pointers must not be stored beforehand.
        std::printf("open with its check, %6s records: %s  (goal %s; anchor, the unordered catalogue query: %s; "
                    "open and LSORT query together: %s)\n",
                    size, both(open).c_str(), std::string(size) == "10000" ? "<= 20" : "<= 100",
                    both(std::string("catalogue_query/unordered/") + size).c_str(),
                    both(std::string("open_and_query/") + size).c_str());
    }
    if (reporter.fastest("catalogue_query/lsort/100000").first > 0)
        std::printf("catalogue query by LSORT, 100000 records: %s  (goal <= 150; anchors: the engine's LSORT order "
                    "%s, plain order %s, unordered %s)\n",
                    both("catalogue_query/lsort/100000").c_str(), both("catalogue_query/lsort_engine/100000").c_str(),
                    both("catalogue_query/plain/100000").c_str(), both("catalogue_query/unordered/100000").c_str());
    // The goals are printed for a reader to compare; missing one does not change the exit code.
    return 0;
}
