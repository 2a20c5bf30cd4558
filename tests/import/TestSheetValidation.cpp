/*
 * Builds small in-memory sheets and separator-joined row strings and checks what the validator
 * makes of them. A sheet's cells are first normalised to text, the texts are joined into one row
 * string, and that string ends up either as an error line or among the valid rows; the header row
 * is compared separately with the template texts. Some helpers fill workbook cells, while another
 * joins fields directly, so the row rules can be tested without a sheet. The day and the number
 * format are fixed, so results do not depend on when the tests run.
 */
#include "import/SheetDates.h"
#include "import/SheetTemplate.h"
#include "text/LocaleState.h"
#include "text/LocalizedText.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The boundary dates below are counted from this day: 2024-06-16 is the first hire date in the
// future, and 1923-06-15 the last one that is 101 whole years back. Moving it means working out
// those expectations again.
const QDate kToday(2024, 6, 15);

// The defaults give day-first dates and a decimal point, so a test names only the rule it is
// about. Today comes from the constant and not from the clock.
TSheetRules rulesFor(const QString& aLanguage, const QString& aDateOrder = QStringLiteral("2dmy"),
                     const QLocale& aNumbers = QLocale::c())
{
    TSheetRules rules;
    rules.Language = aLanguage;
    rules.DateOrder = aDateOrder;
    rules.NumberLocale = aNumbers;
    rules.Today = kToday;
    return rules;
}

// Cells written "#…" are number cells, "(m)…" merged cells, "" untouched.
TXSheet& sheetOf(TXWorkBook& aBook, const QString& aTitle, const std::vector<QStringList>& aRows)
{
    TXSheet& sheet = *aBook.Sheets.add(aTitle);
    // The grid becomes as wide as the longest row. Shorter rows therefore leave cells inside the
    // grid that are never written, which is how the tests get untouched cells.
    sheet.setRowCount(int(aRows.size()));
    int columns = 0;
    for (const QStringList& row : aRows)
        columns = std::max(columns, int(row.size()));
    sheet.setColCount(columns);
    for (int r = 0; r < int(aRows.size()); ++r) {
        for (int c = 0; c < int(aRows[size_t(r)].size()); ++c) {
            QString text = aRows[size_t(r)][c];
            if (text.isEmpty())
                continue;
            // GetCell takes the column first, whereas the validator's cellText takes the row
            // first.
            TXCell* cell = sheet.GetCell(c, r);
            // The markers are stripped in this order, so "(m)#5" gives a merged number cell
            // holding 5, but "#(m)5" would give an unmerged number cell holding "(m)5".
            if (text.startsWith(QLatin1String("(m)"))) {
                cell->IsMerged = true;
                text = text.mid(3);
            }
            if (text.startsWith(QLatin1Char('#'))) {
                cell->CellType = XCommon;
                text = text.mid(1);
            }
            cell->setData(text);
        }
    }
    return sheet;
}

// Taking the texts from the template itself lets this row match the header in the same language,
// whatever wording the template has.
QStringList headers(const QString& aLanguage)
{
    QStringList row;
    for (int column = 0; column < kTemplateColumnCount; ++column)
        row.append(templateHeader(column, aLanguage));
    return row;
}

// Passes the rules as it stands: hired in 2020 at 29 whole years, with fields 1, 5 to 8 and 14
// left empty because they are optional. A field's index is its template column counted from zero.
// Tests copy this row and change a field or two.
const QStringList kValidRow{"Anna", "", "Smith", "Engineer", "+7 (727) 123-45-67", "", "", "", "",
                            "anna@example.kz", "IT", "Almaty", "2020-01-15", "1990-05-20", ""};

// Empty fields become a single blank, the form in which rowText writes an empty cell, so the
// string looks like one read from a sheet. Fifteen fields give 14 separators unless aValue holds
// one itself. aField must be an index that exists in aBase.
QString rowWith(int aField, const QString& aValue, const QStringList& aBase = kValidRow)
{
    QStringList fields = aBase;
    fields[aField] = aValue;
    for (QString& field : fields)
        if (field.isEmpty())
            field = QStringLiteral(" ");
    return fields.join(QChar(kFieldSeparator));
}

} // namespace

// checkRules gives the code of the first rule broken, or 0 for a good row. Codes are 1000 plus ten
// times the field index plus the rule's own digit, so field 13 has 1130 to 1135 and a wrong result
// shows which field answered.
TEST(SheetRules, EachRuleInItsOrder)
{
    const TSheetValidator validator(rulesFor(QStringLiteral("en")));
    // Each is one character over a limit: 50, 1000 and 20. Values of exactly 1000 and 20
    // characters appear among the cases with code 0, which fixes those two limits from both sides.
    const QString a51(51, QLatin1Char('a'));
    const QString x1001(1001, QLatin1Char('x'));
    const QString digits21(21, QLatin1Char('1'));
    struct Case {
        int Field;
        QString Value;
        int Code;
    };
    // The long email has 96 + 5 = 101 characters, one over its limit of 100. A hire date 101 whole
    // years back gives 1124. A birth on 2006-01-16 lies 13 whole years before the hire on
    // 2020-01-15 and gives 1134, while a birth one day earlier makes 14 and passes.
    const Case cases[] = {
        {0, "", 1000}, {0, a51, 1001}, {0, "Anna2", 1002}, {0, "Jean-Luc O'Brien", 0}, {0, "Әлия", 0},
        {1, a51, 1010}, {1, "Iv@n", 1011}, {1, "Ивановна", 0},
        {2, "", 1020}, {2, a51, 1021}, {2, "Sm1th", 1022},
        {3, "", 1030}, {3, x1001, 1031}, {3, QString(1000, QLatin1Char('x')), 0},
        {4, "12 ab", 1040}, {4, digits21, 1041}, {4, QString(20, QLatin1Char('1')), 0}, {4, "+7 (727) 1-2, 3", 0},
        {5, "x", 1050}, {5, digits21, 1051}, {6, "x", 1060}, {6, digits21, 1061},
        {7, "x", 1070}, {7, digits21, 1071}, {8, "x", 1080}, {8, digits21, 1081},
        {9, QString(96, QLatin1Char('a')) + "@x.kz", 1090}, {9, "anna.example.kz", 1092},
        {9, "a..b@x.kz", 1091}, {9, "a@b@x.kz", 1091}, {9, "anna@x.kz.", 1091}, {9, "an na@x.kz", 1091},
        {9, "a_-b@x.kz", 1091}, {9, "a!b@x.kz", 1091}, {9, "a.-b@x.kz", 1091},
        {9, "first.last@mail.example.kz", 0}, {9, "анна@пример.қз", 0},
        {10, "", 1100}, {10, x1001, 1101}, {11, "", 1110}, {11, x1001, 1111},
        {12, "", 1120}, {12, "2023-02-29", 1122}, {12, "2024-06-16", 1123}, {12, "2024-06-15", 0},
        {12, "1923-06-15", 1124}, {12, "1924-06-14", 1133}, // 100 whole years pass, then the birth date rules
        {13, "", 1130}, {13, "1990-13-01", 1132}, {13, "2020-01-16", 1133}, {13, "2006-01-16", 1134},
        {13, "2006-01-15", 0},
        {14, "anything at all", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validator.checkRules(rowWith(c.Field, c.Value)), c.Code) << c.Field << " " << c.Value.toStdString();

    // Whole years between birth and hire: 29 February completes on 1 March.
    QStringList leap = kValidRow;
    // Counted from this birth date, a hire on 2022-02-28 comes after 13 whole years and is too
    // early; one day later the count is 14 and the row passes.
    leap[13] = QStringLiteral("2008-02-29");
    EXPECT_EQ(validator.checkRules(rowWith(12, QStringLiteral("2022-02-28"), leap)), 1134);
    EXPECT_EQ(validator.checkRules(rowWith(12, QStringLiteral("2022-03-01"), leap)), 0);
    // A birth date more than 100 whole years back.
    QStringList old = kValidRow;
    // A hire in 1940 is 84 years before today and so within the hire date's own limit, and the
    // person is then 15 or 16. Only the distance of the birth date from today can fail: 1924-06-15
    // is exactly 100 whole years back and passes, 1923-06-14 is 101 and gives 1135.
    old[12] = QStringLiteral("1940-01-01");
    EXPECT_EQ(validator.checkRules(rowWith(13, QStringLiteral("1924-06-15"), old)), 0);
    EXPECT_EQ(validator.checkRules(rowWith(13, QStringLiteral("1923-06-14"), old)), 1135);

    // Fields after the fifteenth are not looked at, missing ones are empty,
    // blanks around a field do not count, and other ISO date forms are read.
    const QChar separator(kFieldSeparator);
    const QString valid = rowWith(14, QString());
    // Twelve fields stop before the hire date and give 1120, although the birth date is missing
    // too; with thirteen the birth date is the first gap. mid(1) drops the blank that rowWith put
    // in, which leaves a first field with no character at all. A birth on the hire day itself does
    // not count as 1133; it goes on to 1134 with zero whole years.
    const std::pair<QString, int> shapes[] = {
        {valid + separator + QStringLiteral("extra") + separator + QStringLiteral("more"), 0},
        {valid.left(valid.lastIndexOf(separator)), 0},
        {QStringList(kValidRow.mid(0, 12)).join(separator), 1120},
        {QStringList(kValidRow.mid(0, 13)).join(separator), 1130},
        {rowWith(0, QString()).mid(1), 1000},
        {rowWith(13, QStringLiteral("  1990-05-20 ")), 0},
        {rowWith(12, QStringLiteral("2020-01-15T08:30:00")), 0},
        {rowWith(13, QStringLiteral("2020-01-15T08:30:00")), 1134},
        {rowWith(13, QStringLiteral("1990-02-30")), 1132},
    };
    for (const auto& [row, code] : shapes)
        EXPECT_EQ(validator.checkRules(row), code) << row.toStdString();
}

// The row number, here 7, is handed to validateRow and comes back in brackets. Messages about
// length show the limit with a plus, such as 50+, whereas those about a malformed value quote the
// value. Code 1133 is reached with a birth in 2021, after the hire, and 1134 with one in 2010,
// about ten years before it.
TEST(SheetRules, MessagesInFourLanguages)
{
    struct Case {
        const char* Language;
        int Field;
        QString Value;
        QString Line; // after the count "1"
    };
    const Case cases[] = {
        {"en", 0, "", " [7] first name not specified"},
        {"en", 2, "", " [7] last name not specified"},
        {"en", 3, "", " [7] position not specified"},
        {"en", 10, "", " [7] division not specified"},
        {"en", 11, "", " [7] location not specified"},
        {"en", 12, "", " [7] hire date not specified"},
        {"en", 13, "", " [7] birth date not specified"},
        {"en", 1, QString(51, 'a'), " [7] value is too long: 50+"},
        {"en", 11, QString(1001, 'a'), " [7] value is too long: 1000+"},
        {"en", 8, QString(21, '1'), " [7] value is too long: 20+"},
        {"en", 9, QString(99, 'a') + "@b", " [7] value is too long: 100+"},
        {"en", 0, "Ann4", " [7] invalid first name: Ann4"},
        {"en", 1, "B2", " [7] invalid middle name: B2"},
        {"en", 2, "C3", " [7] invalid last name: C3"},
        {"en", 4, "a", " [7] first work phone number is filled incorrectly: a"},
        {"en", 5, "b", " [7] second work phone number is filled incorrectly: b"},
        {"en", 6, "c", " [7] fax number is filled incorrectly: c"},
        {"en", 7, "d", " [7] first mobile phone number is filled incorrectly: d"},
        {"en", 8, "e", " [7] second mobile phone number is filled incorrectly: e"},
        {"en", 9, "a@@b", " [7] invalid email address: a@@b"},
        {"en", 9, "ab", " [7] incomplete email address: ab"},
        {"en", 12, "2099-01-01", " [7] incorrect hire date: 2099-01-01"},
        {"en", 13, "1990-02-30", " [7] incorrect birth date: 1990-02-30"},
        {"en", 13, "2021-01-01", " [7] hire date must be later than birth date"},
        {"en", 13, "2010-01-01", " [7] the difference between hire date and birth date is too small"},
        {"kk", 0, "", " [7] аты көрсетілмеген"},
        {"kk", 1, QString(51, 'a'), " [7] тым ұзын мән: 50+"},
        {"kk", 13, "2021-01-01", " [7] жұмысқа қабылданған күні туған күнінен кейін болуы керек"},
        {"ru", 0, "Ann4", " [7] недопустимое имя: Ann4"},
        {"ru", 1, QString(51, 'a'), " [7] слишком длинное значение: 50+"},
        {"ru", 13, "2010-01-01", " [7] разница между датой трудоустройства и датой рождения слишком мала"},
        {"uk", 9, "ab", " [7] неповна адреса електронної пошти: ab"},
        {"uk", 1, QString(51, 'a'), " [7] занадто довге значення: 50+"},
        {"uk", 13, "2021-01-01", " [7] дата працевлаштування має бути пізнішою за дату народження"},
    };
    // Indexed by position in languageCodes(), so these lines must keep the order of that list.
    const QString sheetLines[] = {"Sheet \"Staff\":", "Парақ \"Staff\":", "Лист \"Staff\":", "Аркуш \"Staff\":"};
    for (const Case& c : cases) {
        const QString language = QString::fromLatin1(c.Language);
        const TSheetValidator validator(rulesFor(language));
        // Both lists start empty for each case, so the sheet's line comes first and the error
        // after it is numbered 1.
        TRowErrors errors;
        QStringList valid;
        validator.validateRow(rowWith(c.Field, c.Value), QStringLiteral("Staff"), 7, errors, valid);
        ASSERT_EQ(errors.Lines.size(), 2) << c.Line.toStdString();
        EXPECT_EQ(errors.Lines[0], sheetLines[languageCodes().indexOf(language)]);
        EXPECT_EQ(errors.Lines[1], QStringLiteral("1") + c.Line);
        EXPECT_TRUE(valid.isEmpty());
    }
}

// An error's number is the count of lines already in the list, sheet lines included. Sheet A's
// line and errors 1 and 2 make three lines, the line for B is the fourth, and so B's error gets 4;
// going back to A adds a sheet line again and gives 6. Errors in a row on one sheet share its
// line, even with a valid row between them.
TEST(SheetRules, NumberingCountsSheetLinesAndRowsAreKeptTrimmed)
{
    const TSheetValidator validator(rulesFor(QStringLiteral("en")));
    TRowErrors errors;
    QStringList valid;
    validator.validateRow(rowWith(0, ""), QStringLiteral("A"), 2, errors, valid);
    validator.validateRow(rowWith(14, " ok "), QStringLiteral("A"), 3, errors, valid);
    validator.validateRow(rowWith(2, ""), QStringLiteral("A"), 4, errors, valid);
    // The added separator makes sixteen fields. The number of fields is judged before their
    // contents, so the empty position in the same row is not reported.
    validator.validateRow(rowWith(3, "") + QChar(kFieldSeparator), QStringLiteral("B"), 2, errors, valid);
    validator.validateRow(rowWith(3, ""), QStringLiteral("A"), 9, errors, valid);
    EXPECT_EQ(errors.Lines, (QStringList{"Sheet \"A\":", "1 [2] first name not specified",
                                         "2 [4] last name not specified", "Sheet \"B\":",
                                         "4 [2] incorrect number of values", "Sheet \"A\":",
                                         "6 [9] position not specified"}));
    ASSERT_EQ(valid.size(), 1);
    // Only the ends of the whole row are trimmed. The blank after the last separator stays, as do
    // the blanks that mark empty fields.
    EXPECT_EQ(valid[0], rowWith(14, " ok ").trimmed());
    EXPECT_TRUE(valid[0].endsWith(QStringLiteral("1990-05-20§ ok")));
}

// Tries each pair of sheet and interface language. The expected number of errors is derived from
// the template, one per column whose texts differ, so equal languages expect 0 and a text shared
// by two languages costs nothing.
TEST(SheetHeader, ComparesWithTheInterfaceLanguageOnly)
{
    for (const QString& sheetLanguage : languageCodes()) {
        for (const QString& interfaceLanguage : languageCodes()) {
            TXWorkBook book;
            const TXSheet& sheet = sheetOf(book, QStringLiteral("Staff"), {headers(sheetLanguage)});
            QStringList errors;
            TSheetValidator(rulesFor(interfaceLanguage)).checkHeader(sheet, errors);
            int differing = 0;
            for (int column = 0; column < kTemplateColumnCount; ++column)
                differing += templateHeader(column, sheetLanguage) != templateHeader(column, interfaceLanguage);
            EXPECT_EQ(errors.size(), differing) << sheetLanguage.toStdString() << " in " << interfaceLanguage.toStdString();
        }
    }
    // A kk, ru or uk sheet never passes in English.
    EXPECT_NE(templateHeader(tcFax, QStringLiteral("en")), templateHeader(tcFax, QStringLiteral("ru")));
}

// An empty header cell inside the grid is quoted as "", while a column beyond the grid has no text
// to quote and gets a shorter message. Errors come in column order.
TEST(SheetHeader, LinesForWrongAndMissingHeaders)
{
    QStringList row = headers(QStringLiteral("en"));
    row[0] = QStringLiteral(" First name ");   // the "*" is missing
    row[1] = QStringLiteral("  Middle name "); // blanks around are trimmed
    row[2] = QStringLiteral("last name*");     // case counts
    row = row.mid(0, 13);                      // the last two cells are outside the sheet
    row.append(QStringList{"", "", "extra"}); // untouched cells inside the grid are empty
    TXWorkBook book;
    TXSheet& sheet = sheetOf(book, QStringLiteral("Staff"), {row});
    // sheetOf made 16 columns for the 16 texts. Cutting them to 14 leaves column 13 as an
    // untouched cell inside the grid and puts column 14, along with "extra", outside it.
    sheet.setColCount(14);
    QStringList errors;
    TSheetValidator(rulesFor(QStringLiteral("en"))).checkHeader(sheet, errors);
    const QString link = templateLink(QStringLiteral("en"));
    EXPECT_EQ(errors, (QStringList{"Sheet \"Staff\": header \"First name\" does not match template " + link,
                                   "Sheet \"Staff\": header \"last name*\" does not match template " + link,
                                   "Sheet \"Staff\": header \"\" does not match template " + link,
                                   "Sheet \"Staff\": header does not match template " + link}));

    // Against another language all 15 columns mismatch. The last line belongs to the column
    // outside the grid, so it must hold neither a placeholder left unfilled nor an empty pair of
    // quotes.
    for (const QString& language : {QStringLiteral("kk"), QStringLiteral("ru"), QStringLiteral("uk")}) {
        QStringList localized;
        TSheetValidator(rulesFor(language)).checkHeader(sheet, localized);
        ASSERT_EQ(localized.size(), 15);
        EXPECT_TRUE(localized.last().endsWith(templateLink(language)));
        EXPECT_FALSE(localized.last().contains(QLatin1Char('%'))) << localized.last().toStdString();
        EXPECT_FALSE(localized.last().contains(QLatin1String("\"\""))) << localized.last().toStdString();
    }
    QStringList russian;
    TSheetValidator(rulesFor(QStringLiteral("ru"))).checkHeader(sheet, russian);
    EXPECT_EQ(russian.first(), "Лист \"Staff\": заголовок \"First name\" не соответствует шаблону "
                                   + templateLink(QStringLiteral("ru")));
    EXPECT_EQ(russian.last(), "Лист \"Staff\": заголовок не соответствует шаблону " + templateLink(QStringLiteral("ru")));
}

TEST(SheetCells, NormalisedTextAndRowText)
{
    TXWorkBook book;
    const TXSheet& sheet = sheetOf(book, QStringLiteral("S"),
                                   {headers(QStringLiteral("en")),
                                    {"  Anna§!*\r\nMaria&#xA;B\nC  ", "(m)x", "", "#44927", "!!!"}});
    const TSheetValidator validator(rulesFor(QStringLiteral("en")));
    // The characters "§", "!" and "*" are dropped, each line break, whether CR LF, LF or the
    // written-out "&#xA;", becomes one blank, and the ends are trimmed. A "§" left in the text
    // would split the cell into two fields once the row is joined.
    EXPECT_EQ(validator.cellText(sheet, 1, 0), QStringLiteral("Anna Maria B C"));
    // A merged cell yields a separator instead of its own text, here "x". That is what later
    // upsets the row's field count.
    EXPECT_EQ(validator.cellText(sheet, 1, 1), QStringLiteral("§"));
    EXPECT_EQ(validator.cellText(sheet, 1, 2), QString());
    EXPECT_EQ(validator.cellText(sheet, 1, 3), QStringLiteral("44927")); // not a date column
    EXPECT_EQ(validator.cellText(sheet, 1, 14), QString());              // never written
    const QString row = validator.rowText(sheet, 1);
    // Empty texts are written as one blank, whether the cell was untouched, like column 2, or lost
    // all its characters, like the "!!!" in column 4. Columns 4 to 14 make up the eleven repeats.
    EXPECT_EQ(row, QStringLiteral("Anna Maria B C§§§ §44927") + QStringLiteral("§ ").repeated(11));
    EXPECT_EQ(row.count(QChar(kFieldSeparator)), 15); // the merged cell adds one: the row fails
    TRowErrors errors;
    QStringList valid;
    validator.validateRow(row, QStringLiteral("S"), 2, errors, valid);
    EXPECT_EQ(errors.Lines.last(), QStringLiteral("1 [2] incorrect number of values"));
}

// Both date columns go through the same conversion. A value that cannot be read as a date gives an
// empty text, so the row rules then see the date as missing.
TEST(SheetCells, SerialAndWrittenDates)
{
    struct Case {
        QString Cell; // "#" number cell
        QString Order;
        QLocale Numbers;
        QString Expected;
    };
    const QLocale c = QLocale::c();
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // Serial numbers count days from 1899-12-30, and a fraction is dropped. Year-first text with
    // hyphens is read even under a day-first order, but day and month are never swapped to make a
    // date fit: 29/02/2024 read month first has month 29 and fails. With today at 2024-06-15, "24"
    // stays 2024, while "25" would lie in the future and becomes 1925.
    const Case cases[] = {
        {"#44927", "2dmy", c, "2023-01-01"},
        {"44927.0", "2dmy", c, "2023-01-01"},
        {"#44927.0", "2dmy", russian, "2023-01-01"},
        {"#44927.75", "2dmy", c, "2023-01-01"},
        {"#44927.75", "2dmy", russian, "2023-01-01"}, // a number cell is stored with "."
        {"44927,75", "2dmy", russian, "2023-01-01"},
        {"44927.75", "2dmy", russian, ""},             // a text in the wrong number format
        {"1,234", "1mdy", c, ""},                      // no group separators
        {"#0", "2dmy", c, "1899-12-30"},
        {"#-1", "2dmy", c, "1899-12-29"},
        {"#1e12", "2dmy", c, ""},
        {"29.02.2024", dateOrderOf("dd.MM.yyyy"), c, "2024-02-29"},
        {"29.02.2023", "2dmy", c, ""},
        {"02/29/2024", dateOrderOf("M/d/yyyy"), c, "2024-02-29"},
        {"29/02/2024", "1mdy", c, ""},
        {"2024/02/29", dateOrderOf("yyyy/MM/dd"), c, "2024-02-29"},
        {"2024-02-29", "2dmy", c, "2024-02-29"},
        {"1.2.24", "1dmy", c, "2024-02-01"},
        {"1.2.25", "1dmy", c, "1925-02-01"}, // two-digit years are never after today
        {"15.01.2020 14:30", "2dmy", c, "2020-01-15"},
        {"15.01.2020 14:30:59", "2dmy", c, "2020-01-15"},
        {"3/4/2020 2:05 PM", "1mdy", c, "2020-03-04"},
        {"15.01.2020 25:00", "2dmy", c, ""},
        {"15.01.2020 later", "2dmy", c, ""},
        {"15-01.2020", "2dmy", c, ""},
        {"hello", "2dmy", c, ""},
        {"", "2dmy", c, ""},
    };
    for (const Case& d : cases) {
        TXWorkBook book;
        // One empty string per template column. sheetOf skips empty texts, so the "" case tests a
        // cell that was never written.
        QStringList row(15);
        row[tcHireDate] = d.Cell;
        row[tcBirthDate] = d.Cell;
        const TXSheet& sheet = sheetOf(book, QStringLiteral("S"), {headers(QStringLiteral("en")), row});
        const TSheetValidator validator(rulesFor(QStringLiteral("en"), d.Order, d.Numbers));
        EXPECT_EQ(validator.cellText(sheet, 1, tcHireDate), d.Expected) << d.Cell.toStdString() << " " << d.Order.toStdString();
        EXPECT_EQ(validator.cellText(sheet, 1, tcBirthDate), d.Expected) << d.Cell.toStdString();
    }
}

// Swapping the two dates does not change the result. A year counts once its month and day are
// reached, so 2000-03-01 to 2014-02-28 gives 13. From 29 February a year completes on 1 March in a
// common year, but on 29 February itself in a leap year, which gives 4 for 2004 to 2008.
TEST(SheetDates, WholeYears)
{
    EXPECT_EQ(wholeYearsBetween(QDate(2000, 3, 1), QDate(2014, 3, 1)), 14);
    EXPECT_EQ(wholeYearsBetween(QDate(2014, 3, 1), QDate(2000, 3, 1)), 14);
    EXPECT_EQ(wholeYearsBetween(QDate(2000, 3, 1), QDate(2014, 2, 28)), 13);
    EXPECT_EQ(wholeYearsBetween(QDate(2004, 2, 29), QDate(2005, 2, 28)), 0);
    EXPECT_EQ(wholeYearsBetween(QDate(2004, 2, 29), QDate(2005, 3, 1)), 1);
    EXPECT_EQ(wholeYearsBetween(QDate(2004, 2, 29), QDate(2008, 2, 29)), 4);
}
