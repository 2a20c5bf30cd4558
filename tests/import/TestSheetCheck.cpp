/*
 * Checks what checkSheetFiles finds in staff workbooks and how reportLines words it. The fixture
 * writes small workbooks into a temporary folder, or takes damaged ones from the test data, and
 * each test compares counts, valid rows and error texts. Header errors weigh more than row errors:
 * they keep out every row of their file, while a bad row drops only itself. Files are judged one
 * by one, and an unreadable file counts as one header error.
 */
#include "import/SheetCheck.h"

#include "PeerWriters.h"
#include "StaffRows.h"
#include "TestPaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

using namespace qv;
using namespace qv::test;

namespace {

// The language selects the expected headers and the wording of errors. Number locale and today's
// date are fixed, so the outcome does not depend on the machine or the day of the run.
TSheetCheckOptions optionsFor(const QString& aLanguage)
{
    TSheetCheckOptions options;
    options.Rules.Language = aLanguage;
    options.Rules.DateOrder = QStringLiteral("2dmy");
    options.Rules.NumberLocale = QLocale::c();
    options.Rules.Today = QDate(2024, 6, 15);
    return options;
}

QString fixture(const char* aName)
{
    return sourceDir() + QStringLiteral("/tests/data/import/") + QString::fromLatin1(aName);
}

class SheetCheck : public ::testing::Test {
protected:
    // A failed write marks the test as failed but does not end it, and the path is returned all
    // the same. Names must differ within a test, since the second file of a name would take the
    // first one's path.
    QString write(const QString& aName, const std::vector<TPeerSheet>& aSheets)
    {
        const QString path = FFolder.filePath(aName);
        EXPECT_TRUE(writeWithXlsxWriter(path, aSheets));
        return path;
    }

    QTemporaryDir FFolder;
};

// Header, a valid row, a row without a first name, a blank row, a row with a
// merged cell, another valid row.
std::vector<TPeerSheet> mixedStaff(const QString& aLanguage)
{
    // The header is row 1, so C5:D5 lies in the row "Merged Row", the fifth entry. The tests
    // expect that row to be refused for its number of values.
    TPeerSheet sheet{QStringLiteral("Staff"), {}, {QStringLiteral("C5:D5")}};
    sheet.Rows = {headerRow(aLanguage), staffRow("Anna", "Smith"), staffRow("", "Nobody"), {},
                  staffRow("Merged", "Row"), staffRow("Әлия", "Нұрланқызы")};
    return {sheet};
}

} // namespace

TEST_F(SheetCheck, ReportLinesOfAMixedSheet)
{
    const QString path = write(QStringLiteral("mixed.xlsx"), mixedStaff(QStringLiteral("en")));
    const TImportCheck check = checkSheetFiles({path}, optionsFor(QStringLiteral("en")));
    ASSERT_EQ(check.Files.size(), 1u);
    const TFileCheck& file = check.Files[0];
    EXPECT_EQ(file.ReadStatus, xlsRead);
    EXPECT_FALSE(file.Unreadable);
    EXPECT_EQ(check.HeaderErrorCount, 0);
    // Rows 3 and 5. The blank row 4 is neither valid nor invalid, yet it keeps its place in the
    // row numbers.
    EXPECT_EQ(file.InvalidRows, 2);
    EXPECT_EQ(file.ValidRows, (QStringList{staffRowText("Anna", "Smith"), staffRowText("Әлия", "Нұрланқызы")}));
    // Each error line has a running number and then the sheet row in brackets: the second error,
    // in row 5, reads "2 [5]". The sheet's name comes once, before its errors.
    EXPECT_EQ(reportLines(check), (QStringList{"\r\nFile \"" + path + "\":\r\n", "Sheet \"Staff\":",
                                               "1 [3] first name not specified",
                                               "2 [5] incorrect number of values"}));
}

TEST_F(SheetCheck, OpenpyxlFileChecksTheSame)
{
    const QString ours = write(QStringLiteral("ours.xlsx"), mixedStaff(QStringLiteral("uk")));
    const QString theirs = FFolder.filePath(QStringLiteral("openpyxl.xlsx"));
    QString error;
    ASSERT_TRUE(writeWithOpenpyxl(theirs, mixedStaff(QStringLiteral("uk")), &error)) << error.toStdString();
    // The same rows from two different writers must give equal results, so the check may not
    // depend on how one library lays out its files.
    const TImportCheck check = checkSheetFiles({ours, theirs}, optionsFor(QStringLiteral("uk")));
    ASSERT_EQ(check.Files.size(), 2u);
    EXPECT_EQ(check.Files[0].Errors, check.Files[1].Errors);
    EXPECT_EQ(check.Files[0].ValidRows, check.Files[1].ValidRows);
    EXPECT_EQ(check.Files[1].Errors, (QStringList{"Аркуш \"Staff\":", "1 [3] не вказано ім'я",
                                                  "2 [5] неправильна кількість значень"}));
    // Two files with four lines each: the file line, the sheet line and two errors. The second
    // file therefore starts at index 4.
    EXPECT_EQ(reportLines(check).size(), 8);
    EXPECT_EQ(reportLines(check)[4], "\r\nФайл \"" + theirs + "\":\r\n");
}

TEST_F(SheetCheck, HeaderErrorsStopTheRowsOfTheirFile)
{
    // A Russian sheet while the interface is English, then a good file.
    const QString russian = write(QStringLiteral("ru.xlsx"), mixedStaff(QStringLiteral("ru")));
    const QString good = write(QStringLiteral("good.xlsx"),
                               {{QStringLiteral("Staff"), {headerRow(QStringLiteral("en")), staffRow("Anna", "Smith")}, {}}});
    const TImportCheck check = checkSheetFiles({russian, good}, optionsFor(QStringLiteral("en")));
    ASSERT_EQ(check.Files.size(), 2u);
    // Only headers are counted here. The sheet also holds two bad rows, but InvalidRows stays 0
    // because the rows of a file with header errors do not count.
    EXPECT_EQ(check.Files[0].HeaderErrors, 15);
    EXPECT_EQ(check.HeaderErrorCount, 15);
    EXPECT_TRUE(check.Files[0].ValidRows.isEmpty());
    EXPECT_EQ(check.Files[0].InvalidRows, 0);
    EXPECT_EQ(check.Files[0].Errors.first(),
              "Sheet \"Staff\": header \"Имя*\" does not match template " + templateLink(QStringLiteral("en")));
    EXPECT_EQ(check.Files[1].ValidRows.size(), 1);
    const QStringList lines = reportLines(check);
    // One file line and the 15 header errors; the good file adds no line, not even its name.
    ASSERT_EQ(lines.size(), 16); // only the file with errors
    EXPECT_EQ(lines.first(), "\r\nFile \"" + russian + "\":\r\n");

    // A wrong header on a later sheet keeps the rows of the earlier ones out too.
    const QString second = write(QStringLiteral("second.xlsx"),
                                 {{QStringLiteral("One"), {headerRow(QStringLiteral("en")), staffRow("Anna", "Smith")}, {}},
                                  {QStringLiteral("Two"), {headerRow(QStringLiteral("kk")), staffRow("", "")}, {}}});
    // Sheet One is valid by itself and comes first, so its row has to be discarded when the header
    // of sheet Two turns out wrong.
    const TFileCheck file = checkSheetFiles({second}, optionsFor(QStringLiteral("en"))).Files[0];
    EXPECT_EQ(file.HeaderErrors, 15);
    EXPECT_TRUE(file.ValidRows.isEmpty());
    EXPECT_TRUE(file.Errors.first().startsWith(QStringLiteral("Sheet \"Two\": header \"Аты*\"")));
}

// A check that holds no valid rows (the command line's) finds the same:
// counts, errors and report, over valid and invalid rows, a later sheet's
// wrong header and a sheet without data rows.
TEST_F(SheetCheck, ACheckWithoutValidRowsFindsTheSame)
{
    // One file for each kind of outcome: bad rows, a wrong header after good and bad rows, no data
    // rows, and a read that is cut short.
    const QStringList paths{
        write(QStringLiteral("mixed.xlsx"), mixedStaff(QStringLiteral("en"))),
        write(QStringLiteral("second.xlsx"),
              {{QStringLiteral("One"), {headerRow(QStringLiteral("en")), staffRow("Anna", "Smith"), staffRow("", "X")}, {}},
               {QStringLiteral("Two"), {headerRow(QStringLiteral("kk")), staffRow("", "")}, {}}}),
        write(QStringLiteral("single.xlsx"), {{QStringLiteral("S"), {headerRow("en")}, {}}}),
        fixture("bomb.xlsx")};
    const TImportCheck kept = checkSheetFiles(paths, optionsFor(QStringLiteral("en")));
    TSheetCheckOptions options = optionsFor(QStringLiteral("en"));
    options.KeepValidRows = false;
    const TImportCheck bare = checkSheetFiles(paths, options);
    ASSERT_EQ(bare.Files.size(), kept.Files.size());
    // Shows that the first check really kept rows, without which the comparison below would prove
    // little.
    EXPECT_EQ(kept.Files[0].ValidRows.size(), 2);
    for (size_t i = 0; i < bare.Files.size(); ++i) {
        SCOPED_TRACE(i);
        const TFileCheck& a = bare.Files[i];
        const TFileCheck& b = kept.Files[i];
        EXPECT_TRUE(a.ValidRows.isEmpty());
        // ValidRows is left out of the comparison, as it is the one field meant to differ between
        // the two checks.
        EXPECT_EQ(std::tie(a.Unreadable, a.HeaderErrors, a.InvalidRows, a.NoDataRows, a.Errors, a.Warnings),
                  std::tie(b.Unreadable, b.HeaderErrors, b.InvalidRows, b.NoDataRows, b.Errors, b.Warnings));
    }
    EXPECT_EQ(kept.Files[1].InvalidRows, 0); // the rows of sheet One do not count
    EXPECT_TRUE(kept.Files[2].NoDataRows);
    EXPECT_EQ(reportLines(bare), reportLines(kept));
}

TEST_F(SheetCheck, EmptyWorkbooksAndUnreadableFiles)
{
    const QString single = write(QStringLiteral("single.xlsx"), {{QStringLiteral("1718000000"), {headerRow("en")}, {}}});
    const QString twoSheets = write(QStringLiteral("two.xlsx"), {{QStringLiteral("A"), {headerRow("en")}, {}},
                                                                 {QStringLiteral("B"), {headerRow("en")}, {}}});
    // Below the header stand a row without cells, one with a blank cell, and one with an empty
    // value and a single space.
    const QString blankRows = write(QStringLiteral("blank.xlsx"),
                                    {{QStringLiteral("A"), {headerRow("en"), {}, {TBlankCell{true}}, {std::monostate(), QStringLiteral(" ")}}, {}}});
    const TImportCheck check =
        checkSheetFiles({single, twoSheets, blankRows, fixture("not_zip.xlsx"), fixture("bomb.xlsx"),
                         fixture("garbage_sheet.xlsx")},
                        optionsFor(QStringLiteral("en")));
    ASSERT_EQ(check.Files.size(), 6u);
    // one sheet, no data row: the import asks for the sheet name before it clears everything
    EXPECT_TRUE(check.Files[0].NoDataRows);
    EXPECT_EQ(check.Files[0].FirstSheetTitle, QStringLiteral("1718000000"));
    EXPECT_FALSE(check.Files[0].hasErrors());
    // Two sheets without data do not set the flag, though each alone would. An import can
    // therefore not take such a file for a request to clear everything.
    EXPECT_FALSE(check.Files[1].NoDataRows);
    EXPECT_FALSE(check.Files[1].hasErrors());
    // rows of empty cells are no data rows
    EXPECT_TRUE(check.Files[2].NoDataRows);
    EXPECT_FALSE(check.Files[2].hasErrors());
    EXPECT_TRUE(check.Files[2].ValidRows.isEmpty());
    // The last three paths are the damaged fixtures. Each counts as a header error, which keeps it
    // from passing as an empty workbook.
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_TRUE(check.Files[i].Unreadable) << i;
        EXPECT_EQ(check.Files[i].HeaderErrors, 1) << i;
        // Index 4 is bomb.xlsx, which has a message of its own, checked below.
        if (i != 4) {
            EXPECT_EQ(check.Files[i].Errors, QStringList{"the file cannot be read as an XLSX workbook"}) << i;
        }
    }
    // A budget that stops the read is named instead.
    ASSERT_EQ(check.Files[4].Errors.size(), 1);
    EXPECT_TRUE(check.Files[4].Errors[0].startsWith(QStringLiteral("the file cannot be imported: ")))
        << check.Files[4].Errors[0].toStdString();
    EXPECT_NE(check.Files[4].Read.Limit, TXLimit::None);
    EXPECT_EQ(check.Files[3].ReadStatus, xlsArchiveError);
    EXPECT_EQ(check.Files[5].ReadStatus, xlsRelationsError);
    // One for each unreadable file; the three workbooks without data add none.
    EXPECT_EQ(check.HeaderErrorCount, 3);
}
