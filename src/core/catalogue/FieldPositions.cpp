/*
 * Converts the field layout to and from its one-line file. load() reads in two stages, the name
 * order first and then the length, direction and fields, and a stage that fails replaces the file
 * through saveWithDefaults(). The parsers assign their output only once everything has been
 * checked, so a rejected text leaves the earlier values in the state, and these go into the new
 * file.
 */
#include "catalogue/FieldPositions.h"
#include "platform/SafeRead.h"
#include "platform/SafeWrite.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace qv {

TFieldPositions TFieldPositions::initial()
{
    TFieldPositions state;
    for (int i = 0; i < kFieldCount; ++i)
        state.Fields.append({kFirstItem + i, false});
    return state;
}

QList<int> TFieldPositions::defaultShownItems(bool aOperator, int aRecordCount)
{
    if (aOperator && aRecordCount < 2)
        return {101, 102, 110, 109, 108};
    return {101, 102, 107, 105, 103};
}

// The initial state gives "10101020" and so on up to "1120", then "0" and "012": 48 + 1 + 3 = 52
// characters. The length holds only while items have three digits and the direction has one;
// load() rejects any other length.
QString TFieldPositions::toLine() const
{
    QString line;
    for (const TField& field : Fields)
        line += QString::number(field.Item) + (field.Shown ? QLatin1Char('1') : QLatin1Char('0'));
    line += QString::number(SortDirection);
    for (int part : NameOrder)
        line += QString::number(part);
    return line;
}

int TFieldPositions::shownCount() const
{
    return int(std::count_if(Fields.begin(), Fields.end(), [](const TField& f) { return f.Shown; }));
}

QList<int> TFieldPositions::shownItems() const
{
    QList<int> items;
    for (const TField& field : Fields)
        if (field.Shown)
            items.append(field.Item);
    return items;
}

namespace {

bool allDigits(const QString& aText)
{
    // QChar::isDigit also accepts digits of other scripts, so the bound of 128 keeps this to 0 to
    // 9. Empty text passes, which is why the callers fix the length themselves.
    return std::all_of(aText.begin(), aText.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

// The three digits must name each name part exactly once.
bool readNameOrder(const QString& aTail, std::array<int, 3>& aOrder)
{
    if (aTail.size() != 3 || !allDigits(aTail))
        return false;
    std::array<int, 3> order{};
    for (int i = 0; i < 3; ++i)
        order[size_t(i)] = aTail.at(i).digitValue();
    // Sorting a copy tests for a permutation: "201" sorts to 0, 1, 2 and is kept as 2, 0, 1, while
    // "011" is refused.
    std::array<int, 3> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != std::array<int, 3>{0, 1, 2})
        return false;
    aOrder = order;
    return true;
}

// Twelve numeric pieces that name each item 101..112 exactly once.
bool readFields(const QString& aEntries, QList<TFieldPositions::TField>& aFields)
{
    QList<TFieldPositions::TField> fields;
    QList<int> seen;
    for (qsizetype i = 0; i + 4 <= aEntries.size(); i += 4) {
        const QString piece = aEntries.mid(i, 4);
        // A piece with a non-digit is skipped, not refused at once. load() passes exactly 48
        // characters, so one skipped piece leaves at most eleven fields and the count check below
        // fails.
        if (!allDigits(piece))
            continue;
        const int item = piece.left(3).toInt();
        if (item < TFieldPositions::kFirstItem
            || item >= TFieldPositions::kFirstItem + TFieldPositions::kFieldCount || seen.contains(item))
            return false;
        seen.append(item);
        // Any flag digit other than 1 reads as hidden.
        fields.append({item, piece.at(3) == QLatin1Char('1')});
    }
    if (fields.size() != TFieldPositions::kFieldCount)
        return false;
    aFields = fields;
    return true;
}

constexpr qint64 kPositionsFileMaxBytes = 64 << 10;

} // namespace

TPositionsFile::TPositionsFile(QString aPath, bool aOperator, int aRecordCount)
    : FPath(std::move(aPath)), FOperator(aOperator), FRecordCount(aRecordCount)
{}

QString TPositionsFile::readTrimmed() const
{
    // A few hundred bytes in practice: anything larger, or anything but a
    // regular file, is not ours and reads as no positions.
    const std::optional<QByteArray> bytes = readRegularFile(FPath, kPositionsFileMaxBytes);
    return bytes ? QString::fromUtf8(*bytes).trimmed() : QString();
}

bool TPositionsFile::save(const TFieldPositions& aState) const
{
    if (QFile::exists(FPath))
        QFile::setPermissions(FPath,
                              QFile::permissions(FPath) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    return bool(writeFileSafely(FPath, aState.toLine().toUtf8()));
}

bool TPositionsFile::saveWithDefaults(TFieldPositions& aState) const
{
    // A file written afresh shows the role's default fields.
    const QList<int> shown = TFieldPositions::defaultShownItems(FOperator, FRecordCount);
    // Flags are only switched on here, never off, so the caller must pass fields that are all
    // hidden to get exactly the default set. The change stays in aState, which lets load() return
    // what it tried to write.
    for (TFieldPositions::TField& field : aState.Fields)
        if (shown.contains(field.Item))
            field.Shown = true;
    return save(aState);
}

TFieldPositions TPositionsFile::load()
{
    TFieldPositions state = TFieldPositions::initial();

    // The name order is read first, from the last three characters.
    if (!QFile::exists(FPath)) {
        saveWithDefaults(state);
        // The save above has switched fields on. Starting again from hidden fields matters if the
        // file could not be written: the check below then finds no file and builds the defaults
        // anew.
        state = TFieldPositions::initial(); // the fields are then read back below
    } else if (!readNameOrder(readTrimmed().right(3), state.NameOrder)) {
        QFile::remove(FPath);
        saveWithDefaults(state);
        state = TFieldPositions::initial();
    }

    // Then the fields, every one starting hidden.
    const QString text = readTrimmed();
    const std::array<int, 3> nameOrder = state.NameOrder;
    if (!QFile::exists(FPath) || text.size() != TFieldPositions::kLineLength) {
        QFile::remove(FPath);
        saveWithDefaults(state);
        return state;
    }
    const QChar direction = text.at(TFieldPositions::kLineLength - 4);
    if (direction.isDigit() && direction.unicode() < 128)
        state.SortDirection = direction.digitValue();
    // The sort direction is already in the state at this point, so a file with bad entries loses
    // only its fields; direction and name order carry over to the rewritten file.
    if (!readFields(text.left(TFieldPositions::kFieldCount * 4), state.Fields)) {
        QFile::remove(FPath);
        saveWithDefaults(state);
        return state;
    }
    state.NameOrder = nameOrder;
    return state;
}

} // namespace qv
