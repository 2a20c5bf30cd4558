#include "database/RecordSet.h"

#include "text/Utf8Decode.h"

#include <algorithm>
#include <bit>
#include <memory>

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
    const size_t row = FListed ? size_t(FRows[size_t(aRow)]) : size_t(aRow);
    return &FStore->Cells[row * size_t(FColumns.size()) + size_t(aColumn)];
}

TRecordSet::TStore& TRecordSet::makeOwn()
{
    if (!FStore) {
        FStore = std::make_shared<TStore>();
        return *FStore;
    }
    if (!FListed) {
        if (FStore.use_count() > 1)
            FStore = std::make_shared<TStore>(*FStore);
        return *FStore;
    }
    // A listing set takes its own copy of just the rows it lists.
    const TStore& from = *FStore;
    const size_t width = size_t(FColumns.size());
    auto made = std::make_shared<TStore>();
    size_t textSize = 0;
    for (const int row : FRows) {
        const Cell* first = &from.Cells[size_t(row) * width];
        for (size_t column = 0; column < width; ++column)
            if (first[column].Kind == TDbValue::Kind::Text)
                textSize += size_t(first[column].Length);
    }
    made->Cells.reserve(FRows.size() * width);
    made->Text.reserve(textSize);
    for (const int row : FRows) {
        const Cell* first = &from.Cells[size_t(row) * width];
        for (size_t column = 0; column < width; ++column) {
            Cell copied = first[column];
            if (copied.Kind == TDbValue::Kind::Text) {
                const char16_t* text = from.Text.data() + copied.Data;
                copied.Data = qint64(made->Text.size());
                made->Text.insert(made->Text.end(), text, text + copied.Length);
            } else if (copied.Kind == TDbValue::Kind::Blob) {
                made->Blobs.append(from.Blobs.at(copied.Data));
                copied.Data = made->Blobs.size() - 1;
            }
            made->Cells.push_back(copied);
        }
    }
    FStore = std::move(made);
    FListed = false;
    FRows = {};
    return *FStore;
}

TDbValue TRecordSet::value(int aRow, int aColumn) const
{
    const Cell* found = cell(aRow, aColumn);
    if (!found)
        return {};
    switch (found->Kind) {
    case TDbValue::Kind::Null: return {};
    case TDbValue::Kind::Integer: return TDbValue(found->Data);
    case TDbValue::Kind::Real: return TDbValue(std::bit_cast<double>(found->Data));
    case TDbValue::Kind::Text:
        return TDbValue(QStringView(FStore->Text.data() + found->Data, found->Length).toString());
    case TDbValue::Kind::Blob: return TDbValue::blob(FStore->Blobs.at(found->Data));
    }
    return {};
}

QStringView TRecordSet::textView(int aRow, int aColumn) const
{
    const Cell* found = cell(aRow, aColumn);
    if (!found || found->Kind != TDbValue::Kind::Text)
        return {};
    return QStringView(FStore->Text.data() + found->Data, found->Length);
}

bool TRecordSet::isNull(int aRow, QStringView aName) const
{
    const Cell* found = cell(aRow, columnIndex(aName));
    return !found || found->Kind == TDbValue::Kind::Null;
}

bool TRecordSet::sameValue(int aRow, int aColumn, const TRecordSet& aOther, int aOtherRow,
                           int aOtherColumn) const
{
    const Cell* mine = cell(aRow, aColumn);
    const Cell* other = aOther.cell(aOtherRow, aOtherColumn);
    const TDbValue::Kind kind = mine ? mine->Kind : TDbValue::Kind::Null;
    if (kind != (other ? other->Kind : TDbValue::Kind::Null))
        return false;
    switch (kind) {
    case TDbValue::Kind::Null: return true;
    case TDbValue::Kind::Integer:
    case TDbValue::Kind::Real: // the same bits: NaN equals itself, 0.0 differs from -0.0
        return mine->Data == other->Data;
    case TDbValue::Kind::Text: return textView(aRow, aColumn) == aOther.textView(aOtherRow, aOtherColumn);
    case TDbValue::Kind::Blob: return FStore->Blobs.at(mine->Data) == aOther.FStore->Blobs.at(other->Data);
    }
    return false;
}

TRecordSet::Cell TRecordSet::makeCell(TStore& aStore, const TDbValue& aValue)
{
    Cell made;
    made.Kind = aValue.kind();
    switch (made.Kind) {
    case TDbValue::Kind::Null: break;
    case TDbValue::Kind::Integer: made.Data = aValue.toInteger(); break;
    case TDbValue::Kind::Real: made.Data = std::bit_cast<qint64>(aValue.toReal()); break;
    case TDbValue::Kind::Text: {
        const QString text = aValue.toText();
        made.Data = qint64(aStore.Text.size());
        made.Length = qint32(text.size());
        aStore.Text.insert(aStore.Text.end(), text.utf16(), text.utf16() + text.size());
        break;
    }
    case TDbValue::Kind::Blob:
        made.Data = aStore.Blobs.size();
        made.Length = qint32(aValue.toBytes().size());
        aStore.Blobs.append(aValue.toBytes());
        break;
    }
    return made;
}

bool TRecordSet::setValue(int aRow, QStringView aName, const TDbValue& aValue)
{
    const int column = columnIndex(aName);
    if (!cell(aRow, column))
        return false;
    TStore& store = own();
    // The old text stays in the buffer unused; edits are few.
    const Cell made = makeCell(store, aValue);
    store.Cells[size_t(aRow) * size_t(FColumns.size()) + size_t(column)] = made;
    return true;
}

void TRecordSet::appendRow(const QList<TDbValue>& aRow)
{
    for (int column = 0; column < FColumns.size(); ++column)
        appendValue(column < aRow.size() ? aRow.at(column) : TDbValue());
}

void TRecordSet::appendValue(const TDbValue& aValue)
{
    if (FColumns.isEmpty())
        return;
    appendCell(makeCell(own(), aValue));
}

void TRecordSet::appendUtf8(const char* aText, qsizetype aSize)
{
    if (FColumns.isEmpty())
        return;
    TStore& store = own();
    Cell made;
    made.Kind = TDbValue::Kind::Text;
    made.Data = qint64(store.Text.size());
    // UTF-16 never needs more units than UTF-8 has bytes.
    store.Text.resize(store.Text.size() + size_t(aSize));
    made.Length = qint32(decodeUtf8Lenient(aText, aSize, store.Text.data() + made.Data));
    store.Text.resize(size_t(made.Data + made.Length));
    appendCell(store, made);
}

void TRecordSet::removeRow(int aRow)
{
    if (aRow < 0 || aRow >= FRowCount)
        return;
    if (FListed) {
        FRows.erase(FRows.begin() + aRow);
    } else {
        TStore& store = own();
        const auto first = store.Cells.begin() + qsizetype(aRow) * FColumns.size();
        store.Cells.erase(first, first + FColumns.size());
    }
    --FRowCount;
}

void TRecordSet::assignRows(const TRecordSet& aFrom, const std::vector<int>& aRows)
{
    std::vector<int> rows;
    rows.reserve(aRows.size());
    for (const int row : aRows)
        if (row >= 0 && row < aFrom.FRowCount)
            rows.push_back(aFrom.FListed ? aFrom.FRows[size_t(row)] : row);
    // Taken before anything of this set changes: aFrom may be this set.
    std::shared_ptr<TStore> store = aFrom.FStore;
    QStringList columns = aFrom.FColumns;
    FColumns = std::move(columns);
    FStore = std::move(store);
    FListed = true;
    FRows = std::move(rows);
    FRowCount = int(FRows.size());
    FPendingCells = 0;
}

void TRecordSet::orderRows(const std::vector<int>& aOrder)
{
    if (int(aOrder.size()) != FRowCount)
        return;
    std::vector<int> rows;
    rows.reserve(aOrder.size());
    for (const int row : aOrder) {
        if (row < 0 || row >= FRowCount)
            return;
        rows.push_back(FListed ? FRows[size_t(row)] : row);
    }
    FRows = std::move(rows);
    FListed = true;
}

void TRecordSet::reset(QStringList aColumns)
{
    FColumns = std::move(aColumns);
    FListed = false;
    FRows = {};
    FRowCount = 0;
    FPendingCells = 0;
    if (FStore && FStore.use_count() == 1) {
        // Keeps the buffers' memory for the next copy of about the same size.
        FStore->Cells.clear();
        FStore->Text.clear();
        FStore->Blobs.clear();
    } else {
        FStore.reset();
    }
}

} // namespace qv
