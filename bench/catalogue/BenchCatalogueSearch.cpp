// A search keystroke in the catalogue: the list refiltered for the new text
// (the record query's sorted rows kept, the shown fields searched, the
// matching rows copied into the list set) on encrypted directories of 10 000
// and 100 000 sample people, beside SQLite's own LIKE scan of the same
// records over the same columns, its rows copied the same way. Typing runs
// through the prefixes of names and words so that hit counts vary as they
// do for a user; the figure per keystroke is printed for both. Also: the first search after the directory changed (the
// statement, the searched texts and the filter), and clearing the search.
#include "catalogue/CatalogueList.h"
#include "catalogue/SampleDirectory.h"
#include "database/Statements.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("benchmark-password-0123456789");

struct Directory {
    QTemporaryDir Folder;
    qv::TmDatamodule Module;
};

qv::TmDatamodule& directory(int aPeople)
{
    static std::map<int, std::unique_ptr<Directory>> built;
    auto& entry = built[aPeople];
    if (entry)
        return entry->Module;
    entry = std::make_unique<Directory>();
    qv::TSampleOptions options;
    options.People = aPeople;
    options.Language = QStringLiteral("ru");
    options.Today = QDate(2024, 2, 29);
    const QString website = qv::sampleWebsite(options.Language);
    if (!entry->Module.createDatabase(entry->Folder.filePath(QStringLiteral("quorvista.d")), kPassword,
                                      {QStringLiteral("benchmark012"), website, QStringLiteral("1.0.0.0")}) ||
        !qv::writeSampleDirectory(entry->Module, qv::samplePeople(options), options, website) ||
        !entry->Module.connection().setSortLocale(QStringLiteral("ru_RU")))
        std::abort();
    return entry->Module;
}

// The user's default fields: Employee, Position, Division, Mobile, Work phone.
qv::TCatalogueView userView()
{
    qv::TCatalogueView view;
    view.Positions = qv::TFieldPositions::initial();
    for (qv::TFieldPositions::TField& f : view.Positions.Fields)
        f.Shown = qv::TFieldPositions::defaultShownItems(false, 0).contains(f.Item);
    return view;
}

// What a user types, one keystroke at a time.
const QStringList& keystrokes()
{
    static const QStringList typed = [] {
        QStringList all;
        for (const QString& word : {QStringLiteral("Иванова"), QStringLiteral("инженер"), QStringLiteral("алексей с"),
                                    QStringLiteral("отдел продаж"), QStringLiteral("0")})
            for (qsizetype i = 1; i <= word.size(); ++i)
                all.append(word.left(i));
        return all;
    }();
    return typed;
}

// Each iteration types the whole sequence; the figure to read is the time
// per keystroke.
void reportPerKeystroke(benchmark::State& aState, qint64 aRows)
{
    const double strokes = double(keystrokes().size()) * double(aState.iterations());
    aState.counters["per_keystroke"] =
        benchmark::Counter(double(keystrokes().size()), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    aState.counters["rows"] = double(aRows) / strokes;
}

void BM_Keystroke(benchmark::State& aState)
{
    qv::TmDatamodule& module = directory(int(aState.range(0)));
    qv::TCatalogueList list(module);
    const qv::TCatalogueView view = userView();
    if (!list.setQuery(view, {QStringLiteral("и")}))
        aState.SkipWithError("query failed");
    qint64 rows = 0;
    for (auto _ : aState) {
        for (const QString& text : keystrokes()) {
            if (!list.setQuery(view, {text}))
                aState.SkipWithError("query failed");
            rows += list.count();
        }
    }
    reportPerKeystroke(aState, rows);
}

// The same records over the same columns, filtered by SQLite: LIKE '%word%'
// for each word (case-insensitive for ASCII only, which flatters it).
void BM_SqliteLike(benchmark::State& aState)
{
    qv::TmDatamodule& module = directory(int(aState.range(0)));
    const QString haystack = QStringLiteral(
        "(fn || ' ' || IFNULL(mn || ' ', '') || ln || '§' || pn || '§' || IFNULL(fw, '') || '§' || "
        "IFNULL(sw, '') || '§' || IFNULL(fm, '') || '§' || IFNULL(sm, '') || '§' || sn)");
    QStringList statements;
    for (int words = 1; words <= 2; ++words) {
        QString sql = QStringLiteral("SELECT * FROM u WHERE ty IN (1, 2)");
        for (int w = 0; w < words; ++w)
            sql += QStringLiteral(" AND ") + haystack + QStringLiteral(" LIKE :w%1").arg(w);
        statements.append(sql);
    }
    qv::TRecordSet rows;
    qint64 found = 0;
    for (auto _ : aState) {
        for (const QString& text : keystrokes()) {
            const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
            qv::TDbParams params;
            for (qsizetype w = 0; w < words.size(); ++w)
                params.insert(QStringLiteral("w%1").arg(w), QStringLiteral("%") + words.at(w) + QStringLiteral("%"));
            if (!module.connection().queryInto(rows, statements.at(words.size() - 1), params))
                aState.SkipWithError("LIKE scan failed");
            found += rows.rowCount();
        }
    }
    reportPerKeystroke(aState, found);
}

// The first search after the directory changed: statement, searched texts, filter.
void BM_FirstSearch(benchmark::State& aState)
{
    qv::TmDatamodule& module = directory(int(aState.range(0)));
    const qv::TCatalogueView view = userView();
    for (auto _ : aState) {
        qv::TCatalogueList list(module);
        if (!list.setQuery(view, {QStringLiteral("иван")}))
            aState.SkipWithError("query failed");
    }
}

// The same without a search: the statement and the copy alone.
void BM_QueryOnly(benchmark::State& aState)
{
    qv::TmDatamodule& module = directory(int(aState.range(0)));
    const qv::TCatalogueView view = userView();
    for (auto _ : aState) {
        qv::TCatalogueList list(module);
        if (!list.setQuery(view, {}))
            aState.SkipWithError("query failed");
    }
}

// Clearing the search box: every record back in the list.
void BM_ClearSearch(benchmark::State& aState)
{
    qv::TmDatamodule& module = directory(int(aState.range(0)));
    qv::TCatalogueList list(module);
    const qv::TCatalogueView view = userView();
    if (!list.setQuery(view, {}))
        aState.SkipWithError("query failed");
    for (auto _ : aState)
        if (!list.setQuery(view, {}))
            aState.SkipWithError("query failed");
}

} // namespace

BENCHMARK(BM_Keystroke)->Name("search/keystroke")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteLike)->Name("search/sqlite_like_scan")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSearch)->Name("search/first_after_change")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOnly)->Name("search/query_without_search")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearSearch)->Name("search/cleared")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
