/*
 * Checks the tagged text and font colour that stand for a record in the list: search emphasis,
 * marks for contacts, anniversaries and unpublished changes, dimming during a drag, and the index
 * caption taken from the result. The fixture publishes three records, and tests that need
 * differences change the table afterwards. A query on TCatalogueList fills the records in FModule
 * and, when the view shows item 112, the snapshot of published rows as well. composeRecord then
 * turns one row into markup, using that list's snapshotIndex. The query therefore has to come
 * first, and the snapshot and the index must belong to the same query.
 */
#include "CatalogueFixture.h"
#include "catalogue/CatalogueList.h"
#include "catalogue/RecordMarkup.h"
#include "catalogue/SearchHits.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Wraps a value that differs from the published one.
const QString kRed = QStringLiteral("<c=$001E1EE6>");
// Wraps a birth or hire date whose day and month are those of Today.
const QString kMagenta = QStringLiteral("<c=$00C800C8>");
// The accent marks on the white list: the accent a shade deeper.
const QString kAccent = QStringLiteral("<c=$00F5952F>");
// Black text dimmed into the white list: blend(black, white, 32).
const QString kDim = colorTag(blend(palette::kBlack, palette::kWhite, 32));

class MarkupTest : public CatalogueDatabase {
protected:
    void SetUp() override
    {
        CatalogueDatabase::SetUp();
        add(TPerson(QStringLiteral("Anna"), {}, QStringLiteral("Smith"), 1)
                .with(&TPerson::WorkPhone, QStringLiteral("+7 727 100 20 30"))
                .with(&TPerson::Mobile2, QStringLiteral("+7 701 555 12 34"))
                .with(&TPerson::Born, QStringLiteral("1988-02-29")) // today is 2024-02-29
                .with(&TPerson::Hired, QStringLiteral("2016-02-29")));
        add({QStringLiteral("Bob"), QStringLiteral("Lee"), QStringLiteral("Blocked"), 2, 0});
        // The stray blanks around the middle name are there to be collapsed when the name is put
        // together. The fifth argument, 2, makes this an operator's record, just as 0 makes the
        // one above a blocked record.
        add(TPerson(QStringLiteral("Olga"), QStringLiteral("  Petrovna "), QStringLiteral("Operator"), 3, 2)
                .with(&TPerson::Born, QStringLiteral("1979-03-01")));
        // From here on these three records are the published state; whatever a test changes or
        // adds later counts as unpublished.
        publish();
    }

    TRecordContext context(const TCatalogueView& aView, const QString& aSearch = {}) const
    {
        TRecordContext result;
        result.View = aView;
        result.Search.Text = aSearch;
        // A fixed day in place of the clock keeps the anniversary marks the same on each run.
        result.Today = QDate(2024, 2, 29);
        result.Locale = testLocale();
        return result;
    }

    // The markup of the record with PIN aPin as the list shows it.
    TRecordMarkup compose(qint64 aPin, const TRecordContext& aContext, bool aSelected = false)
    {
        TCatalogueList list(FModule, aContext.Locale);
        // The query gets an empty search, so no record is filtered out. The search text in
        // aContext affects the emphasis alone.
        const TDbStatus status = list.setQuery(aContext.View, {});
        // An ASSERT returns without a value and would not compile in a function that returns
        // markup, so a failure is recorded and the function goes on.
        EXPECT_TRUE(status.ok()) << status.Message.toStdString();
        const TRecordSet& records = FModule.records();
        // The row of a record depends on the view's order, so it is looked up by its PIN.
        for (int row = 0; row < records.rowCount(); ++row)
            if (records.value(row, u"pc").toInteger() == aPin)
                return composeRecord(records, row, FModule.snapshot(), list.snapshotIndex(), aContext,
                                     aSelected);
        ADD_FAILURE() << "no record " << aPin;
        return {};
    }
};

} // namespace

namespace qv {
// GoogleTest finds this through the namespace of the type, so it has to stand in qv. Without it a
// failed comparison would print the caption as raw bytes.
void PrintTo(const TIndexCaption& aCaption, std::ostream* aOut)
{
    *aOut << '"' << aCaption.Text.toStdString() << "\" kind " << int(aCaption.Type);
}
} // namespace qv

// Normally the search is split at blanks and the longest word that fits wins, whatever the order
// typed: "an anna" marks the whole of "Anna", not its first two letters. In whole mode the search
// is one phrase that must stand free on both sides, so "van der" is not found in "vander" and 12
// is not found in "a12" or "12/3". The text keeps its own capitals in each case.
TEST(SearchHits, EmphasisRules)
{
    const struct {
        QString search, text;
        bool caseSensitive, whole;
        QString result;
    } cases[] = {
        {"an anna", "Anna Smith", false, false, "<b>Anna</b> Smith"},
        {"anna an", "Joanna and Anna", false, false, "Jo<b>anna</b> <b>an</b>d <b>Anna</b>"},
        {"an  smith", "Anna Smith", false, false, "<b>An</b>na <b>Smith</b>"},
        {"anna", "Anna", true, false, "Anna"},
        {"Anna", "Anna", true, false, "<b>Anna</b>"},
        // Whole numbers: not inside a phone number or after a numero sign.
        {"12", "+7-12-34 №12 12/3 a12 x 12", false, true, "+7-12-34 №12 12/3 a12 x <b>12</b>"},
        {"12", "+7-12-34", false, false, "+7-<b>12</b>-34"},
        {"van der", "Pieter van der Berg, vander", false, true, "Pieter <b>van der</b> Berg, vander"},
        // Never inside a tag, even where the letters of a colour match.
        {"ff", kAccent + "①</c> ff", false, false, kAccent + "①</c> <b>ff</b>"},
        {"c=", "<c=$00FF9B37>x</c> c=", false, false, "<c=$00FF9B37>x</c> <b>c=</b>"},
        {"", "Anna", false, false, "Anna"},
        {"иван", "Иван ИВАНОВ", false, false, "<b>Иван</b> <b>ИВАН</b>ОВ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(insertTags(c.search, c.text, c.caseSensitive, c.whole, testLocale()), c.result)
            << c.search.toStdString() << " in " << c.text.toStdString();
}

// Colour tags are recognised in either case and with a value such as "red", while the bold and
// size tags stay.
TEST(MarkupTags, StripColorTagsKeepsEverythingElse)
{
    EXPECT_EQ(stripColorTags(QStringLiteral("<b>a</b><c=$001E1EE6>b</C><C=red>c</c> <s=9>d</s>")),
              QStringLiteral("<b>a</b>bc <s=9>d</s>"));
}

TEST_F(MarkupTest, LinesInFieldOrder)
{
    const TCatalogueView view = viewOf({101, 103, 105, 110, 109, 102});
    const TRecordMarkup anna = compose(1, context(view));
    // The first shown field is set in bold. A pair of phones keeps both its marks when one number
    // is empty. Both dates fall on 29 February like Today, hence the magenta, and the cake goes
    // with the birth date alone.
    EXPECT_EQ(anna.Text, "<b>Anna Smith</b>\r\n" + kAccent + "①</c> +7 727 100 20 30 " + kAccent
                             + "②</c> \r\n" + kAccent + "①</c>  " + kAccent + "②</c> +7 701 555 12 34\r\n"
                             + kMagenta + "🎂 29.02.1988</c>\r\n" + kMagenta
                             + "29.02.2016</c>\r\n"
                               "Engineer");
    EXPECT_EQ(anna.FontColor, palette::kBlack);

    // Middle names: blanks collapse; the operator's record is marked.
    const TRecordMarkup olga = compose(3, context(viewOf({101, 110})));
    // 1 March is the day after Today, so the birth date is neither coloured nor given a cake.
    EXPECT_EQ(olga.Text, QStringLiteral("<b>Olga Petrovna Operator *</b>\r\n01.03.1979"));
    // The star ends the first line whatever field stands there, here the birth date, and does not
    // follow the name.
    const TRecordMarkup olgaLast = compose(3, context(viewOf({110, 101}, false, 0, {2, 1, 0})));
    EXPECT_EQ(olgaLast.Text, QStringLiteral("<b>01.03.1979 *</b>\r\nOperator Petrovna Olga"));

    // The operator sees PINs; a blocked record is marked and dimmed as a whole.
    const TRecordMarkup bob = compose(2, context(viewOf({101, 102}, true)));
    // The "#" has no accent tag here, because the dim colour wraps the whole record. The
    // operator's record below is not dimmed and has the accent.
    EXPECT_EQ(bob.Text, kDim + "<b>Bob Lee Blocked # 2 !</b>\r\nEngineer</c>");
    const TRecordMarkup operatorOwn = compose(3, context(viewOf({101}, true)));
    EXPECT_EQ(operatorOwn.Text, "<b>Olga Petrovna Operator " + kAccent + "#</c> 3 *</b>");

    // Without shown fields every record is one empty item.
    EXPECT_EQ(compose(1, context(viewOf({}))).Text, QString());
}

TEST_F(MarkupTest, SearchHitsReplaceTheBoldFirstLine)
{
    const TRecordMarkup anna = compose(1, context(viewOf({101, 102}), QStringLiteral("smith eng")));
    // With a search the first line loses its overall bold, as the hits could not be told apart
    // otherwise. The two words are found in different fields.
    EXPECT_EQ(anna.Text, QStringLiteral("Anna <b>Smith</b>\r\n<b>Eng</b>ineer"));
    // The blanks around the word are dropped before matching; kept, they would prevent a hit at
    // the start of the text.
    TRecordContext whole = context(viewOf({101, 102}), QStringLiteral(" anna "));
    whole.Search.WholeWords = true;
    EXPECT_EQ(compose(1, whole).Text, QStringLiteral("<b>Anna</b> Smith\r\nEngineer"));
}

TEST_F(MarkupTest, UnpublishedChangesAgainstTheSnapshot)
{
    exec(
        QStringLiteral("UPDATE u SET pn = 'Lead engineer', mn = 'Kate', sm = NULL, tu = tu + 60, pa = pa + 1 "
                       "WHERE pc = 1"));
    // Added after the publication, so this record has no published row to be compared with.
    add({QStringLiteral("Nina"), {}, QStringLiteral("New"), 4});
    // A changed record gets red tags around single values: the middle name, the position, the
    // phones and the time, which is now a minute later than published. The pair of phones is
    // marked as one value, with the tag opening after the first mark. An added record has no tags
    // inside and is red through FontColor alone.
    const struct {
        qint64 pin;
        bool isOperator;
        QString text;
        TColor font;
    } cases[] = {
        {1, false,
         "<b>Anna " + kRed + "Kate</c> Smith</b>\r\n" + kRed + "Lead engineer</c>\r\n" + kAccent + "①</c> "
             + kRed + " " + kAccent + "②</c> </c>\r\n" + kRed + "29.02.2024 12:35:56</c>",
         palette::kBlack},
        // The operator also sees a new password time: the whole record turns red.
        {1, true,
         "<b>Anna " + kRed + "Kate</c> Smith " + kAccent + "#</c> 1</b>\r\n" + kRed + "Lead engineer</c>\r\n"
             + kAccent + "①</c> " + kRed + " " + kAccent + "②</c> </c>\r\n" + kRed
             + "29.02.2024 12:35:56</c>",
         palette::kRed},
        // A record added since the last publication.
        {4, false,
         "<b>Nina New</b>\r\nEngineer\r\n" + kAccent + "①</c>  " + kAccent + "②</c> \r\n29.02.2024 12:34:56",
         palette::kRed},
    };
    for (const auto& c : cases) {
        // Item 112 in the view is what turns the change marks on; the checks after the loop leave
        // it out.
        const TRecordMarkup made = compose(c.pin, context(viewOf({101, 102, 105, 112}, c.isOperator)));
        EXPECT_EQ(made.Text, c.text) << c.pin << " " << c.isOperator;
        EXPECT_EQ(made.FontColor, c.font) << c.pin << " " << c.isOperator;
    }
    // Without "Date modified" changes are not shown.
    EXPECT_EQ(compose(1, context(viewOf({101, 102}))).Text,
              QStringLiteral("<b>Anna Kate Smith</b>\r\nLead engineer"));
    // Without item 112 even an added record stays black.
    EXPECT_EQ(compose(4, context(viewOf({101}))).FontColor, palette::kBlack);
}

// The marks of a record do not depend on which other records are listed,
// on the order, or on whether the snapshot copy kept the record's row: a
// record changed and changed back is as published.
TEST_F(MarkupTest, ChangeMarksHoldInEveryListOfOneDirectory)
{
    exec(QStringLiteral("UPDATE u SET pn = 'Changed' WHERE pc = 1"));
    exec(QStringLiteral("UPDATE u SET pn = 'Back' WHERE pc = 3"));
    exec(QStringLiteral("UPDATE u SET pn = (SELECT pn FROM x WHERE fn = 'Olga') WHERE pc = 3"));
    add({QStringLiteral("Nina"), {}, QStringLiteral("New"), 4});

    // One record for each outcome: changed, untouched, changed and changed back, and added.
    const struct {
        qint64 pin;
        bool changed; // the position is marked
        bool red;     // the whole record is red (added)
    } expected[] = {{1, true, false}, {2, false, false}, {3, false, false}, {4, false, true}};

    // One list goes through all the queries, unlike in compose(). Rows or an index left over from
    // an earlier query would then give wrong marks in a later one.
    TCatalogueList list(FModule, testLocale());
    const auto check = [&](const TCatalogueView& aView, const QString& aSearch, const char* aWhat) {
        TSearch search;
        search.Text = aSearch;
        // In a lambda this ASSERT leaves the lambda alone, and the test goes on with the next
        // check.
        ASSERT_TRUE(list.setQuery(aView, search).ok()) << aWhat;
        const TRecordSet& records = FModule.records();
        // A record that the search filters out finds no row and is passed over, so the same table
        // serves the searched lists too.
        for (const auto& e : expected) {
            for (int row = 0; row < records.rowCount(); ++row) {
                if (records.value(row, u"pc").toInteger() != e.pin)
                    continue;
                // The context gets the view but not the search, so no emphasis tags are mixed into
                // the markup.
                const TRecordMarkup made = composeRecord(records, row, FModule.snapshot(),
                                                         list.snapshotIndex(), context(aView), false);
                EXPECT_EQ(made.Text.contains(kRed), e.changed)
                    << aWhat << " " << e.pin << " " << made.Text.toStdString();
                EXPECT_EQ(made.FontColor == palette::kRed, e.red) << aWhat << " " << e.pin;
            }
        }
    };
    const TCatalogueView byName = viewOf({101, 102, 112}, true);
    const TCatalogueView bySurname = viewOf({101, 102, 112}, true, 0, {2, 0, 1});
    // A view without the changes reads no snapshot; the view that shows
    // them reads it, with the same marks.
    ASSERT_TRUE(list.setQuery(viewOf({101, 102}, true), {}).ok());
    EXPECT_TRUE(FModule.snapshot().isEmpty());
    check(byName, {}, "whole list");
    // The copy holds just the published row that a record differs from.
    EXPECT_EQ(FModule.snapshot().rowCount(), 1);
    // The copy holds the position as published, not the 'Changed' that the record has now.
    EXPECT_EQ(FModule.snapshot().text(0, u"pn"), QStringLiteral("Engineer"));
    check(byName, QStringLiteral("a"), "searched");
    check(bySurname, {}, "other order");
    check(bySurname, QStringLiteral("o"), "other order, searched");
    ASSERT_TRUE(list.setQuery(viewOf({101, 102}, true), {}).ok());
    // The copy was filled by the checks before, so it has to be emptied when the view no longer
    // shows the changes, and read again by the next check.
    EXPECT_TRUE(FModule.snapshot().isEmpty());
    check(byName, {}, "changes shown again");
}

TEST_F(MarkupTest, DraggingDimsTheOtherLines)
{
    TRecordContext fieldDrag = context(viewOf({101, 110, 102}));
    fieldDrag.Drag.DraggedField = 102;
    const QString black = colorTag(palette::kBlack);
    // The dragged line gets an explicit black tag and the others the dim colour. Dimming takes the
    // place of the magenta anniversary colour, though the cake stays.
    EXPECT_EQ(compose(1, fieldDrag).Text, "<b>" + kDim + "Anna Smith</c></b>\r\n" + kDim
                                              + "🎂 29.02.1988</c>\r\n" + black + "Engineer</c>");

    TRecordContext namePanel = context(viewOf({101, 110}));
    namePanel.Drag.NamePanelOpen = true;
    // With the name panel open the name line keeps its look and the other lines are dimmed.
    EXPECT_EQ(compose(3, namePanel).Text, "<b>Olga Petrovna Operator *</b>\r\n" + kDim + "01.03.1979</c>");
    // Part 2 is the last name, which stays untouched. The other parts, the PIN and the star are
    // each dimmed by a tag of their own, inside the bold that still wraps the line.
    namePanel.Drag.DraggedNamePart = 2;
    namePanel.View.Operator = true;
    EXPECT_EQ(compose(3, namePanel).Text, "<b>" + kDim + "Olga</c> " + kDim + "Petrovna</c> Operator" + kDim
                                              + " # 3</c>" + kDim + " *</c></b>\r\n" + kDim
                                              + "01.03.1979</c>");

    // A selected item dims into the hot colour and uses the selection's accent.
    TRecordContext selected = context(viewOf({103}));
    selected.Colors.Selection = 0x00FF9B37;
    // The two marks blend black into the selection colour at 96, where the dimmed text on white
    // uses 32. The number itself has no colour tag.
    EXPECT_EQ(compose(1, selected, true).Text,
              "<b>" + colorTag(blend(palette::kBlack, 0x00FF9B37, 96)) + "①</c> +7 727 100 20 30 "
                  + colorTag(blend(palette::kBlack, 0x00FF9B37, 96)) + "②</c> </b>");
}

TEST_F(MarkupTest, IndexCaptionOfTheTopItem)
{
    // compose() uses a list of its own, so the same query is run once more here and the row is
    // looked up in its result before the caption is made.
    const auto caption = [this](qint64 aPin, const TCatalogueView& aView, const TDisplayLocale& aLocale) {
        TRecordContext made = context(aView);
        made.Locale = aLocale;
        const TRecordMarkup markup = compose(aPin, made);
        TCatalogueList list(FModule, aLocale);
        EXPECT_TRUE(list.setQuery(aView, {}).ok());
        for (int row = 0; row < FModule.records().rowCount(); ++row)
            if (FModule.records().value(row, u"pc").toInteger() == aPin)
                return indexCaption(markup.Text, FModule.records(), row, made);
        return TIndexCaption{};
    };
    const TDisplayLocale dayFirst = testLocale();
    const TDisplayLocale shortDay(QLocale(QLocale::English, QLocale::UnitedStates),
                                  QStringLiteral("M/d/yyyy"), QStringLiteral("h:mm:ss AP"));
    // The caption depends on the first shown field alone: an empty fax before the name gives none.
    // Tags are skipped, so the dimmed blocked record still gives "B". A phone gives its first four
    // digits, "+7 727 100 20 30" becoming "7727", a birth or hire date its year, and item 112 its
    // day.
    const struct {
        qint64 pin;
        TCatalogueView view;
        TDisplayLocale locale;
        TIndexCaption expected;
    } cases[] = {
        {1, viewOf({101}), dayFirst, {QStringLiteral("A"), TIndexCaption::Kind::Letter}},
        {2, viewOf({101}, true), dayFirst, {QStringLiteral("B"), TIndexCaption::Kind::Letter}},
        {1, viewOf({103}), dayFirst, {QStringLiteral("7727"), TIndexCaption::Kind::Digits}},
        {1, viewOf({110, 101}), dayFirst, {QStringLiteral("1988"), TIndexCaption::Kind::Year}},
        {3, viewOf({109}), dayFirst, {QStringLiteral("2015"), TIndexCaption::Kind::Year}},
        {1, viewOf({112}), dayFirst, {QStringLiteral("29"), TIndexCaption::Kind::Day}},
        {1, viewOf({104, 101}), dayFirst, {}},
        {1, viewOf({}), dayFirst, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(caption(c.pin, c.view, c.locale), c.expected)
            << c.pin << " " << c.view.Positions.toLine().toStdString();

    exec(QStringLiteral("UPDATE u SET tu = 1709251200 WHERE pc = 1")); // 2024-03-01 00:00
    // The day is written as the locale's date format has it: 01 with a two-digit day, 1 with
    // "M/d/yyyy".
    EXPECT_EQ(caption(1, viewOf({112}), dayFirst).Text, QStringLiteral("01"));
    EXPECT_EQ(caption(1, viewOf({112}), shortDay).Text, QStringLiteral("1"));
    exec(QStringLiteral("UPDATE u SET fn = 'élise' WHERE pc = 1"));
    // The letter is made a capital, accent included, though the name is stored in lower case.
    EXPECT_EQ(caption(1, viewOf({101}), dayFirst).Text, QStringLiteral("É"));

    EXPECT_EQ(TIndexCaption{}.fontSize(false), 15);
    EXPECT_EQ(TIndexCaption{}.fontSize(true), 13);
    // Captions of four digits are set two sizes smaller to fit: 13 instead of 15, and 11 instead
    // of 13.
    EXPECT_EQ((TIndexCaption{QStringLiteral("1988"), TIndexCaption::Kind::Year}).fontSize(false), 13);
    EXPECT_EQ((TIndexCaption{QStringLiteral("7727"), TIndexCaption::Kind::Digits}).fontSize(true), 11);
}
