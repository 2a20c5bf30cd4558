/*
 * Checks how loadWorkbook turns a package into a TXWorkBook: the status it returns, the sheets it
 * leaves behind, and the text, type and merge mark of their cells. Input comes from stored
 * fixtures or from files that other writer libraries have just put into a temporary folder. gridOf
 * flattens a sheet to one string per row, so a whole sheet is compared at once and a mismatch
 * prints as readable text. The GridFollowsItsCounts test works on the sheet model alone, with no
 * package involved.
 */
#include "import/XLSXPackage.h"

#include "PeerWriters.h"
#include "TestPaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using qv::test::TBlankCell;
using qv::test::TPeerSheet;

namespace {

QString fixture(const char* aName)
{
    return qv::test::sourceDir() + QStringLiteral("/tests/data/import/") + QString::fromLatin1(aName);
}

// A missing cell and a cell with empty text both come back as an empty string, so a test that must
// tell them apart calls findCell itself.
QString dataAt(const TXSheet& aSheet, int aCol, int aRow)
{
    const TXCell* cell = aSheet.findCell(aCol, aRow);
    return cell ? cell->Data() : QString();
}

// The grid as text, numbers in one canonical form so that writers that store
// 42 as "42" or "42.0" compare equal.
QStringList gridOf(const TXSheet& aSheet)
{
    QStringList rows;
    for (int row = 0; row < aSheet.RowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < aSheet.ColCount(); ++col) {
            const TXCell* cell = aSheet.findCell(col, row);
            QString text = cell ? cell->Data() : QString();
            bool number = false;
            const double value = text.toDouble(&number);
            // The cell type decides, not the look of the text: the 7 held as XString in cells.xlsx
            // stays "7", while an XCommon 42.0 becomes "#42". Fifteen significant digits hide
            // differences in the last bits of a double.
            if (cell && cell->CellType == XCommon && number)
                text = QStringLiteral("#") + QString::number(value, 'g', 15);
            if (cell && cell->IsMerged)
                text += QStringLiteral("(m)");
            cells.append(text);
        }
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

} // namespace

TEST(XLSXPackage, FixturesWithOddPackages)
{
    struct Case {
        const char* File;
        int Status;
        QStringList Sheets; // "title: A1 text"
    };
    // A failing status does not mean an empty book. In missing_sheet.xlsx the readable sheet keeps
    // its text and the absent one keeps its title, and in garbage_sheet.xlsx the sheet after the
    // bad one is still read.
    const Case cases[] = {
        {"defaults_only_rels.xlsx", xlsRead, {"Only: found"}},
        {"rid_order.xlsx", xlsRead, {"One & Only: one", "Two: two", "Ten: ten"}},
        {"encodings.xlsx", xlsRead, {"A: Ж utf16 😀", "B: Ж utf32", "C: Ж cp1251"}},
        {"garbage_sheet.xlsx", xlsRelationsError, {"Bad: ", "Good: fine"}},
        {"garbage_workbook.xlsx", xlsPartError, {}},
        {"missing_sheet.xlsx", xlsArchiveError, {"Kept: kept", "Gone: "}},
        {"not_zip.xlsx", xlsArchiveError, {}},
        {"bomb.xlsx", xlsArchiveError, {"Bomb: "}},
        {"no_such_file.xlsx", xlsArchiveError, {}},
    };
    for (const Case& c : cases) {
        TXWorkBook book;
        EXPECT_EQ(loadWorkbook(book, fixture(c.File)), c.Status) << c.File;
        QStringList sheets;
        for (int i = 0; i < book.Sheets.Count(); ++i) {
            const TXSheet& sheet = *book.Sheets.GetSheet(i);
            EXPECT_EQ(sheet.SheetIndex(), i);
            EXPECT_EQ(sheet.WorkBook(), &book);
            sheets.append(sheet.Title + QStringLiteral(": ") + dataAt(sheet, 0, 0));
        }
        EXPECT_EQ(sheets, c.Sheets) << c.File;
    }
}

TEST(XLSXPackage, CellsOfEveryKind)
{
    TXWorkBook book;
    ASSERT_EQ(loadWorkbook(book, fixture("cells.xlsx")), xlsRead);
    ASSERT_EQ(book.Sheets.Count(), 1);
    const TXSheet& sheet = *book.Sheets.GetSheet(0);
    // Row 20 holds only an empty value and row 8 only formatted cells: trailing
    // rows without text do not count, the column of the empty cell E5 does.
    EXPECT_EQ(sheet.RowCount(), 7);
    EXPECT_EQ(sheet.ColCount(), 5);

    // Five columns make four separators, so "||||" is a row of empty cells. An entity without its
    // semicolon stays as written, as at the start of the sixth row.
    const QStringList expected{
        "zero|Runs|Tom &amp; Jerry|7|",          // runs joined; phonetic guide left out; index 7 is out of range
        "||||",                                   // a closed row takes no cells
        "a & b|#42|x\r\ny||",                     // row without r follows; cells without r follow
        "||||",
        "|& <tag> \"q\" 's' &amp;|1||",
        "&amp &x; ; end &amp||||",
        "merged(m)|(m)|||",
    };
    EXPECT_EQ(gridOf(sheet), expected);

    EXPECT_EQ(sheet.findCell(0, 0)->CellType, XString);
    EXPECT_EQ(sheet.findCell(3, 0)->CellType, XString);
    EXPECT_EQ(sheet.findCell(1, 2)->CellType, XCommon);
    EXPECT_EQ(sheet.findCell(1, 4)->CellType, XString); // t="str" keeps a new cell's type
    // E5 has no text, yet its cell object exists and, unlike the t="str" cell in the same row, is
    // XCommon.
    EXPECT_EQ(sheet.findCell(4, 4)->CellType, XCommon);
    EXPECT_EQ(sheet.findCell(0, 6)->Sheet(), &sheet);
}

TEST(XLSXPackage, LimitsTurnIntoStatusTwo)
{
    // Changes one limit on top of the defaults and reads into a fresh book, so a failure can be
    // put down to that limit; the first call, which changes nothing, is the control.
    auto statusWith = [](auto aChange) {
        TXReadLimits limits;
        aChange(limits);
        TXWorkBook book;
        return loadWorkbook(book, fixture("cells.xlsx"), limits);
    };
    EXPECT_EQ(statusWith([](TXReadLimits&) {}), xlsRead);
    EXPECT_EQ(statusWith([](TXReadLimits& a) { a.MaxCells = 10; }), xlsArchiveError);
    EXPECT_EQ(statusWith([](TXReadLimits& a) { a.MaxRows = 19; }), xlsArchiveError); // row 20 is written
    // The last row and column a limit allows are legal (as row 1 048 576 and
    // column XFD are): the row and column after them are never made.
    EXPECT_EQ(statusWith([](TXReadLimits& a) { a.MaxRows = 20; }), xlsRead);
    EXPECT_EQ(statusWith([](TXReadLimits& a) { a.MaxRows = 21; }), xlsRead);
    EXPECT_EQ(statusWith([](TXReadLimits& a) { a.MaxCols = 4; }), xlsArchiveError);
    EXPECT_EQ(statusWith([](TXReadLimits& a) { a.MaxCols = 5; }), xlsRead);
    EXPECT_EQ(statusWith([](TXReadLimits& a) { a.MaxInflatedBytes = 600; }), xlsArchiveError);
    EXPECT_EQ(statusWith([](TXReadLimits& a) { a.MaxSharedStrings = 2; }), xlsArchiveError);
}

TEST(XLSXPackage, ReadingClearsTheWorkbookFirst)
{
    TXWorkBook book;
    // Sheets are present before the read, and the package is one that cannot be opened, so the
    // count of 0 shows that clearing does not depend on success.
    book.Sheets.setCount(3);
    EXPECT_EQ(book.Sheets.Count(), 3);
    EXPECT_EQ(loadWorkbook(book, fixture("not_zip.xlsx")), xlsArchiveError);
    EXPECT_EQ(book.Sheets.Count(), 0);
}

TEST(XLSXModel, GridFollowsItsCounts)
{
    TXWorkBook book;
    TXSheet* sheet = book.Sheets.add(QStringLiteral("S"));
    EXPECT_EQ(sheet->GetCell(0, 0), nullptr);
    sheet->setColCount(3);
    sheet->setRowCount(2);
    sheet->setRowCount(-1); // ignored
    EXPECT_EQ(sheet->RowCount(), 2);
    TXCell* cell = sheet->GetCell(2, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->CellType, XString);
    EXPECT_FALSE(cell->IsMerged);
    cell->setData(u"x");
    EXPECT_EQ(sheet->GetCell(2, 1), cell);
    EXPECT_EQ(sheet->GetCell(3, 1), nullptr);
    EXPECT_EQ(sheet->GetCell(-1, 0), nullptr);
    sheet->setColCount(2); // frees the cell
    sheet->setColCount(3);
    EXPECT_EQ(sheet->GetCell(2, 1)->Data(), QString());
    // A count of 1 shows that the old object went with its column and that the GetCell call just
    // above made a new one. The pointer held in cell must not be used past the shrink.
    EXPECT_EQ(sheet->cellObjectCount(), 1);

    book.Sheets.setCount(3);
    EXPECT_EQ(book.Sheets.GetSheet(2)->SheetIndex(), 2);
    EXPECT_EQ(book.Sheets.GetSheet(3), nullptr);
    EXPECT_EQ(book.Sheets.GetSheet(-1), nullptr);
    book.Sheets.setCount(1);
    EXPECT_EQ(book.Sheets.GetSheet(0)->Title, QStringLiteral("S"));
}

TEST(XLSXPackage, ReadsWhatOtherWritersWrite)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TPeerSheet staff{QStringLiteral("Staff & Co"), {}, {QStringLiteral("A5:B5")}};
    // The blank cell in the eighth column of the fourth row widens the grid to eight columns, but
    // the last row, which holds nothing but a blank cell, does not add to the row count. Five rows
    // of seven separators are expected.
    staff.Rows = {
        {QStringLiteral("Имя"), QStringLiteral("Ж & <b>"), 42.0, 3.5, QDate(2023, 1, 1)},
        {std::monostate(), QStringLiteral("second"), std::monostate(), QStringLiteral("😀 emoji"),
         QStringLiteral("'single' \"double\"")},
        {},
        {QStringLiteral("after gap"), std::monostate(), std::monostate(), std::monostate(), std::monostate(),
         std::monostate(), std::monostate(), TBlankCell{true}},
        {QStringLiteral("merged")},
        {TBlankCell{true}},
    };
    const std::vector<TPeerSheet> sheets{staff, {QStringLiteral("Second"), {{QStringLiteral("x")}}, {}}};
    // The QDate comes back as its spreadsheet serial day, 44927, a plain number with no trace of
    // having been a date.
    const QStringList expected{
        "Имя|Ж & <b>|#42|#3.5|#44927|||",
        "|second||😀 emoji|'single' \"double\"|||",
        "|||||||",
        "after gap|||||||",
        "merged(m)|(m)||||||",
    };

    struct Writer {
        const char* Name;
        bool Merges;
        std::function<bool(const QString&)> Write;
    };
    QString error;
    const Writer writers[] = {
        {"libxlsxwriter", true, [&](const QString& aPath) { return qv::test::writeWithXlsxWriter(aPath, sheets); }},
        {"libxlsxwriter constant memory", false,
         [&](const QString& aPath) { return qv::test::writeWithXlsxWriter(aPath, sheets, true); }},
        {"openpyxl", true, [&](const QString& aPath) { return qv::test::writeWithOpenpyxl(aPath, sheets, &error); }},
    };
    for (const Writer& writer : writers) {
        const QString path = folder.filePath(QString::fromLatin1(writer.Name) + QStringLiteral(".xlsx"));
        ASSERT_TRUE(writer.Write(path)) << writer.Name << " " << error.toStdString();
        TXWorkBook book;
        ASSERT_EQ(loadWorkbook(book, path), xlsRead) << writer.Name;
        // Stops the test instead of going on, because GetSheet returns null past the count and the
        // lines below dereference it.
        ASSERT_EQ(book.Sheets.Count(), 2) << writer.Name;
        EXPECT_EQ(book.Sheets.GetSheet(0)->Title, QStringLiteral("Staff & Co")) << writer.Name;
        EXPECT_EQ(book.Sheets.GetSheet(1)->Title, QStringLiteral("Second")) << writer.Name;
        QStringList grid = gridOf(*book.Sheets.GetSheet(0));
        // For a writer without merges the mark is taken off both sides, so the rest of the grid is
        // still compared.
        if (!writer.Merges)
            grid.replaceInStrings(QStringLiteral("(m)"), QString());
        QStringList wanted = expected;
        if (!writer.Merges)
            wanted.replaceInStrings(QStringLiteral("(m)"), QString());
        EXPECT_EQ(grid, wanted) << writer.Name;
        EXPECT_EQ(gridOf(*book.Sheets.GetSheet(1)), QStringList{"x"}) << writer.Name;
    }
}
