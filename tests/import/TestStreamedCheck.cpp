// Checking rows while they are read gives what checking the whole workbook
// read first gives: the same errors in the same order, counts, valid rows
// and warnings, over merged ranges (which come at a sheet's end), rows out
// of order, gaps, narrow headers, several sheets and every budget.
#include "import/SheetCheck.h"

#include "CraftedPackages.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

using namespace qv;
using namespace qv::test;

namespace {

// Both ways of checking get these same rules, with a fixed day and locale, so a difference can
// come only from how the rows are read. The day-first order fits the dates that staff() writes,
// such as 15.01.2020.
TSheetValidator validator()
{
    TSheetRules rules;
    rules.Language = QStringLiteral("en");
    rules.DateOrder = QStringLiteral("2dmy");
    rules.NumberLocale = QLocale::c();
    rules.Today = QDate(2024, 6, 15);
    return TSheetValidator(rules);
}

// An inline string keeps its text in the sheet's own XML, so no shared string table is needed for
// it. The text goes in unescaped and must not hold "<" or "&".
std::string inlineCell(const std::string& aRef, const std::string& aText)
{
    return "<c r=\"" + aRef + "\" t=\"inlineStr\"><is><t>" + aText + "</t></is></c>";
}

// Works for columns 0 to 25, A to Z, only; the template's fifteen end at O.
std::string columnName(int aColumn)
{
    return std::string(1, char('A' + aColumn));
}

// The header row: the template's texts, the first aColumns of them.
std::string header(int aColumns = kTemplateColumnCount)
{
    // With fewer columns than the template has, the remaining header cells are left out, which
    // makes the header wrong and narrower than the staff rows below it.
    std::string row = "<row r=\"1\">";
    for (int column = 0; column < aColumns; ++column)
        row +=
            inlineCell(columnName(column) + "1", templateHeader(column, QStringLiteral("en")).toStdString());
    return row + "</row>";
}

// A staff row numbered aRow (one-based); aFirst "" leaves the first name out.
std::string staff(int aRow, const std::string& aFirst = "Anna", const std::string& aRowAttribute = "")
{
    const std::string n = std::to_string(aRow);
    // One value per template column, in order. Empty ones get no cell element at all, so the
    // reader meets gaps in the row and not empty cells.
    const std::string values[kTemplateColumnCount] = {
        aFirst, "",       "Smith", "Engineer", "+7 727 123 45 67", "",           "", "",
        "",     "a@b.kz", "IT",    "Almaty",   "15.01.2020",       "20.05.1990", ""};
    // A non-empty aRowAttribute takes the place of the row number. A single blank thus gives a row
    // element without r, although its cells still carry references such as A2.
    std::string row =
        "<row" + (aRowAttribute.empty() ? std::string(" r=\"" + n + "\"") : aRowAttribute) + ">";
    for (int column = 0; column < kTemplateColumnCount; ++column)
        if (!values[column].empty())
            row += inlineCell(columnName(column) + n, values[column]);
    return row + "</row>";
}

// aAfter lands behind the row data, so a reader going through the XML in order has passed the rows
// before it meets what stands there.
std::string sheet(const std::string& aRows, const std::string& aAfter = "")
{
    return "<worksheet><sheetData>" + aRows + "</sheetData>" + aAfter + "</worksheet>";
}

std::string merged(std::initializer_list<const char*> aRanges)
{
    std::string text = "<mergeCells>";
    for (const char* range : aRanges)
        text += "<mergeCell ref=\"" + std::string(range) + "\"/>";
    return text + "</mergeCells>";
}

// Two worksheets: entries of sheetEntries with a second sheet "T".
TZipEntries twoSheets(const std::string& aFirst, const std::string& aSecond)
{
    // A reader finds a worksheet through three parts: its content type, the relationship rId3 that
    // leads to its file, and the workbook's sheet entry that refers to rId3. Each piece is
    // inserted just before a closing tag. If that tag were absent, find would return npos and
    // insert would throw std::out_of_range.
    TZipEntries entries = sheetEntries(aFirst);
    const std::string main = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    for (auto& [name, content] : entries) {
        if (name == "[Content_Types].xml")
            content.insert(content.find("</Types>"),
                           "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"" + main
                               + "worksheet+xml\"/>");
        else if (name == "xl/_rels/workbook.xml.rels")
            content.insert(content.find("</Relationships>"),
                           "<Relationship Id=\"rId3\" Type=\"" + rels
                               + "/worksheet\" Target=\"worksheets/sheet2.xml\"/>");
        else if (name == "xl/workbook.xml")
            content.insert(content.find("</sheets>"), "<sheet name=\"T\" sheetId=\"2\" r:id=\"rId3\"/>");
    }
    // Appended after the loop, because growing the container during it could invalidate the
    // references in use.
    entries.emplace_back("xl/worksheets/sheet2.xml", aSecond);
    return entries;
}

// Entries is a complete package that is zipped when the case runs. Limits keeps the reader's
// default values unless a case sets a budget of its own.
struct TCase {
    const char* Name;
    TZipEntries Entries;
    TXReadLimits Limits = {};
};

// Errors and ValidRows are compared on their own, so a mismatch in them is shown apart from the
// other fields, which are tied into tuples of references and compared at once. Of the read report
// only Limit is compared.
void expectSame(const TFileCheck& aStreamed, const TFileCheck& aWhole)
{
    EXPECT_EQ(aStreamed.Errors, aWhole.Errors);
    EXPECT_EQ(aStreamed.ValidRows, aWhole.ValidRows);
    EXPECT_EQ(std::tie(aStreamed.ReadStatus, aStreamed.Unreadable, aStreamed.SheetCount,
                       aStreamed.FirstSheetTitle, aStreamed.HeaderErrors, aStreamed.InvalidRows,
                       aStreamed.NoDataRows, aStreamed.Warnings),
              std::tie(aWhole.ReadStatus, aWhole.Unreadable, aWhole.SheetCount, aWhole.FirstSheetTitle,
                       aWhole.HeaderErrors, aWhole.InvalidRows, aWhole.NoDataRows, aWhole.Warnings));
    EXPECT_EQ(aStreamed.Read.Limit, aWhole.Read.Limit);
}

} // namespace

// Each package is checked while it is read and again after being loaded whole. The expected side
// is the other way's result, so this shows that the two agree, not which errors are right.
TEST(StreamedCheck, FindsWhatTheWholeWorkbookGives)
{
    TXReadLimits fewCells;
    fewCells.MaxCells = 40;
    TXReadLimits littleText;
    // The case using this has six staff rows with 5 * 67 + 63 = 398 characters of text, row 3
    // lacking its "Anna", so together with the header texts they pass 400.
    littleText.MaxTextChars = 400;
    TXReadLimits fewVisits;
    // The range A1:O5 in the case using this covers 15 * 5 = 75 cells, more than the 60 visits
    // allowed.
    fewVisits.MaxCellVisits = 60;
    // Row 3 has no first name and is the invalid one; rows 2, 4 and 5 are valid until a merged
    // range touches them.
    const std::string rows = header() + staff(2) + staff(3, "") + staff(4) + staff(5);
    // A merged cell adds a separator to its row's text, so a range can make a row fail that was
    // valid when it was read, or change the error of one that had already failed. The range A3:B4
    // touches one row of each kind. As ranges follow the rows, the streamed check has to correct
    // results, numbering and counts it already has.
    const TCase cases[] = {
        {"plain rows, one invalid", sheetEntries(sheet(rows))},
        {"a merged range inside a valid row", sheetEntries(sheet(rows, merged({"C2:D2"})))},
        {"a merged range over an invalid row and a valid one", sheetEntries(sheet(rows, merged({"A3:B4"})))},
        {"a merged range over the header", sheetEntries(sheet(rows, merged({"A1:C1"})))},
        {"merged columns beyond the template's", sheetEntries(sheet(rows, merged({"P2:Q5"})))},
        {"overlapping ranges", sheetEntries(sheet(rows, merged({"A2:C4", "B3:E5", "A2:A2"})))},
        {"a merged range over a row of blanks",
         sheetEntries(sheet(header() + "<row r=\"2\">" + inlineCell("B2", " ") + "</row>" + staff(3),
                            merged({"A2:B2"})))},
        {"a merged range over the only filled cell",
         sheetEntries(
             sheet(header() + "<row r=\"2\">" + inlineCell("D2", "x") + "</row>", merged({"D2:E2"})))},
        {"a merged range over a gap", sheetEntries(sheet(header() + staff(2) + staff(6), merged({"A3:O5"})))},
        {"merged ranges before the rows",
         sheetEntries("<worksheet>" + merged({"A2:C3"}) + "<sheetData>" + rows + "</sheetData></worksheet>")},
        {"rows without numbers", sheetEntries(sheet(header() + staff(2, "Anna", " ") + staff(3, "", " ")))},
        {"gaps and a late first row", sheetEntries(sheet(staff(3) + staff(9, "")))},
        {"a header narrower than its rows", sheetEntries(sheet(header(10) + staff(2)))},
        {"a header narrower than its rows, columns given after the data",
         sheetEntries(sheet(header(10) + "<row r=\"2\">" + inlineCell("A2", "x") + "</row>",
                            "<cols><col min=\"1\" max=\"1\" width=\"9\"/><col width=\"9\"/></cols>"))},
        {"a header only", sheetEntries(sheet(header()))},
        {"no rows at all", sheetEntries("<worksheet><sheetData/></worksheet>")},
        {"a row number again", sheetEntries(sheet(header() + staff(2) + staff(3, "") + staff(2)))},
        {"a row number going back", sheetEntries(sheet(header() + staff(5) + staff(3, "")))},
        {"two sheetData elements",
         sheetEntries("<worksheet><sheetData>" + header() + staff(2) + "</sheetData><sheetData>"
                      + staff(3, "") + "</sheetData></worksheet>")},
        {"cut short inside a row", sheetEntries("<worksheet><sheetData>" + header() + staff(2)
                                                + "<row r=\"3\">" + inlineCell("A3", "Cut"))},
        {"two sheets, an error in each", twoSheets(sheet(rows), sheet(header() + staff(2, "") + staff(3)))},
        {"a wrong header on the second sheet", twoSheets(sheet(rows), sheet(header(3) + staff(2)))},
        {"merged ranges on the second sheet", twoSheets(sheet(rows), sheet(rows, merged({"A2:A5"})))},
        {"the cell budget reached by a merged range", sheetEntries(sheet(rows, merged({"A2:O5"}))), fewCells},
        {"the cell budget not reached by a merged range over used cells",
         sheetEntries(sheet(rows, merged({"A2:C2"}))), fewCells},
        {"the visit budget reached by a merged range", sheetEntries(sheet(rows, merged({"A1:O5"}))),
         fewVisits},
        {"the text budget reached by the rows", sheetEntries(sheet(rows + staff(6) + staff(7))), littleText},
    };
    QTemporaryDir folder;
    const TSheetValidator rules = validator();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The same file name serves all the cases, so Truncate has to drop the former package
        // before the next is written.
        const QString path = folder.filePath(QStringLiteral("case.xlsx"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(zipOf(c.Entries));
        // Closing flushes the buffered bytes, which must be on disk before the file is opened
        // again by its path.
        file.close();
        // Each value of keep gets a fresh workbook and report, so nothing carries over from the
        // round before. Both ways receive the same limits and the same keep; with different
        // budgets they could stop at different places.
        for (const bool keep : {true, false}) {
            TXWorkBook book;
            TXReadReport report;
            const int status = loadWorkbook(book, path, c.Limits, &report);
            expectSame(checkSheetFile(path, rules, c.Limits, keep),
                       checkWorkbook(book, status, path, rules, report, keep));
        }
    }
}

// The fixtures of other writers and of hostile packages check the same both ways.
TEST(StreamedCheck, FixturesCheckTheSame)
{
    const TSheetValidator rules = validator();
    const QDir fixtures(sourceDir() + QStringLiteral("/tests/data/import"));
    const QStringList names = fixtures.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    // With no fixture found, the loop below would pass without comparing anything.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = fixtures.filePath(name);
        TXWorkBook book;
        TXReadReport report;
        // The status is not asserted but handed on, so a package that fails to load must give the
        // same failure from the streamed check.
        const int status = loadWorkbook(book, path, {}, &report);
        expectSame(checkSheetFile(path, rules), checkWorkbook(book, status, path, rules, report));
    }
}
