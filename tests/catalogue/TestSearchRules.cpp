/*
 * Checks text search over a catalogue of people at three levels: cleaning and counting the typed
 * words, building the one string per record that is searched, and choosing the records that a view
 * and a search find. The view counts as much as the typed text, because it says which fields are
 * shown and whether the operator is looking. Most cases go through found(), which runs a query on
 * a new list and reads the first names back from the records of FModule. The last test keeps one
 * list over many queries instead.
 */
#include "CatalogueFixture.h"
#include "catalogue/CatalogueList.h"
#include "catalogue/SearchRules.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Anna and Joanne share a last name, and Bob and Olga carry the last values 0 and 2 that the
// searches "!" and "*" ask for. The PINs 1 to 6 follow the order of adding.
class SearchTest : public CatalogueDatabase {
protected:
    void SetUp() override
    {
        CatalogueDatabase::SetUp();
        add(TPerson(QStringLiteral("Anna"), QStringLiteral("Maria"), QStringLiteral("Smith"), 1)
                .with(&TPerson::Position, QStringLiteral("Senior engineer"))
                .with(&TPerson::Mobile, QStringLiteral("+7 701 555 12 34"))
                .with(&TPerson::Born, QStringLiteral("1984-02-29")));
        // "Joanne" holds "ann" in small letters, so "ann smith" finds her and Anna, while a
        // case-sensitive "Ann Smith" finds Anna alone.
        add(TPerson(QStringLiteral("Joanne"), {}, QStringLiteral("Smith"), 2)
                .with(&TPerson::Position, QStringLiteral("Chief accountant"))
                .with(&TPerson::Division, QStringLiteral("Accounting")));
        add(TPerson(QStringLiteral("Pieter"), {}, QStringLiteral("van der Berg"), 3)
                .with(&TPerson::Email, QStringLiteral("p.berg@example.org")));
        add(TPerson(QStringLiteral("Ivan"), {}, QStringLiteral("Vanderbilt"), 4)
                .with(&TPerson::Status, QStringLiteral("On leave")));
        add({QStringLiteral("Bob"), {}, QStringLiteral("Blocked"), 5, 0});
        add({QStringLiteral("Olga"), {}, QStringLiteral("Operator"), 6, 2});
        publish();
    }

    QStringList found(const TCatalogueView& aView, const TSearch& aSearch)
    {
        // Each call builds its own list, so no case depends on what an earlier query left in one.
        // The rows land in FModule.records(), where the names are read.
        TCatalogueList list(FModule, testLocale());
        const TDbStatus status = list.setQuery(aView, aSearch);
        EXPECT_TRUE(status.ok()) << status.Message.toStdString();
        QStringList names;
        for (int row = 0; row < FModule.records().rowCount(); ++row)
            names.append(FModule.records().text(row, u"fn"));
        names.sort();
        return names;
    }
};

} // namespace

TEST(SearchBox, RemovesTheSeparatorAndCountsWords)
{
    // The "§" parts the fields of a searched string, so it is taken out of the typed text; the
    // blank between the words stays.
    EXPECT_EQ(searchBoxText(QStringLiteral("An§na §Smith§")), QStringLiteral("Anna Smith"));
    // Blanks, tabs and commas part words, and a run of them counts once. A hyphen or full stop
    // does not, so "van-der.berg" is 1, and separators alone give 0.
    const struct {
        QString text;
        int words;
    } cases[] = {{"", 0}, {" , \t", 0}, {"anna", 1}, {"  anna  ", 1}, {"anna smith", 2},
                 {"anna,smith", 2}, {"anna\tsmith, x", 3}, {"van-der.berg", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(searchWordCount(c.text), c.words) << c.text.toStdString();
}

TEST_F(SearchTest, HaystackHoldsShownFieldsInFixedOrder)
{
    const TRecordSet rows = query(QStringLiteral("SELECT * FROM u ORDER BY pc"));
    const TDisplayLocale locale = testLocale();
    // Display order does not matter; hidden fields are left out; a NULL
    // middle name is skipped, an empty second phone still gets its "§".
    EXPECT_EQ(recordHaystack(rows, 0, viewOf({110, 105, 101, 102}), locale),
              QStringLiteral("Anna Maria Smith§Senior engineer§+7 701 555 12 34§§29.02.1984"));
    // The operator's view adds the PIN at the end. The order {2, 0, 1} puts the last name before
    // the first and middle names; Joanne has no middle name, which gives "Smith Joanne" and "§2".
    EXPECT_EQ(recordHaystack(rows, 1, viewOf({101}, true, 0, {2, 0, 1}), locale), QStringLiteral("Smith Joanne§2"));
    // Without the name field the string starts with "§", since each later field brings its
    // separator in front.
    EXPECT_EQ(recordHaystack(rows, 2, viewOf({106, 112}), locale),
              QStringLiteral("§p.berg@example.org§29.02.2024 12:34:56"));
    EXPECT_EQ(recordHaystack(rows, 3, viewOf({}), locale), QString());
}

TEST_F(SearchTest, MatchingRules)
{
    const TCatalogueView names = viewOf({101, 102, 107});
    // Without the whole-word switch the typed words may stand anywhere in the string. With it the
    // text is one phrase that must lie between word borders: "maria smith" is found in "Anna Maria
    // Smith", but "anna smith" is not, because the middle name stands between.
    const struct {
        TCatalogueView view;
        TSearch search;
        QStringList found;
    } cases[] = {
        // Words anywhere, any case, any order.
        {names, {"ann smith"}, {"Anna", "Joanne"}},
        {names, {"SMITH ann"}, {"Anna", "Joanne"}},
        {names, {"ann smith", true}, {}},
        {names, {"Ann Smith", true}, {"Anna"}},
        {names, {"anna  smith"}, {"Anna"}},
        {names, {"  smith  "}, {"Anna", "Joanne"}},
        {names, {"smith§"}, {"Anna", "Joanne"}},
        // A word of one field never runs into the next one.
        {names, {"smithsenior"}, {}},
        {names, {"smith senior"}, {"Anna"}},
        // Whole words.
        {names, {"anna", false, true}, {"Anna"}},
        {names, {"van der", false, true}, {"Pieter"}},
        {names, {"van", false, true}, {"Pieter"}},
        {names, {"vander", false, true}, {}},
        {names, {"engineer", false, true}, {"Anna", "Ivan", "Olga", "Pieter"}},
        {names, {"senior engineer", false, true}, {"Anna"}},
        {names, {"Senior Engineer", true, true}, {}},
        {names, {"accountant", false, true}, {"Joanne"}},
        {names, {"account", false, true}, {}},
        {names, {"anna smith", false, true}, {}},
        {names, {"maria smith", false, true}, {"Anna"}},
        // The first field holding the phrase decides.
        {names, {"er b", false, true}, {}},
        // Special searches.
        {names, {"!"}, {}},
        {names, {"*"}, {"Olga"}},
        {viewOf({101}, true), {"!"}, {"Bob"}},
        {viewOf({101}, true), {"*"}, {"Olga"}},
        // Hidden fields are never searched.
        {viewOf({101}), {"engineer"}, {}},
        {viewOf({101}), {"accounting"}, {}},
        {viewOf({107}), {"accounting"}, {"Joanne"}},
        {viewOf({111}), {"leave"}, {"Ivan"}},
        // Dates in the form they are shown, not as stored.
        {viewOf({110}), {"29.02.1984"}, {"Anna"}},
        {viewOf({110}), {"1984-02-29"}, {}},
        {viewOf({110}), {"29.02.1984", false, true}, {"Anna"}},
        {viewOf({112}), {"12:34"}, {"Anna", "Ivan", "Joanne", "Olga", "Pieter"}},
        // The PIN only for the operator.
        {viewOf({101}, true), {"6", false, true}, {"Olga"}},
        {viewOf({101}), {"6", false, true}, {}},
        // E-mail: whole word splits at the full stop.
        {viewOf({106}), {"berg@example", false, true}, {"Pieter"}},
        {viewOf({106}), {"p.berg@example.org", false, true}, {"Pieter"}},
        {viewOf({105}), {"555", false, true}, {"Anna"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(c.view, c.search), c.found)
            << "'" << c.search.Text.toStdString() << "' case " << c.search.CaseSensitive << " words "
            << c.search.WholeWords;
}

TEST_F(SearchTest, KeystrokesReuseTheSortedRowsAndFollowChanges)
{
    TCatalogueList list(FModule, testLocale());
    const TCatalogueView view = viewOf({101, 102});
    for (const char* typed : {"s", "sm", "smi", "smit", "smith", "smith j"})
        ASSERT_TRUE(list.setQuery(view, {QString::fromLatin1(typed)}).ok());
    EXPECT_EQ(list.count(), 1);
    // The table is changed behind the list. The same text must now find Jane and Joanne, so an
    // unchanged query may not be answered from remembered rows alone.
    exec(QStringLiteral("UPDATE u SET fn = 'Jane' WHERE pc = 1"));
    ASSERT_TRUE(list.setQuery(view, {QStringLiteral("smith j")}).ok());
    EXPECT_EQ(list.count(), 2);
    // The case switch and the field list change what is searched at once.
    ASSERT_TRUE(list.setQuery(view, {QStringLiteral("smith j"), true}).ok());
    EXPECT_EQ(list.count(), 0);
    ASSERT_TRUE(list.setQuery(viewOf({102}), {QStringLiteral("smith")}).ok());
    EXPECT_EQ(list.count(), 0);
}
