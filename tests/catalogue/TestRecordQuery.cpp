/*
 * Tests the SQL text built from a catalogue view and the rows a catalogue list keeps after running
 * it. The first test needs no database and compares strings. The others start from five people in
 * table u, published by the fixture, then pass a view and a search to setQuery and read the result
 * from the module's records, not from the list. Several of them change the table, the schema or
 * the sort locale between two calls, so the order of steps inside a test matters.
 */
#include "CatalogueFixture.h"
#include "catalogue/CatalogueList.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Users get the filter on ty, which leaves out records with ty 0. The operator's statement has no
// WHERE at all.
const QString kUsers = QStringLiteral("SELECT * FROM u WHERE ty IN (1, 2)");
const QString kUsersOrdered = QStringLiteral("SELECT * FROM u WHERE ty IN (1, 2) ORDER BY ");
const QString kAll = QStringLiteral("SELECT * FROM u");

class CatalogueListTest : public CatalogueDatabase {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the records below are added to what it prepares.
        CatalogueDatabase::SetUp();
        // The number after the three names becomes pc, which the tests use to tell rows apart.
        // Where a second number follows it is ty: 0 makes Bob blocked, 2 makes Olga the operator.
        add({QStringLiteral("Anna"), QStringLiteral("Maria"), QStringLiteral("Smith"), 1});
        add(TPerson(QStringLiteral("Joanne"), {}, QStringLiteral("Smith"), 2)
                .with(&TPerson::Position, QStringLiteral("Accountant")));
        add({QStringLiteral("Bob"), {}, QStringLiteral("Blocked"), 3, 0});
        add(TPerson(QStringLiteral("Olga"), {}, QStringLiteral("Operator"), 4, 2)
                .with(&TPerson::Position, QStringLiteral("Head of division")));
        // Differs from the first record's name only by case, so the order of the two shows how
        // case is sorted.
        add({QStringLiteral("anna"), {}, QStringLiteral("van der Berg"), 5});
        publish();
    }

    // Reads one field of the rows the module holds now, in their kept order. It runs no statement,
    // so it also works after the module is closed.
    QStringList column(const char* aName) const
    {
        QStringList values;
        const TRecordSet& records = const_cast<TmDatamodule&>(FModule).records();
        for (int row = 0; row < records.rowCount(); ++row)
            values.append(records.text(row, QString::fromLatin1(aName)));
        return values;
    }
    // What the statement gives when run directly.
    QStringList direct(const TCatalogueView& aView, const char* aName)
    {
        // Only the view goes into this statement, not the search text, so the result can be
        // compared with the kept rows only when the search is empty.
        const TRecordSet rows = query(recordQuery(aView));
        QStringList values;
        for (int row = 0; row < rows.rowCount(); ++row)
            values.append(rows.text(row, QString::fromLatin1(aName)));
        return values;
    }
};

} // namespace

TEST(RecordQuery, StatementPerRoleAndFieldList)
{
    // Field 101 expands to the three name columns, and the last list gives their order by index: 0
    // is fn, 1 is mn, 2 is ln, so {2, 0, 1} sorts by ln, fn, mn. An operator's sort ends with pc,
    // but an empty field list gives no ORDER BY for either role.
    const struct {
        TCatalogueView view;
        QString sql;
    } cases[] = {
        {viewOf({}), kUsers},
        {viewOf({}, true), kAll},
        {viewOf({101}), kUsersOrdered + "LSORT(fn), LSORT(mn), LSORT(ln)"},
        {viewOf({101}, true), kAll + " ORDER BY LSORT(fn), LSORT(mn), LSORT(ln), LSORT(pc)"},
        {viewOf({101}, false, 0, {2, 0, 1}), kUsersOrdered + "LSORT(ln), LSORT(fn), LSORT(mn)"},
        {viewOf({101, 102, 107, 105, 103}),
         kUsersOrdered
             + "LSORT(fn), LSORT(mn), LSORT(ln), LSORT(pn), LSORT(sn), LSORT(fm), LSORT(sm), "
               "LSORT(fw), LSORT(sw)"},
        {viewOf({112, 111, 110, 109, 108, 106, 104}, false, 1),
         kUsersOrdered
             + "LSORT(tu) DESC, LSORT(ss) DESC, LSORT(bd) DESC, LSORT(hd) DESC, LSORT(lc) DESC, "
               "LSORT(em) DESC, LSORT(fx) DESC"},
        {viewOf({102, 101}, true, 1, {1, 2, 0}),
         kAll + " ORDER BY LSORT(pn) DESC, LSORT(mn) DESC, LSORT(ln) DESC, LSORT(fn) DESC, LSORT(pc) DESC"},
        // Only "1" is descending.
        {viewOf({102}, false, 7), kUsersOrdered + "LSORT(pn)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordQuery(c.view), c.sql);
}

TEST_F(CatalogueListTest, UsersNeverSeeBlockedRecordsTheOperatorSeesAll)
{
    TCatalogueList list(FModule, testLocale());
    // "!" asks for blocked records and "*" for the operator, with surrounding spaces ignored. A
    // user who enters "!" gets an empty list, not an error. Bob, pin 3, appears only in the
    // operator's rows.
    const struct {
        bool isOperator;
        QString search;
        QStringList pins;
    } cases[] = {
        // Lower case sorts just before the same name in upper case.
        {false, {}, {"5", "1", "2", "4"}},
        {true, {}, {"5", "1", "3", "2", "4"}},
        {false, "!", {}},
        {true, "!", {"3"}},
        {true, " ! ", {"3"}},
        {false, "*", {"4"}},
        {true, "*", {"4"}},
        {false, "bob", {}},
        {true, "bob", {"3"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(list.setQuery(viewOf({101}, c.isOperator), {c.search}).ok());
        EXPECT_EQ(column("pc"), c.pins) << c.isOperator << " '" << c.search.toStdString() << "'";
        EXPECT_EQ(list.count(), c.pins.size());
    }
}

TEST_F(CatalogueListTest, KeptRowsAlwaysEqualTheStatement)
{
    TCatalogueList list(FModule, testLocale());
    const TCatalogueView byName = viewOf({101, 102});
    ASSERT_TRUE(list.setQuery(byName, {}).ok());
    EXPECT_EQ(column("pc"), direct(byName, "pc"));

    // A write through the connection, a change of sort, a change of the
    // schema and a new sort locale each must show at once.
    exec(QStringLiteral("UPDATE u SET fn = 'Zoe' WHERE pc = 1"));
    // The view and search are the same as in the call before, so rows reused merely because the
    // request is equal would still show the old name.
    ASSERT_TRUE(list.setQuery(byName, {}).ok());
    EXPECT_EQ(column("fn"), direct(byName, "fn"));
    EXPECT_EQ(column("fn").last(), QStringLiteral("Zoe"));

    const TCatalogueView descending = viewOf({101, 102}, false, 1);
    ASSERT_TRUE(list.setQuery(descending, {}).ok());
    EXPECT_EQ(column("pc"), direct(descending, "pc"));

    // The batch leaves u without its earlier rows, which is why pin 9 is the only one expected
    // afterwards.
    ASSERT_TRUE(db().execBatch(sql::recordsTableBatch('u')).ok());
    add({QStringLiteral("Kim"), {}, QStringLiteral("Lee"), 9});
    ASSERT_TRUE(list.setQuery(descending, {}).ok());
    EXPECT_EQ(column("pc"), QStringList{"9"});

    // Another connection writes to the same file.
    {
        TDbConnection other;
        ASSERT_TRUE(other.open(FPath, kPassword).ok());
        ASSERT_TRUE(other.exec(QStringLiteral("UPDATE u SET ln = 'Young' WHERE pc = 9")).ok());
    }
    // This connection has written nothing since its last call, so the change must be noticed from
    // the file itself.
    ASSERT_TRUE(list.setQuery(descending, {}).ok());
    EXPECT_EQ(column("ln"), QStringList{"Young"});
}

TEST_F(CatalogueListTest, SortFollowsTheLocaleOrder)
{
    exec(QStringLiteral("DELETE FROM u"));
    for (const auto& [name, pin] : std::initializer_list<std::pair<const char16_t*, int>>{
             {u"Ёлкин", 1}, {u"Яковлев", 2}, {u"ежов", 3}, {u"Жуков", 4}, {u"Ершов", 5}})
        add({QStringLiteral("Иван"), {}, QString::fromUtf16(name), pin});
    TCatalogueList list(FModule, testLocale());
    // The locale is set after the list is built but before its first query, so the order must come
    // from the connection at the time of the query.
    ASSERT_TRUE(db().setSortLocale(QStringLiteral("ru_RU")).ok());
    const TCatalogueView view = viewOf({101}, false, 0, {2, 0, 1});
    ASSERT_TRUE(list.setQuery(view, {}).ok());
    // Ё sorts with Е, and case counts only after the letters: ж, л, р decide the first three
    // names. Plain code point order would put Ёлкин first and the lower-case ежов last.
    EXPECT_EQ(column("ln"), (QStringList{u"ежов"_qs, u"Ёлкин"_qs, u"Ершов"_qs, u"Жуков"_qs, u"Яковлев"_qs}));
    ASSERT_TRUE(list.setQuery(viewOf({101}, false, 1, {2, 0, 1}), {}).ok());
    EXPECT_EQ(column("ln").first(), u"Яковлев"_qs);
}

TEST_F(CatalogueListTest, FailingStatementKeepsThePreviousList)
{
    // The view shows the changes, so the snapshot table is read with the rows.
    const TCatalogueView changes = viewOf({101, 112});
    TCatalogueList list(FModule, testLocale());
    ASSERT_TRUE(list.setQuery(changes, {}).ok());
    const QStringList before = column("pc");
    // Five people less the blocked one.
    ASSERT_EQ(before.size(), 4);

    exec(QStringLiteral("DROP TABLE x"));
    // The search would narrow the four rows if any part of the failed call took effect.
    const TDbStatus status = list.setQuery(changes, {QStringLiteral("anna")});
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.Message.isEmpty());
    EXPECT_EQ(column("pc"), before);

    // With the module closed no statement can run, yet the rows read earlier must stay readable.
    FModule.close();
    EXPECT_FALSE(list.setQuery(viewOf({102}), {}).ok());
    EXPECT_EQ(column("pc"), before);
}

TEST_F(CatalogueListTest, SearchTextNeverReachesTheStatement)
{
    TCatalogueList list(FModule, testLocale());
    // The last two are wildcards in an SQL LIKE and would match everybody there. Here they are
    // ordinary characters that no record contains, so the count is 0.
    for (const QString& search : {QStringLiteral("'; DROP TABLE u; --"), QStringLiteral("\" OR 1=1 --"),
                                  QStringLiteral("%"), QStringLiteral("_")}) {
        ASSERT_TRUE(list.setQuery(viewOf({101}), {search}).ok()) << search.toStdString();
        EXPECT_EQ(list.count(), 0) << search.toStdString();
        EXPECT_EQ(list.lastQuery(), kUsersOrdered + "LSORT(fn), LSORT(mn), LSORT(ln)");
    }
    // Counts the table itself, so the blocked record is included.
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM u")).rowCount(), 5);
}
