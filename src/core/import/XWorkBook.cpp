/*
 * Stores a workbook as sheets of sparse rows, each row a vector of cells sorted by column. Cells
 * are made on first use, usually by appending, and found by binary search. Row memory comes from a
 * per-sheet monotonic resource that gives nothing back before the sheet goes, so a released row's
 * block is kept for the next row. Cell texts lie in one store shared by all sheets, and cells hold
 * only spans into it.
 */
#include "import/XWorkBook.h"

#include "platform/Memory.h"

#include <algorithm>

namespace qv {

namespace {

// Blocks that will be filled with cells from start to end: their pages are
// mapped in one call, not faulted in one by one as cells are made.
class TXPrefaultedBlocks : public std::pmr::memory_resource {
    void* do_allocate(size_t aBytes, size_t aAlignment) override
    {
        void* block = std::pmr::new_delete_resource()->allocate(aBytes, aAlignment);
        prefaultMemory(block, aBytes);
        return block;
    }
    void do_deallocate(void* aBlock, size_t aBytes, size_t aAlignment) override
    {
        std::pmr::new_delete_resource()->deallocate(aBlock, aBytes, aAlignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& aOther) const noexcept override
    {
        return this == &aOther;
    }
};

} // namespace

std::pmr::memory_resource* TXSheet::cellBlocks()
{
    static TXPrefaultedBlocks blocks;
    return &blocks;
}

void TXSheet::setRowCount(int aCount)
{
    if (aCount < 0)
        return;
    // The cells of the rows about to go are taken off the count first; when the grid grows, the
    // loop does not run.
    for (size_t row = size_t(aCount); row < FRows.size(); ++row)
        FCellObjects -= qsizetype(FRows[row].size());
    FRows.resize(size_t(aCount));
}

namespace {

// The first cell at or after column aCol.
template <class Row> auto cellAtOrAfter(Row& aRow, int aCol)
{
    return std::lower_bound(aRow.begin(), aRow.end(), aCol,
                            [](const TXCell& aCell, int aColumn) { return aCell.Col() < aColumn; });
}

} // namespace

void TXSheet::setColCount(int aCount)
{
    if (aCount < 0)
        return;
    if (aCount < FColCount) {
        for (TRow& row : FRows) {
            // Rows are sorted, so the last cell alone tells whether anything lies beyond the new
            // width.
            if (row.empty() || row.back().Col() < aCount)
                continue;
            auto first = cellAtOrAfter(row, aCount);
            FCellObjects -= qsizetype(row.end() - first);
            row.erase(first, row.end());
        }
    }
    FColCount = aCount;
}

TXCell* TXSheet::GetCell(int aCol, int aRow)
{
    if (!contains(aCol, aRow))
        return nullptr;
    TRow& row = FRows[size_t(aRow)];
    if (row.empty() || row.back().Col() < aCol) { // cells mostly come left to right
        if (row.empty() && row.capacity() == 0) {
            // A row without a block takes the spare one, or reserves as many cells as the hint
            // says: growing in steps would leave each outgrown block unused in the monotonic
            // memory. The swap is allowed because both vectors use the same memory resource.
            if (FSpareRow.capacity() > 0)
                row.swap(FSpareRow);
            else
                row.reserve(FRowSizeHint);
        }
        row.push_back(TXCell(this, aCol));
        ++FCellObjects;
        FRowSizeHint = row.size();
        return &row.back();
    }
    auto place = cellAtOrAfter(row, aCol);
    if (place != row.end() && place->Col() == aCol)
        return &*place;
    // A column passed over earlier is inserted in its place, which keeps the order the searches
    // rely on.
    ++FCellObjects;
    return &*row.insert(place, TXCell(this, aCol));
}

void TXSheet::releaseRow(int aRow)
{
    if (aRow < 0 || aRow >= RowCount())
        return;
    TRow& row = FRows[size_t(aRow)];
    FCellObjects -= qsizetype(row.size());
    row.clear();
    // Both vectors are empty here, so only blocks change hands: the larger becomes the spare and
    // the row keeps the smaller.
    if (row.capacity() > FSpareRow.capacity())
        row.swap(FSpareRow);
}

const TXCell* TXSheet::findCell(int aCol, int aRow) const
{
    if (!contains(aCol, aRow))
        return nullptr;
    const TRow& row = FRows[size_t(aRow)];
    auto place = cellAtOrAfter(row, aCol);
    return place != row.end() && place->Col() == aCol ? &*place : nullptr;
}

void TXCell::setData(QStringView aText)
{
    // Adds a new text on each call; the cell's former text stays in the store, unused by this
    // cell.
    FText = FSheet->WorkBook()->Texts.add(aText);
}

void TXSheets::setCount(int aCount)
{
    if (aCount < 0)
        return;
    // The cells' spans are stale from here on, but the resize below frees the cells without
    // reading their texts.
    if (aCount == 0)
        FWorkBook->Texts.clear(); // no cell is left to refer to a text
    if (size_t(aCount) < FSheets.size()) {
        FSheets.resize(size_t(aCount));
        return;
    }
    // The index is the size before the addition, and sheets leave only from the end, so it stays
    // equal to the position.
    while (FSheets.size() < size_t(aCount))
        FSheets.push_back(std::make_unique<TXSheet>(FWorkBook, int(FSheets.size())));
}

TXSheet* TXSheets::GetSheet(int aIndex) const
{
    return aIndex >= 0 && size_t(aIndex) < FSheets.size() ? FSheets[size_t(aIndex)].get() : nullptr;
}

TXSheet* TXSheets::add(const QString& aTitle)
{
    // The sheet has its own allocation, so the returned pointer holds while the list grows, until
    // the sheet is removed.
    FSheets.push_back(std::make_unique<TXSheet>(FWorkBook, int(FSheets.size())));
    FSheets.back()->Title = aTitle;
    return FSheets.back().get();
}

} // namespace qv
