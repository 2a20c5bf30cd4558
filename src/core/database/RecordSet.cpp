/*
 * Holds query rows as fixed-size cells that point into buffers for texts, wide values and blobs.
 * Reads go through cell(), which maps a row number to its place in storage, directly or through
 * the list in FRows. A change to a value first calls own(), which falls back to makeOwn() to copy
 * storage that is shared or merely listed, so other sets do not see it. Appended values collect in
 * Cells and become a visible row once there is one for every column. assignRows and orderRows
 * change the list and leave the stored values alone.
 */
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

TDbValue::Kind TRecordSet::TStore::kindOf(const Cell& aCell) const
{
    switch (aCell.tag()) {
    case Cell::Null: return TDbValue::Kind::Null;
    case Cell::Small: return TDbValue::Kind::Integer;
    case Cell::Text: return TDbValue::Kind::Text;
    case Cell::Wide: return Wide[aCell.Data].Kind;
    }
    return TDbValue::Kind::Null;
}

QStringView TRecordSet::TStore::textOf(const Cell& aCell) const
{
    if (aCell.tag() == Cell::Text)
        return QStringView(Text.data() + aCell.Data, qsizetype(aCell.length()));
    if (aCell.tag() == Cell::Wide && Wide[aCell.Data].Kind == TDbValue::Kind::Text)
        return QStringView(Text.data() + Wide[aCell.Data].Data, Wide[aCell.Data].Length);
    return {};
}

// Packs the tag into the top two bits and the length below: 5 units at offset 10 give Data 10 and
// TagLength 0x80000005. An offset past 32 bits or a length past 30 bits goes to a wide entry
// instead.
TRecordSet::Cell TRecordSet::TStore::textCell(qint64 aOffset, qint64 aLength)
{
    if (aOffset <= qint64(UINT32_MAX) && aLength <= qint64(Cell::kMaxLength))
        return {quint32(aOffset), (quint32(Cell::Text) << Cell::kTagShift) | quint32(aLength)};
    return wideCell({aOffset, aLength, TDbValue::Kind::Text});
}

TRecordSet::Cell TRecordSet::TStore::wideCell(const WideValue& aValue)
{
    Wide.push_back(aValue);
    return {quint32(Wide.size() - 1), quint32(Cell::Wide) << Cell::kTagShift};
}

// Null for a position outside the set, including column -1 from a failed name lookup. A row still
// being appended is not yet counted in FRowCount and so cannot be reached.
const TRecordSet::Cell* TRecordSet::cell(int aRow, int aColumn) const
{
    if (aRow < 0 || aRow >= FRowCount || aColumn < 0 || aColumn >= FColumns.size())
        return nullptr;
    // With 3 columns and FRows {7, 2}, row 1 column 2 is cell 2 * 3 + 2 = 8.
    const size_t row = FListed ? size_t(FRows[size_t(aRow)]) : size_t(aRow);
    return &FStore->Cells[row * size_t(FColumns.size()) + size_t(aColumn)];
}

// Returns storage that only this set uses and whose rows stand in the set's own order. Cell
// pointers taken before the call may point into the old storage and must not be used after it.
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
            textSize += size_t(from.textOf(first[column]).size());
    }
    made->Cells.reserve(FRows.size() * width);
    made->Text.reserve(textSize);
    for (const int row : FRows) {
        const Cell* first = &from.Cells[size_t(row) * width];
        for (size_t column = 0; column < width; ++column) {
            const Cell& copied = first[column];
            switch (copied.tag()) {
            case Cell::Null:
            case Cell::Small: made->Cells.push_back(copied); break;
            case Cell::Text:
            case Cell::Wide:
                // Texts are placed afresh, so one that needed a wide entry for its far offset may
                // fit a plain cell here.
                switch (from.kindOf(copied)) {
                case TDbValue::Kind::Text: {
                    const QStringView text = from.textOf(copied);
                    const qint64 offset = qint64(made->Text.size());
                    made->Text.insert(made->Text.end(), text.utf16(), text.utf16() + text.size());
                    made->Cells.push_back(made->textCell(offset, text.size()));
                    break;
                }
                case TDbValue::Kind::Blob: {
                    // A blob's index belongs to the old list, so the copied wide entry is pointed
                    // at the new place.
                    WideValue blob = from.Wide[copied.Data];
                    made->Blobs.append(from.Blobs.at(blob.Data));
                    blob.Data = made->Blobs.size() - 1;
                    made->Cells.push_back(made->wideCell(blob));
                    break;
                }
                default: made->Cells.push_back(made->wideCell(from.Wide[copied.Data])); break;
                }
                break;
            }
        }
    }
    // Replaced last, because from refers to the old storage, which may be freed here.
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
    switch (found->tag()) {
    case Cell::Null: return {};
    // The cast through qint32 brings the sign back: 0xFFFFFFFF reads as -1, not 4294967295.
    case Cell::Small: return TDbValue(qint64(qint32(found->Data)));
    case Cell::Text: return TDbValue(FStore->textOf(*found).toString());
    case Cell::Wide: break;
    }
    const WideValue& wide = FStore->Wide[found->Data];
    switch (wide.Kind) {
    case TDbValue::Kind::Null: return {};
    case TDbValue::Kind::Integer: return TDbValue(wide.Data);
    case TDbValue::Kind::Real: return TDbValue(std::bit_cast<double>(wide.Data));
    case TDbValue::Kind::Text: return TDbValue(FStore->textOf(*found).toString());
    case TDbValue::Kind::Blob: return TDbValue::blob(FStore->Blobs.at(wide.Data));
    }
    return {};
}

QStringView TRecordSet::textView(int aRow, int aColumn) const
{
    const Cell* found = cell(aRow, aColumn);
    return found ? FStore->textOf(*found) : QStringView();
}

bool TRecordSet::isNull(int aRow, QStringView aName) const
{
    const Cell* found = cell(aRow, columnIndex(aName));
    return !found || FStore->kindOf(*found) == TDbValue::Kind::Null;
}

bool TRecordSet::sameValue(int aRow, int aColumn, const TRecordSet& aOther, int aOtherRow,
                           int aOtherColumn) const
{
    const Cell* mine = cell(aRow, aColumn);
    const Cell* other = aOther.cell(aOtherRow, aOtherColumn);
    const TDbValue::Kind kind = mine ? FStore->kindOf(*mine) : TDbValue::Kind::Null;
    // A missing cell counts as NULL. Past this check the kinds match, so for a kind other than
    // NULL both pointers are set.
    if (kind != (other ? aOther.FStore->kindOf(*other) : TDbValue::Kind::Null))
        return false;
    switch (kind) {
    case TDbValue::Kind::Null: return true;
    case TDbValue::Kind::Integer:
    case TDbValue::Kind::Real: // the same bits: NaN equals itself, 0.0 differs from -0.0
        return numberBits(*mine) == aOther.numberBits(*other);
    case TDbValue::Kind::Text: return FStore->textOf(*mine) == aOther.FStore->textOf(*other);
    case TDbValue::Kind::Blob:
        return FStore->Blobs.at(FStore->Wide[mine->Data].Data)
               == aOther.FStore->Blobs.at(aOther.FStore->Wide[other->Data].Data);
    }
    return false;
}

qint64 TRecordSet::numberBits(const Cell& aCell) const
{
    return aCell.tag() == Cell::Small ? qint64(qint32(aCell.Data)) : FStore->Wide[aCell.Data].Data;
}

TRecordSet::Cell TRecordSet::makeCell(TStore& aStore, const TDbValue& aValue)
{
    switch (aValue.kind()) {
    case TDbValue::Kind::Null: return {};
    case TDbValue::Kind::Integer: return aStore.integerCell(aValue.toInteger());
    case TDbValue::Kind::Real:
        return aStore.wideCell({std::bit_cast<qint64>(aValue.toReal()), 0, TDbValue::Kind::Real});
    case TDbValue::Kind::Text: {
        const QString text = aValue.toText();
        const qint64 offset = qint64(aStore.Text.size());
        aStore.Text.insert(aStore.Text.end(), text.utf16(), text.utf16() + text.size());
        return aStore.textCell(offset, text.size());
    }
    case TDbValue::Kind::Blob:
        aStore.Blobs.append(aValue.toBytes());
        return aStore.wideCell({aStore.Blobs.size() - 1, 0, TDbValue::Kind::Blob});
    }
    return {};
}

bool TRecordSet::setValue(int aRow, QStringView aName, const TDbValue& aValue)
{
    const int column = columnIndex(aName);
    if (!cell(aRow, column))
        return false;
    // After own() the rows stand one after another even if the set was listing, so aRow indexes
    // Cells directly below.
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
    // Without columns no row could ever be completed, so the value is dropped.
    if (FColumns.isEmpty())
        return;
    appendCell(makeCell(own(), aValue));
}

void TRecordSet::appendUtf8(const char* aText, qsizetype aSize)
{
    if (FColumns.isEmpty())
        return;
    TStore& store = own();
    const qint64 offset = qint64(store.Text.size());
    // UTF-16 never needs more units than UTF-8 has bytes.
    store.Text.resize(store.Text.size() + size_t(aSize));
    // The decoder tells how many units it wrote and the spare room is cut off: a two-byte "é"
    // reserves 2 units and keeps 1.
    const qint64 length = decodeUtf8Lenient(aText, aSize, store.Text.data() + offset);
    store.Text.resize(size_t(offset + length));
    appendCell(store, store.textCell(offset, length));
}

void TRecordSet::removeRow(int aRow)
{
    if (aRow < 0 || aRow >= FRowCount)
        return;
    // A listing set drops only its entry, so shared storage needs no copy. Otherwise the row's
    // cells are cut out, while its texts and blobs stay in their buffers.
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
    // Row numbers are resolved through aFrom's own list, so FRows names storage rows even when
    // aFrom is itself a listing. A row listed twice appears twice.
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

// Applies aOrder on top of the current list: FRows {5, 1, 8} and aOrder {2, 0, 1} give {8, 5, 1}.
// A wrong count or a number out of range leaves the set as it was, since the new list is stored
// only after the loop has checked every entry.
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
    // Only a sole owner may clear the buffers; when other sets use them, this one just lets go of
    // its share and own() makes a new store later.
    if (FStore && FStore.use_count() == 1) {
        // Keeps the buffers' memory for the next copy of about the same size.
        FStore->Cells.clear();
        FStore->Text.clear();
        FStore->Wide.clear();
        FStore->Blobs.clear();
    } else {
        FStore.reset();
    }
}

} // namespace qv
