#include "import/XWorkBook.h"

#include <algorithm>

namespace qv {

void TXSheet::setRowCount(int aCount)
{
    if (aCount < 0)
        return;
    for (size_t row = size_t(aCount); row < FRows.size(); ++row)
        FCellObjects -= qsizetype(FRows[row].size());
    FRows.resize(size_t(aCount));
}

void TXSheet::setColCount(int aCount)
{
    if (aCount < 0)
        return;
    if (aCount < FColCount) {
        for (TRow& row : FRows) {
            auto first = std::lower_bound(row.begin(), row.end(), aCount,
                                          [](const std::unique_ptr<TXCell>& aCell, int aCol) { return aCell->Col() < aCol; });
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
    if (row.empty() || row.back()->Col() < aCol) { // cells mostly come left to right
        row.push_back(std::unique_ptr<TXCell>(new TXCell(this, aCol)));
        ++FCellObjects;
        return row.back().get();
    }
    auto place = std::lower_bound(row.begin(), row.end(), aCol,
                                  [](const std::unique_ptr<TXCell>& aCell, int aColumn) { return aCell->Col() < aColumn; });
    if (place != row.end() && (*place)->Col() == aCol)
        return place->get();
    ++FCellObjects;
    return row.insert(place, std::unique_ptr<TXCell>(new TXCell(this, aCol)))->get();
}

const TXCell* TXSheet::findCell(int aCol, int aRow) const
{
    if (!contains(aCol, aRow))
        return nullptr;
    const TRow& row = FRows[size_t(aRow)];
    auto place = std::lower_bound(row.begin(), row.end(), aCol,
                                  [](const std::unique_ptr<TXCell>& aCell, int aColumn) { return aCell->Col() < aColumn; });
    return place != row.end() && (*place)->Col() == aCol ? place->get() : nullptr;
}

void TXSheets::setCount(int aCount)
{
    if (aCount < 0)
        return;
    if (size_t(aCount) < FSheets.size()) {
        FSheets.resize(size_t(aCount));
        return;
    }
    while (FSheets.size() < size_t(aCount))
        FSheets.push_back(std::make_unique<TXSheet>(FWorkBook, int(FSheets.size())));
}

TXSheet* TXSheets::GetSheet(int aIndex) const
{
    return aIndex >= 0 && size_t(aIndex) < FSheets.size() ? FSheets[size_t(aIndex)].get() : nullptr;
}

TXSheet* TXSheets::add(const QString& aTitle)
{
    FSheets.push_back(std::make_unique<TXSheet>(FWorkBook, int(FSheets.size())));
    FSheets.back()->Title = aTitle;
    return FSheets.back().get();
}

} // namespace qv
