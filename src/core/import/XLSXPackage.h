#pragma once

#include "import/XWorkBook.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class QIODevice;

namespace qv {

// What one package may make the reader do and hold, so that a crafted file
// answers in bounded time and memory whatever it holds. Every budget is over
// the whole package, not per part; a package beyond any of them reads with
// status 2 and the limit it reached (TXReadReport). Parts are streamed: a
// large legitimate sheet part is read, only the package totals count.
struct TXReadLimits {
    qint64 MaxInflatedBytes = 200ll << 20; // all parts read, as inflated (3 x a 100 000-row sheet part)
    qint64 MaxTextChars = 40ll << 20;      // texts held: cells, shared strings, names (UTF-16 units)
    qint64 MaxTokenBytes = 16ll << 20;     // one tag, or one text between two tags
    qsizetype MaxCells = 1 << 21;          // cell objects over the whole workbook
    qint64 MaxCellVisits = 1 << 24;        // cells read or marked merged, new or not
    qint64 MaxGridRows = 1 << 22;          // rows made, over all sheets
    qsizetype MaxSharedStrings = 1 << 21;
    int MaxRows = 1 << 20; // the largest grid a spreadsheet program makes
    int MaxCols = 1 << 14;
    // Cells of the usual shapes are taken in one step; on, every cell goes
    // through the tag reader (the two readings give the same workbook).
    bool TagByTagCells = false;
};

// Which budget stopped a read.
enum class TXLimit {
    None,
    InflatedBytes,
    TextChars,
    TokenBytes,
    Cells,
    CellVisits,
    GridRows,
    SharedStrings,
    SheetSize, // beyond row 1 048 576 or column XFD (MaxRows, MaxCols)
};

// What a read noticed beyond its status.
struct TXReadReport {
    TXLimit Limit = TXLimit::None; // the budget that stopped the read
    qint64 LimitValue = 0;         // that budget's size
    QStringList SheetsWithoutData; // worksheet titles without a sheetData element
    QStringList SheetsCutShort;    // worksheet titles whose XML ends inside an element
};

// Status of loadWorkbook (4 is or-ed in once per worksheet that cannot be parsed).
enum TXLoadStatus {
    xlsRead = 0,           // read completely
    xlsArchiveError = 2,   // the archive or a part could not be read, or a limit was exceeded
    xlsPartError = 3,      // the shared strings or the workbook part could not be parsed
    xlsRelationsError = 4, // a relationship part or a worksheet could not be parsed
};

// Takes the rows of a workbook as they are read, so that a reader need not
// hold every cell at once. Rows come in the order of their sheets and, within
// a sheet, of their row numbers; a row's cells are freed after rowRead (the
// first row of a sheet, its header, stays).
class IXRowSink {
public:
    virtual ~IXRowSink() = default;
    // aRow of aSheet holds all its cells. The grid's size is not yet final.
    virtual void rowRead(const TXSheet& aSheet, int aRow) = 0;
    // aSheet's part has been read: its grid has its final size. aMerged holds
    // the rows (inside the grid) that merged ranges touch, with a bit for
    // every merged column below 16, set where a range covers it.
    virtual void sheetRead(const TXSheet& aSheet, const std::vector<std::pair<int, quint16>>& aMerged) = 0;
};

// Clears aBook's sheets and reads the XLSX package into it: the worksheets in
// the order of their relationship ids, each titled with its sheet name.
int loadWorkbook(TXWorkBook& aBook, const QString& aFileName, const TXReadLimits& aLimits = {},
                 TXReadReport* aReport = nullptr);
int loadWorkbook(TXWorkBook& aBook, QIODevice* aDevice, const TXReadLimits& aLimits = {},
                 TXReadReport* aReport = nullptr);

// Reads the package as loadWorkbook does, with the same budgets, status and
// report, handing every row to aSink and freeing its cells. No status when a
// sheet's rows do not come in order (a row number again or going back, a
// second sheetData): such a sheet can only be read whole with loadWorkbook.
std::optional<int> streamWorkbook(TXWorkBook& aBook, const QString& aFileName, IXRowSink& aSink,
                                  const TXReadLimits& aLimits = {}, TXReadReport* aReport = nullptr);

} // namespace qv
