// Sheets and local files from a hostile tester: the legal edge cells, files
// that are not regular files, and the language file.
#include "CraftedPackages.h"
#include "files/LanguageFile.h"

#include "TempDataFolder.h"
#include "files/DataFolder.h"
#include "import/SheetCheck.h"
#include "import/XLSXPackage.h"
#include "text/EscapeControls.h"
#include "text/LocaleState.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

int readPackage(const QByteArray& aPackage, TXWorkBook& aBook, const TXReadLimits& aLimits = {})
{
    // QBuffer needs an array it may change, hence the copy. The buffer lives only for this call,
    // so the book has to be complete when loadWorkbook() returns.
    QByteArray data = aPackage;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return loadWorkbook(aBook, &buffer, aLimits);
}

QString dataAt(const TXSheet& aSheet, int aCol, int aRow)
{
    // The marker text tells a cell that does not exist from one that is empty, and spares the
    // tests a null check.
    const TXCell* cell = aSheet.findCell(aCol, aRow);
    return cell ? cell->Data() : QStringLiteral("<none>");
}

// XFD is 24 * 676 + 6 * 26 + 4 = 16384, the last column, and 1048576 is the last row. findCell()
// counts from 0, so that corner is column 16383, row 1048575.
TEST(EdgeCells, ColumnXfdAndRow1048576AreLegal)
{
    // Both ways of reading cells have to accept the edge.
    for (bool tagByTag : {false, true}) {
        TXReadLimits limits;
        limits.TagByTagCells = tagByTag;
        TXWorkBook book;
        // The merge covers the last two columns and rows, so its own end lies on the corner too.
        const int status =
            readPackage(sheetPackage("<worksheet><sheetData>"
                                     "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>first</t></is></c>"
                                     "<c r=\"XFD1\"><v>7</v></c></row>"
                                     "<row r=\"1048576\"><c r=\"XFD1048576\"><v>9</v></c></row>"
                                     "</sheetData><mergeCells><mergeCell "
                                     "ref=\"XFC1048575:XFD1048576\"/></mergeCells></worksheet>"),
                        book, limits);
        // Asserted because the lines below use the first sheet, which a failed read may not have.
        ASSERT_EQ(status, xlsRead) << tagByTag;
        const TXSheet& sheet = *book.Sheets.GetSheet(0);
        EXPECT_EQ(sheet.ColCount(), 16384);
        EXPECT_EQ(sheet.RowCount(), 1048576);
        EXPECT_EQ(dataAt(sheet, 0, 0), QStringLiteral("first"));
        EXPECT_EQ(dataAt(sheet, 16383, 0), QStringLiteral("7"));
        EXPECT_EQ(dataAt(sheet, 16383, 1048575), QStringLiteral("9"));
        EXPECT_TRUE(sheet.findCell(16383, 1048575)->IsMerged);
    }
}

TEST(EdgeCells, BeyondTheEdgeStopsTheRead)
{
    // Two rows name a place past the edge outright. The other two reach it by counting: a cell or
    // row without a reference comes after the one before it, and there is no place after the last.
    const char* beyond[] = {
        "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",                // column 16385
        "<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>",      // row 1 048 577
        "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>", // the cell after XFD
        "<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row><row><c><v>2</v></c></row>", // the row after
    };
    for (const char* rows : beyond) {
        TXWorkBook book;
        // The whole read is refused; the cell too far out is not quietly dropped.
        EXPECT_EQ(readPackage(
                      sheetPackage(std::string("<worksheet><sheetData>") + rows + "</sheetData></worksheet>"),
                      book),
                  xlsArchiveError)
            << rows;
    }
}

// A FIFO without a writer, a folder and a device get the unreadable answer:
// nothing waits for a writer or reads forever (a read that waited would hang
// the test until ctest ends it). How fast they are turned down is measured by
// bench_hostile_files.
TEST(SpecialFiles, AreUnreadableAtOnce)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("sheet.xlsx"));
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and here
    // nobody does.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The two devices fail in opposite ways when simply read: /dev/zero never ends, and /dev/null
    // is empty from the start.
    for (const QString& path :
         {fifo, folder.path(), QStringLiteral("/dev/zero"), QStringLiteral("/dev/null")}) {
        TXWorkBook book;
        EXPECT_EQ(loadWorkbook(book, path), xlsArchiveError) << path.toStdString();
    }
}

TEST(LanguageFile, OnlyASmallRegularFileIsRead)
{
    TempDataFolder data;
    ASSERT_TRUE(ensureDataFolder());
    const QString path = localFile(kLanguageFile);
    ASSERT_TRUE(saveLanguage(QStringLiteral("kk")));
    // The locale passed in is English, so "kk" can only have come from the saved file.
    EXPECT_EQ(loadLanguage(QLocale(QLocale::English)), QStringLiteral("kk"));

    // A FIFO: the start does not hang; the language is the default.
    ASSERT_TRUE(QFile::remove(path));
    // mkfifo() fails when the name is taken, which is why the saved file is removed first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(loadLanguage(QLocale(QLocale::English)), QStringLiteral("en"));

    // A 1 GB sparse file: refused by its size, nothing read.
    ASSERT_TRUE(QFile::remove(path));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file begins with a valid language code, so a reader that looked at its start would
        // answer "kk" and not "en".
        file.write("kk");
        // 1 << 30 is 1073741824 bytes. Growing the file this way leaves a hole, so hardly any disk
        // space is used.
        ASSERT_TRUE(file.resize(qint64(1) << 30));
    }
    EXPECT_EQ(loadLanguage(QLocale(QLocale::English)), QStringLiteral("en"));
    QFile::remove(path);
}

// Each budget of the package reader stops the read with status 2 and names
// itself; small budgets keep the packages small.
TEST(ReadBudgets, EachLimitIsNamed)
{
    // Two rows of two cells, four cells in all: one over the cell budget of 3, and one column over
    // the width of 1.
    const std::string rows = "<row><c t=\"inlineStr\"><is><t>hello</t></is></c><c><v>2</v></c></row>"
                             "<row><c><v>3</v></c><c><v>4</v></c></row>";
    // The same 2 by 2 merge three times covers 12 cells, which is over the visit budget of 10
    // although the sheet itself is tiny.
    const std::string merged =
        "<worksheet><sheetData>" + rows + "</sheetData><mergeCells>"
        + "<mergeCell ref=\"A1:B2\"/><mergeCell ref=\"A1:B2\"/><mergeCell ref=\"A1:B2\"/>"
        + "</mergeCells></worksheet>";
    struct Case {
        const char* Name;
        // A plain function pointer is enough, since none of the lambdas captures anything. Each
        // one lowers a single limit and leaves the others at their defaults.
        void (*Set)(TXReadLimits&);
        TXLimit Expected;
    } cases[] = {
        {"inflated", [](TXReadLimits& a) { a.MaxInflatedBytes = 700; }, TXLimit::InflatedBytes},
        {"text", [](TXReadLimits& a) { a.MaxTextChars = 8; }, TXLimit::TextChars},
        {"token", [](TXReadLimits& a) { a.MaxTokenBytes = 100000; }, TXLimit::TokenBytes},
        {"cells", [](TXReadLimits& a) { a.MaxCells = 3; }, TXLimit::Cells},
        {"visits", [](TXReadLimits& a) { a.MaxCellVisits = 10; }, TXLimit::CellVisits},
        {"rows", [](TXReadLimits& a) { a.MaxGridRows = 2; }, TXLimit::GridRows},
        {"shared", [](TXReadLimits& a) { a.MaxSharedStrings = 2; }, TXLimit::SharedStrings},
        {"size", [](TXReadLimits& a) { a.MaxCols = 1; }, TXLimit::SheetSize},
    };
    for (const Case& c : cases) {
        TXReadLimits limits;
        c.Set(limits);
        // The token case needs a long tag: the package's own parts are short.
        const std::string sheet = c.Expected == TXLimit::TokenBytes
                                      ? "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>"
                                            + std::string(200000, 'x')
                                            + "</t></is></c></row></sheetData></worksheet>"
                                      : merged;
        QByteArray data = sheetPackage(sheet);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        TXWorkBook book;
        TXReadReport report;
        EXPECT_EQ(loadWorkbook(book, &buffer, limits, &report), xlsArchiveError) << c.Name;
        // The status is the same for all of the cases, so only the report shows that the intended
        // budget stopped the read and not another one.
        EXPECT_EQ(report.Limit, c.Expected) << c.Name;
        // Without the small budget the same package reads.
        buffer.seek(0);
        // Reading the same bytes with the default limits proves that the small budget caused the
        // refusal, not a broken package.
        EXPECT_EQ(loadWorkbook(book, &buffer), xlsRead) << c.Name;
    }
}

TEST(ReadBudgets, TheMessageNamesTheLimitInFourLanguages)
{
    TXReadReport report;
    report.Limit = TXLimit::Cells;
    // Seven digits, so that the English text has to show its grouping: 2,097,152.
    report.LimitValue = 2097152;
    EXPECT_EQ(limitMessage(report, QStringLiteral("en")),
              QStringLiteral("the file cannot be imported: it holds more than 2,097,152 cells"));
    for (const char* language : {"kk", "ru", "uk"}) {
        const QString text = limitMessage(report, QLatin1String(language));
        EXPECT_FALSE(text.isEmpty()) << language;
        // A placeholder still in the text would mean that the number was never put in.
        EXPECT_FALSE(text.contains(QLatin1String("{n}"))) << language;
        // Differing from the English text rules out a silent fall back to it.
        EXPECT_NE(text, limitMessage(report, QStringLiteral("en"))) << language;
    }
    report.Limit = TXLimit::InflatedBytes;
    // Given in bytes, 200 * 1048576, but told in megabytes. The ll suffix makes the value 64 bits
    // wide.
    report.LimitValue = 200ll << 20;
    EXPECT_TRUE(limitMessage(report, QStringLiteral("en")).endsWith(QStringLiteral("more than 200 MB")));
}

// One worksheet part named by many relationships is read, and shown, once.
TEST(ReadBudgets, EachPartIsReadOnce)
{
    TZipEntries entries =
        sheetEntries("<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>");
    const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string relations = "<Relationships>";
    std::string sheets = "<workbook><sheets>";
    // Sheets S1 to S500 each have a relationship of their own, but all 500 point at the same
    // worksheet part.
    for (int i = 1; i <= 500; ++i) {
        relations += "<Relationship Id=\"rId" + std::to_string(i) + "\" Type=\"" + rels
                     + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
        sheets += "<sheet name=\"S" + std::to_string(i) + "\" sheetId=\"" + std::to_string(i)
                  + "\" r:id=\"rId" + std::to_string(i) + "\"/>";
    }
    // The names are bound by reference, so the two parts are replaced inside the package while the
    // others stay as they were built.
    for (auto& [name, data] : entries) {
        if (name == "xl/_rels/workbook.xml.rels")
            data = relations + "</Relationships>";
        if (name == "xl/workbook.xml")
            data = sheets + "</sheets></workbook>";
    }
    TXWorkBook book;
    EXPECT_EQ(readPackage(zipOf(entries), book), xlsRead);
    // Sheets are counted by part and not by name, so 500 entries give one sheet.
    EXPECT_EQ(book.Sheets.Count(), 1);
}

TEST(ReadReport, SheetsWithoutDataOrCutShortAreNoted)
{
    // An empty sheetData element still counts as data; only a sheet without that element is noted.
    // For the cut, a single ">" absent at the very end is enough.
    struct Case {
        std::string Xml;
        bool NoData;
        bool CutShort;
    } cases[] = {
        {"<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>", false, false},
        {"<worksheet><sheetData/></worksheet>", false, false},
        {"<worksheet><cols><col width=\"3\"/></cols></worksheet>", true, false},
        {"<worksheet><sheetData><row><c><v>1</v>", false, true},
        {"<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet", false, true},
    };
    for (const Case& c : cases) {
        QByteArray data = sheetPackage(c.Xml);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        TXWorkBook book;
        TXReadReport report;
        // The status is left unchecked, because this test is about the notes in the report.
        loadWorkbook(book, &buffer, {}, &report);
        // Both notes are compared in every case, so a sheet noted for the wrong reason fails as
        // well.
        EXPECT_EQ(report.SheetsWithoutData.contains(QStringLiteral("S")), c.NoData) << c.Xml;
        EXPECT_EQ(report.SheetsCutShort.contains(QStringLiteral("S")), c.CutShort) << c.Xml;
    }
}

TEST(ReportLines, ControlCharactersAreWrittenOut)
{
    EXPECT_EQ(escapeControls(u"a\x1b[2Jb\r\nFile \"x\":\tc\u202Ed\\x"),
              QStringLiteral("a\\x1b[2Jb\\x0d\\x0aFile \"x\":\\x09c\\u{202e}d\\\\x"));
    TFileCheck file;
    // Printed raw, the line break in this name would start a new line that looks like the heading
    // of another file.
    file.Path = QStringLiteral("evil\nFile \"forged.xlsx\":.xlsx");
    // The escape and bell characters here would be acted on by a terminal instead of being shown.
    file.Errors = {QStringLiteral("Sheet \"S\u0007\": header \"\x1b]0;title\x07\" does not match")};
    const QStringList lines = fileReportLines(file, QStringLiteral("en"));
    ASSERT_EQ(lines.size(), 2);
    // The heading brings one break before and one after its text; a third would be the one from
    // the file name.
    EXPECT_EQ(lines[0].count(QLatin1Char('\n')), 2); // only the report's own line breaks
    for (const QString& line : lines)
        for (const QChar c : line)
            EXPECT_FALSE(c.unicode() < 0x20 && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
                << line.toStdString();
    // The loop above lets line breaks pass because the heading needs them, so the error line is
    // checked for them separately.
    EXPECT_FALSE(lines[1].contains(QLatin1Char('\n')));
}

} // namespace
