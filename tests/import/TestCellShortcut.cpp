/*
 * Checks that the quick way of reading sheet cells gives the same result as reading them tag by
 * tag. Rows of XML are wrapped into a package in memory, read once with TagByTagCells on and once
 * with it off, and each reading is flattened into a list of lines that can be compared. The tag by
 * tag reading serves as the expected value, so no test here says what a cell should hold, only
 * that both ways agree. One test feeds odd and broken cells, the other moves ordinary cells across
 * the edges of the read window.
 */
#include "CraftedPackages.h"
#include "import/XLSXPackage.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace qv;

namespace {

using qv::test::sheetEntries;
using qv::test::zipOf;

// A package of one worksheet whose sheetData holds aRows, with three shared strings.
QByteArray packageWith(const std::string& aRows)
{
    // The merge over B2:C3 lets cells there carry the merged flag, and the entity in the shared
    // string has to be decoded on the way.
    return zipOf(sheetEntries("<worksheet><sheetData>" + aRows
                                  + "</sheetData><mergeCells><mergeCell ref=\"B2:C3\"/></mergeCells></worksheet>",
                              "two &amp; x"));
}

// Everything the reading gives: the status and every sheet cell by cell.
QStringList readingOf(const QByteArray& aPackage, TXReadLimits aLimits, bool aTagByTag)
{
    // The limits come by value, so switching the mode does not touch the caller's copy.
    aLimits.TagByTagCells = aTagByTag;
    // QBuffer wants a pointer to an array it may change, hence the copy of the const argument.
    QByteArray data = aPackage;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TXWorkBook book;
    // The status is the first line, so a refused package must be refused with the same status. The
    // sheets are listed whatever it is, and whatever a stopped read left behind is compared too.
    QStringList lines{QString::number(loadWorkbook(book, &buffer, aLimits))};
    for (int i = 0; i < book.Sheets.Count(); ++i) {
        const TXSheet& sheet = *book.Sheets.GetSheet(i);
        lines.append(QStringLiteral("%1 %2x%3").arg(sheet.Title).arg(sheet.ColCount()).arg(sheet.RowCount()));
        for (int row = 0; row < sheet.RowCount(); ++row) {
            for (int col = 0; col < sheet.ColCount(); ++col) {
                // A place without a cell adds no line, so a cell that only one reading creates
                // makes the lists differ. A merged string cell at column 1, row 1 gives "1,1 s m
                // [text]". The cell's text is put in last, since a "%1" inside it would otherwise
                // be replaced by a later arg().
                if (const TXCell* cell = sheet.findCell(col, row))
                    lines.append(QStringLiteral("%1,%2 %3%4 [%5]")
                                     .arg(col)
                                     .arg(row)
                                     .arg(cell->CellType == XString ? "s" : "n")
                                     .arg(cell->IsMerged ? " m" : "")
                                     .arg(cell->Data()));
            }
        }
    }
    return lines;
}

void expectSameReading(const std::string& aRows, const TXReadLimits& aLimits = {})
{
    const QByteArray package = packageWith(aRows);
    // The slower mode is read first and passed as the expected value; a failure prints the rows
    // that caused it.
    const QStringList tagByTag = readingOf(package, aLimits, true);
    EXPECT_EQ(readingOf(package, aLimits, false), tagByTag) << aRows;
}

} // namespace

TEST(CellShortcut, TrickyCellsReadAsTagByTag)
{
    // Covered are attributes in another order, doubled, unquoted or in the wrong letter case,
    // entities, CDATA and comments inside values, tags never closed, and references out of order
    // or past the last column. Raw strings hold most rows; plain literals are used where a line
    // break, a tab or exact bytes are needed, such as the lone \xC3, which is half of a two byte
    // character. A new shape can simply be added to the list.
    const char* const cases[] = {
        R"(<row r="1"><c r="A1" s="3" t="s"><v>0</v></c><c r="B1" t="n"><v>12.5</v></c><c r="C1"/><c r="D1" s="2"/></row>)",
        R"(<row r="2"><c t="s" r="B2"><v>2</v></c><c s="1" t="str" r="C2"><v>x</v></c><c t="n" s="0" r="E2"><v>7</v></c></row>)",
        R"(<row><c r="A3" t="str"><v>a &amp; b &#65; &#x42;&lt;</v></c><c t="inlineStr"><is><t>in</t></is></c></row>)",
        R"(<row><c><v>1</v></c><c t="s"><v>1</v></c><c/><c></c><c t="s"><v>2</v></c></row>)",
        "<row r=\"5\">\n <c r=\"A5\" >\n  <v>7</v>\n </c>\n <c  r=\"B5\"\t/>\r\n<c r=\"C5\" / ><c\nr=\"D5\"\nt=\"s\"\n><v>0</v></c>\n</row>",
        R"(<row><c r="A6"><v><![CDATA[x<y]]></v></c><c r="B6"><!-- n --><v>3</v></c><c r="C6"><v>1<!-- y --></v></c></row>)",
        R"(<row><c r='A7' t='s'><v>0</v></c><c r=B7 t=s><v>2</v></c><c r="C7' t="s"><v>0</v></c></row>)",
        R"(<row><c r="A8" r="C8"><v>1</v></c><c t="s" t="n"><v>1</v></c><c t="n" t="s"><v>2</v></c></row>)",
        R"(<row><c r="A9" t=""><v></v></c><c r="" t="s"><v>0</v></c><c r="C9"></c><c r="D9" t="s"><v/></c></row>)",
        R"(<row><c r="A10"><v>1</v><v>2</v></c><c r="B10"><f>1+1</f><v>2</v></c><c r="C10"><v>5</v><t>6</t></c></row>)",
        R"(<row><col r="A11"/><cx r="B11"><v>1</v></cx><C r="C11"><v>1</v></C><c r="D11"><V>4</V></c></row>)",
        "<row><c r=\"A12\" t=\"str\"><v>\xD0\x96\xF0\x9F\x98\x80</v></c><c r=\"B12\" t=\"str\"><v>\xC3</v></c><c r=\"C12\"><v>9</v></c></row>",
        R"(<row r="13"><c r="A13"><v>1</v></c></row><row r="14"/><row r="15"><c r="B15"><v>3</v></c><c r="A15"><v>4</v></c></row>)",
        R"(<row><c r="A16" t="s"><v>99</v></c><c t="s"><v> 1</v></c><c t="s"><v>+1</v></c><c t="s"><v>-1</v></c><c t="s"><v>1</v ></c></row>)",
        R"(<row><c R="A17" T="s"><v>0</v></c><c x:r="C17" a-b.c_d="1"><v>2</v></c><c r="D17"s="1"><v>3</v></c></row>)",
        R"(<row><c r="A18" t="s&amp;"><v>0</v></c><c r="B18" x="&lt;"><v>1</v></c><c r="C18" t="s" x="a>b"><v>1</v></c></row>)",
        R"(<row><c r="A19"><v>1</v></c><c r="B19"><v>2</v></row><row><c r="A20"><v>3</v></c></row>)",
        R"(<row r="22"><c r="B22"><v>1</v></c><c r="A22"><v>2</v></c>)",
        R"(<row r="23"><c r="B23"><v>1</v>)",
        R"(<row r="24"><c r="B24" t="s">)",
        R"(<row><c r="A21"><v>1</v></c></c><c r="XFD21"><v>2</v></c><c r="ZZZZ21"><v>3</v></c><c r="A1048577"><v>4</v></c></row>)",
        // Inline strings: one plain run, and the shapes that are not one.
        "<row r=\"25\"><c r=\"A25\" t=\"inlineStr\"><is><t>a &amp; b&#65;</t></is></c><c r=\"B25\" t=\"inlineStr\">"
        "<is>\n <t></t>\n</is>\n</c><c r=\"C25\" t=\"inlineStr\"><is><t>\xD0\x96 x </t></is></c>"
        "<c r=\"D25\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> p </t></is></c></row>",
        R"(<row r="26"><c r="A26" t="inlineStr"><is><t>a</t><t>b</t></is></c><c r="B26" t="inlineStr"><is><r><t>r</t></r><r><t>s</t></r></is></c><c r="C26" t="inlineStr"><is></is></c><c r="D26" t="inlineStr"><is><t/></is></c></row>)",
        R"(<row r="27"><c r="A27" t="inlineStr"><is><t>1</t></is><v>2</v></c><c r="B27"><v>3</v><is><t>4</t></is></c><c r="C27" t="inlineStr"><is><t><![CDATA[x<y]]></t></is></c><c r="D27" t="inlineStr"><is><t>5</t></c></row>)",
        R"(<row r="28"><c r="A28" t="inlineStr"><is><t>u</t><rPh><t>v</t></rPh></is></c><c r="B28" t="inlineStr"><IS><t>w</t></IS></c><c r="C28" t="inlineStr"><is><T>y</T></is></c><c r="D28" t="inlineStr"><is><t>z</is></c></row>)",
    };
    // Small limits make some of the reads stop part way, and both modes must stop at the same
    // place. A1 to D1 just fit four columns, while E2 in the second row is in the fifth.
    TXReadLimits tight;
    tight.MaxCols = 4;
    tight.MaxCells = 6;
    for (const char* rows : cases) {
        expectSameReading(rows);
        expectSameReading(rows, tight);
    }
    // All of them in one sheet, so that later cells follow every odd one.
    std::string all;
    for (const char* rows : cases)
        all += rows;
    // Rows left open by one case now enclose the rows of the next, which no case shows alone.
    expectSameReading(all);
}

// The reader takes its part in windows of a fixed size: each usual cell shape
// is cut by a window edge at every offset once the rows are shifted byte by byte.
TEST(CellShortcut, CellsCutByTheReadWindowReadAsTagByTag)
{
    // The references say row 7 in every row while the row elements count up, so both modes must
    // also settle that mismatch alike. One cell has no reference at all and takes its place from
    // its neighbours.
    const std::string shapes = R"(<c r="B7" s="3" t="s"><v>2</v></c><c r="C7" t="n"><v>1.5</v></c><c r="D7"/>)"
                               R"(<c r="E7" t="str"><v>a &amp; b</v></c><c><v>8</v></c><c r="G7"></c>)"
                               "<c r=\"H7\" t=\"str\"><v>\xD0\x96\xD0\x96</v></c><c r=\"I7\"><f>1</f><v>1</v></c>"
                               R"(<c r="J7" t="inlineStr"><is><t>in &amp; line</t></is></c><c r="K7" t="inlineStr"><is><t></t></is></c>)";
    std::string rows;
    // The size is tested before a row is added, so the text ends with a whole row at or just past
    // 300000 bytes.
    for (int row = 1; rows.size() < 300000; ++row)
        rows += "<row r=\"" + std::to_string(row) + "\">" + shapes + "</row>";
    // The shifts run from 0 to 63 bytes, so that an edge falling at one spot of a cell moves back
    // through it one byte at a time.
    for (size_t shift = 0; shift < 64; ++shift) {
        SCOPED_TRACE(shift);
        // The padding cell moves everything behind it by its length. Its row and the first
        // generated row both say 1, a repeated number that both modes have to treat the same way.
        expectSameReading("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>" + std::string(shift, 'p') + "</v></c></row>" + rows);
    }
}
