#include "database/RecordSet.h"

#include "text/Utf8Decode.h"

#include <algorithm>
#include <bit>

namespace qv {

int TRecordSet::columnIndex(QStringView aName) const
{
    for (int i = 0; i < FColumns.size(); ++i) {
        if (QStringView(FColumns.at(i)).compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const TRecordSet::Cell* TRecordSet::cell(int aRow, int aColumn) const
{
    if (aRow < 0 || aRow >= FRowCount || aColumn < 0 || aColumn >= FColumns.size())
        return nullptr;
    return &FCells[size_t(aRow) * size_t(FColumns.size()) + size_t(aColumn)];
}

TDbValue TRecordSet::value(int aRow, int aColumn) const
{
    const Cell* found = cell(aRow, aColumn);
    if (!found)
        return {};
    switch (found->Kind) {
    case TDbValue::Kind::Null:
        return {};
    case TDbValue::Kind::Integer:
        return TDbValue(found->Data);
    case TDbValue::Kind::Real:
        return TDbValue(std::bit_cast<double>(found->Data));
    case TDbValue::Kind::Text:
        return TDbValue(textView(aRow, aColumn).toString());
    case TDbValue::Kind::Blob:
        return TDbValue::blob(FBlobs.at(found->Data));
    }
    return {};
}

QStringView TRecordSet::textView(int aRow, int aColumn) const
{
    const Cell* found = cell(aRow, aColumn);
    if (!found || found->Kind != TDbValue::Kind::Text)
        return {};
    return QStringView(FText.data() + found->Data, found->Length);
}

bool TRecordSet::isNull(int aRow, QStringView aName) const
{
    const Cell* found = cell(aRow, columnIndex(aName));
    return !found || found->Kind == TDbValue::Kind::Null;
}

TRecordSet::Cell TRecordSet::makeCell(const TDbValue& aValue)
{
    Cell made;
    made.Kind = aValue.kind();
    switch (made.Kind) {
    case TDbValue::Kind::Null:
        break;
    case TDbValue::Kind::Integer:
        made.Data = aValue.toInteger();
        break;
    case TDbValue::Kind::Real:
        made.Data = std::bit_cast<qint64>(aValue.toReal());
        break;
    case TDbValue::Kind::Text: {
        const QString text = aValue.toText();
        made.Data = qint64(FText.size());
        made.Length = qint32(text.size());
        FText.insert(FText.end(), text.utf16(), text.utf16() + text.size());
        break;
    }
    case TDbValue::Kind::Blob:
        made.Data = FBlobs.size();
        made.Length = qint32(aValue.toBytes().size());
        FBlobs.append(aValue.toBytes());
        break;
    }
    return made;
}

bool TRecordSet::setValue(int aRow, QStringView aName, const TDbValue& aValue)
{
    const int column = columnIndex(aName);
    if (!cell(aRow, column))
        return false;
    // The old text stays in the buffer unused; edits are few.
    FCells[size_t(aRow) * size_t(FColumns.size()) + size_t(column)] = makeCell(aValue);
    return true;
}

void TRecordSet::appendCell(const Cell& aCell)
{
    if (FColumns.isEmpty())
        return;
    FCells.push_back(aCell);
    if (++FPendingCells == FColumns.size()) {
        FPendingCells = 0;
        ++FRowCount;
    }
}

void TRecordSet::appendRow(const QList<TDbValue>& aRow)
{
    for (int column = 0; column < FColumns.size(); ++column)
        appendValue(column < aRow.size() ? aRow.at(column) : TDbValue());
}

void TRecordSet::appendValue(const TDbValue& aValue)
{
    appendCell(makeCell(aValue));
}

void TRecordSet::appendUtf8(const char* aText, qsizetype aSize)
{
    Cell made;
    made.Kind = TDbValue::Kind::Text;
    made.Data = qint64(FText.size());
    // UTF-16 never needs more units than UTF-8 has bytes.
    FText.resize(FText.size() + size_t(aSize));
    made.Length = qint32(decodeUtf8Lenient(aText, aSize, FText.data() + made.Data));
    FText.resize(size_t(made.Data + made.Length));
    appendCell(made);
}

void TRecordSet::removeRow(int aRow)
{
    if (aRow < 0 || aRow >= FRowCount)
        return;
    const auto first = FCells.begin() + qsizetype(aRow) * FColumns.size();
    FCells.erase(first, first + FColumns.size());
    --FRowCount;
}

void TRecordSet::assignRows(const TRecordSet& aFrom, const std::vector<int>& aRows)
{
    if (&aFrom == this) {
        TRecordSet copy = aFrom;
        assignRows(copy, aRows);
        return;
    }
    reset(aFrom.FColumns);
    const size_t width = size_t(FColumns.size());
    size_t textSize = 0;
    for (const int row : aRows) {
        if (row < 0 || row >= aFrom.FRowCount)
            continue;
        const Cell* first = &aFrom.FCells[size_t(row) * width];
        for (size_t column = 0; column < width; ++column)
            if (first[column].Kind == TDbValue::Kind::Text)
                textSize += size_t(first[column].Length);
    }
    FCells.reserve(aRows.size() * width);
    FText.reserve(textSize);
    for (const int row : aRows) {
        if (row < 0 || row >= aFrom.FRowCount)
            continue;
        const Cell* first = &aFrom.FCells[size_t(row) * width];
        for (size_t column = 0; column < width; ++column) {
            Cell copied = first[column];
            if (copied.Kind == TDbValue::Kind::Text) {
                const char16_t* text = aFrom.FText.data() + copied.Data;
                copied.Data = qint64(FText.size());
                FText.insert(FText.end(), text, text + copied.Length);
            } else if (copied.Kind == TDbValue::Kind::Blob) {
                FBlobs.append(aFrom.FBlobs.at(copied.Data));
                copied.Data = FBlobs.size() - 1;
            }
            FCells.push_back(copied);
        }
        ++FRowCount;
    }
}

void TRecordSet::orderRows(const std::vector<int>& aOrder)
{
    if (int(aOrder.size()) != FRowCount)
        return;
    // In place, one cycle of the permutation after the other: a set of a
    // hundred thousand rows needs no second copy of its cells.
    const qsizetype width = FColumns.size();
    std::vector<Cell> held(static_cast<size_t>(width));
    std::vector<bool> placed(aOrder.size(), false);
    for (size_t start = 0; start < aOrder.size(); ++start) {
        if (placed[start] || size_t(aOrder[start]) == start)
            continue;
        const auto rowAt = [&](size_t aRow) { return FCells.begin() + qsizetype(aRow) * width; };
        std::copy(rowAt(start), rowAt(start) + width, held.begin());
        size_t to = start;
        for (size_t from = size_t(aOrder[to]); from != start; to = from, from = size_t(aOrder[to])) {
            std::copy(rowAt(from), rowAt(from) + width, rowAt(to));
            placed[to] = true;
        }
        std::copy(held.begin(), held.end(), rowAt(to));
        placed[to] = true;
    }
}

void TRecordSet::reset(QStringList aColumns)
{
    FColumns = std::move(aColumns);
    FCells.clear();
    FText.clear();
    FBlobs.clear();
    FRowCount = 0;
    FPendingCells = 0;
}

} // namespace qv
