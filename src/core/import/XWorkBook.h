#pragma once

#include "import/XTextStore.h"

#include <QString>

#include <memory>
#include <memory_resource>
#include <vector>

namespace qv {

class TXSheet;
class TXWorkBook;

enum TXCellType : quint8 { XCommon, XString };

// One cell of a sheet: its text after entity decoding and whether it lies
// inside a merged range. The text lives in the workbook's text store.
class TXCell {
public:
    TXCellType CellType = XString;
    bool IsMerged = false;

    QString Data() const { return text().toString(); }
    void setData(QStringView aText);
    // The text without a copy; it holds until a text is added to the workbook.
    QStringView text() const;
    // A text already in the workbook's store, such as a shared string.
    void setTextSpan(TXTextSpan aSpan) { FText = aSpan; }

    TXSheet* Sheet() const { return FSheet; }
    int Col() const { return FCol; }

private:
    friend class TXSheet;
    TXCell(TXSheet* aSheet, int aCol) : FCol(aCol), FSheet(aSheet) {}
    // In this order a cell takes 24 bytes, not 40: a large sheet's cells
    // are most of what a read touches.
    int FCol;
    TXTextSpan FText;
    TXSheet* FSheet;
};
static_assert(sizeof(TXCell) <= 24);

// A rectangular grid of cells addressed (column, row), both zero-based. Every
// position inside the grid has a cell; cell objects are made the first time a
// position is used, so a wide or tall grid costs memory only where it holds
// something. The cells of a row lie in one block: a cell's address holds
// until another cell is made in its row.
class TXSheet {
public:
    TXSheet(TXWorkBook* aBook, int aIndex) : FWorkBook(aBook), FSheetIndex(aIndex) {}
    TXSheet(const TXSheet&) = delete;
    TXSheet& operator=(const TXSheet&) = delete;

    QString Title;

    int RowCount() const { return int(FRows.size()); }
    int ColCount() const { return FColCount; }
    void setRowCount(int aCount); // negative counts are ignored
    void setColCount(int aCount); // cells that fall outside are freed

    bool contains(int aCol, int aRow) const
    {
        return aCol >= 0 && aCol < FColCount && aRow >= 0 && aRow < RowCount();
    }
    // The cell at (aCol, aRow); no cell outside the grid.
    TXCell* GetCell(int aCol, int aRow);
    // The cell when it has been used; no cell for an untouched position (an
    // empty cell that is not merged) or outside the grid.
    const TXCell* findCell(int aCol, int aRow) const;
    // Frees the cells of a row that has been read and used: the next row
    // started takes their block, so a sheet read row by row holds the cells
    // of one row at a time. The row itself stays in the grid, empty.
    void releaseRow(int aRow);
    // How many cell objects the sheet holds.
    qsizetype cellObjectCount() const { return FCellObjects; }
    // The cells of one row that have been used, ordered by column.
    template <class Visit> void forEachUsedCell(int aRow, Visit aVisit) const
    {
        if (aRow >= 0 && aRow < RowCount())
            for (const TXCell& cell : FRows[size_t(aRow)])
                aVisit(cell);
    }

    int SheetIndex() const { return FSheetIndex; }
    TXWorkBook* WorkBook() const { return FWorkBook; }

private:
    using TRow = std::pmr::vector<TXCell>; // ordered by column

    TXWorkBook* FWorkBook;
    int FSheetIndex;
    int FColCount = 0;
    qsizetype FCellObjects = 0;
    size_t FRowSizeHint = 1; // the cells of the row last started, for the next one
    // The rows and their cells are cut from large blocks that are freed with
    // the sheet: a row costs no call into the allocator of its own (a sheet
    // of ten thousand rows spent more there than on reading its cells). A
    // row that grows leaves its old block behind, which costs at most as
    // much again as the cells themselves.
    std::pmr::monotonic_buffer_resource FCellMemory{kFirstCellBlock, cellBlocks()};
    std::pmr::vector<TRow> FRows{&FCellMemory};
    TRow FSpareRow{&FCellMemory}; // the block of the row released last

    static constexpr size_t kFirstCellBlock = 16 << 10;
    // Where the blocks come from: mapped whole as they are taken.
    static std::pmr::memory_resource* cellBlocks();
};

// An owning list of sheets.
class TXSheets {
public:
    explicit TXSheets(TXWorkBook* aBook) : FWorkBook(aBook) {}
    int Count() const { return int(FSheets.size()); }
    void setCount(int aCount); // growing adds empty sheets, shrinking frees them
    TXSheet* GetSheet(int aIndex) const;
    TXSheet* add(const QString& aTitle);

private:
    TXWorkBook* FWorkBook;
    std::vector<std::unique_ptr<TXSheet>> FSheets;
};

class TXWorkBook {
public:
    TXWorkBook() : Sheets(this) {}
    TXWorkBook(const TXWorkBook&) = delete;
    TXWorkBook& operator=(const TXWorkBook&) = delete;

    TXSheets Sheets;
    TXTextStore Texts; // emptied when the last sheet goes
};

inline QStringView TXCell::text() const
{
    return FSheet->WorkBook()->Texts.text(FText);
}

} // namespace qv
