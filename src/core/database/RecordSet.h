#pragma once

#include "database/DbValue.h"

#include <QList>
#include <QStringList>
#include <QStringView>

#include <cstdint>

#include <memory>
#include <utility>
#include <vector>

namespace qv {

// Rows copied out of a query: the column names in result order and every row
// at once. Columns are found by name (ignoring case, as SQLite does). Changes
// stay in memory; what must persist goes through the writing statements.
//
// All texts of the set live in one buffer, so a copy of many thousand rows
// costs a few allocations instead of one per value. Copies share that
// storage until one of them changes, and a set made of some rows of another
// (assignRows) only lists those rows: a directory of 100 000 people is held
// once however many lists, filters and copies look at it.
class TRecordSet {
public:
    TRecordSet() = default;
    explicit TRecordSet(QStringList aColumns) : FColumns(std::move(aColumns)) {}

    const QStringList& columns() const { return FColumns; }
    int columnCount() const { return int(FColumns.size()); }
    // Index of a column, -1 when the result has no such column.
    int columnIndex(QStringView aName) const;
    bool hasColumn(QStringView aName) const { return columnIndex(aName) >= 0; }

    int rowCount() const { return FRowCount; }
    bool isEmpty() const { return FRowCount == 0; }

    // NULL for a row or column that does not exist.
    TDbValue value(int aRow, int aColumn) const;
    TDbValue value(int aRow, QStringView aName) const { return value(aRow, columnIndex(aName)); }
    // The value as text (NULL as the empty text).
    QString text(int aRow, QStringView aName) const { return value(aRow, aName).toText(); }
    // A text value without copying it; empty for other values. Valid until
    // the set changes.
    QStringView textView(int aRow, int aColumn) const;
    bool isNull(int aRow, QStringView aName) const;
    // True when the value in aRow, aColumn and the one of aOther in aOtherRow,
    // aOtherColumn are of one kind with equal contents; a row or column that
    // does not exist holds NULL.
    bool sameValue(int aRow, int aColumn, const TRecordSet& aOther, int aOtherRow, int aOtherColumn) const;

    // Changes one value in memory; false for a row or column that does not exist.
    bool setValue(int aRow, QStringView aName, const TDbValue& aValue);

    // Adds a row: missing values are NULL, surplus ones dropped.
    void appendRow(const QList<TDbValue>& aRow);
    // Adds a row value by value: every columnCount() values make one row.
    void appendValue(const TDbValue& aValue);
    void appendUtf8(const char* aText, qsizetype aSize);
    void appendInteger(qint64 aValue)
    {
        if (FColumns.isEmpty())
            return;
        TStore& store = own();
        appendCell(store, store.integerCell(aValue));
    }
    void appendNull() { appendCell({}); }
    void removeRow(int aRow);
    // Replaces the contents with the listed rows of aFrom, in the order
    // listed (same columns); rows that do not exist are left out. Nothing is
    // copied: the set lists those rows of aFrom's storage until it changes.
    void assignRows(const TRecordSet& aFrom, const std::vector<int>& aRows);
    // Gives the set storage of its own that holds just its rows, so that
    // the large set it lists rows of can be let go.
    void detach() { own(); }
    // Puts the rows in the order listed: aOrder holds every row number once.
    // Nothing moves: the set lists its storage's rows in the new order.
    void orderRows(const std::vector<int>& aOrder);
    // Removes every row and column.
    void clear() { reset({}); }
    // Empties the set for new rows with these columns, keeping its memory
    // for the next copy of about the same size.
    void reset(QStringList aColumns);

private:
    // Eight bytes a value: a catalogue copy holds millions of them. Texts
    // within the first 2^32 units of the buffer and below 2^30 units long,
    // and integers that fit 32 bits, are held in the cell itself; anything
    // else (large integers, reals, blobs, far or long texts) has its cell
    // point at a wide entry.
    struct Cell {
        enum Tag : quint32 { Null = 0, Small = 1, Text = 2, Wide = 3 };
        static constexpr int kTagShift = 30;
        static constexpr quint32 kMaxLength = (1u << kTagShift) - 1;
        quint32 Data = 0;      // the integer's bits, the text's offset or the wide entry
        quint32 TagLength = 0; // the tag in the top two bits, a text's length below

        Tag tag() const { return Tag(TagLength >> kTagShift); }
        quint32 length() const { return TagLength & ((1u << kTagShift) - 1); }
    };
    // A value whose cell could not hold it.
    struct WideValue {
        qint64 Data = 0;   // the integer, the real's bits, the text's offset or the blob's index
        qint64 Length = 0; // of a text
        TDbValue::Kind Kind = TDbValue::Kind::Null;
    };
    static_assert(sizeof(Cell) == 8);
    // Growing it leaves the new room uninitialised: the decoder fills it.
    template <typename T> struct TUninitialised : std::allocator<T> {
        template <typename U> struct rebind {
            using other = TUninitialised<U>;
        };
        template <typename U> void construct(U* aPlace) noexcept { ::new (static_cast<void*>(aPlace)) U; }
        template <typename U, typename... Args> void construct(U* aPlace, Args&&... aArgs)
        {
            ::new (static_cast<void*>(aPlace)) U(std::forward<Args>(aArgs)...);
        }
    };
    // The values themselves; shared by copies, never changed while shared.
    struct TStore {
        std::vector<Cell> Cells;                              // row after row
        std::vector<char16_t, TUninitialised<char16_t>> Text; // every text, one after another
        std::vector<WideValue> Wide;
        QList<QByteArray> Blobs;

        TDbValue::Kind kindOf(const Cell& aCell) const;
        QStringView textOf(const Cell& aCell) const;
        // The cell of a text already in Text at aOffset.
        Cell textCell(qint64 aOffset, qint64 aLength);
        Cell integerCell(qint64 aValue)
        {
            if (aValue >= INT32_MIN && aValue <= INT32_MAX)
                return {quint32(qint32(aValue)), quint32(Cell::Small) << Cell::kTagShift};
            return wideCell({aValue, 0, TDbValue::Kind::Integer});
        }
        Cell wideCell(const WideValue& aValue);
    };

    const Cell* cell(int aRow, int aColumn) const;
    // The storage, made this set's own before a change (only the listed rows
    // are copied when the set lists rows of another). Filling a set asks for
    // it once per value, so the common case (storage of its own already)
    // stays inline.
    TStore& own()
    {
        if (FStore && !FListed && FStore.use_count() == 1)
            return *FStore;
        return makeOwn();
    }
    TStore& makeOwn();
    Cell makeCell(TStore& aStore, const TDbValue& aValue);
    // The bits of an integer or real value.
    qint64 numberBits(const Cell& aCell) const;
    void appendCell(const Cell& aCell)
    {
        if (!FColumns.isEmpty())
            appendCell(own(), aCell);
    }
    // aStore is own(), and the set has columns.
    void appendCell(TStore& aStore, const Cell& aCell)
    {
        aStore.Cells.push_back(aCell);
        if (++FPendingCells == FColumns.size()) {
            FPendingCells = 0;
            ++FRowCount;
        }
    }

    QStringList FColumns;
    std::shared_ptr<TStore> FStore;
    bool FListed = false;   // rows come from FRows, not one after another
    std::vector<int> FRows; // the storage rows of a listing set, in its order
    int FRowCount = 0;
    qsizetype FPendingCells = 0; // values of the row being added
};

} // namespace qv
