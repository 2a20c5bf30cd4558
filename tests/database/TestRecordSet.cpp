#include "database/RecordSet.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

using namespace qv;

namespace {

// A set of aRows rows: id, a text made of the id, and a blob.
TRecordSet numbered(int aRows)
{
    TRecordSet set(QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("data")});
    for (int i = 0; i < aRows; ++i)
        set.appendRow({TDbValue(qint64(i)), TDbValue(QStringLiteral("имя %1").arg(i)),
                       TDbValue::blob(QByteArray(1, char('a' + i)))});
    return set;
}

QStringList names(const TRecordSet& aSet)
{
    QStringList result;
    for (int row = 0; row < aSet.rowCount(); ++row)
        result.append(aSet.text(row, u"name"));
    return result;
}

} // namespace

TEST(RecordSet, CopiesShareUntilOneChanges)
{
    TRecordSet original = numbered(3);
    TRecordSet copy = original;
    ASSERT_TRUE(copy.setValue(1, u"name", TDbValue(QStringLiteral("changed"))));
    copy.appendRow({TDbValue(qint64(3)), TDbValue(QStringLiteral("added"))});
    EXPECT_EQ(names(original), QStringList({"имя 0", "имя 1", "имя 2"}));
    EXPECT_EQ(names(copy), QStringList({"имя 0", "changed", "имя 2", "added"}));

    // Emptying one for a new read leaves the other whole.
    TRecordSet third = original;
    third.reset({QStringLiteral("other")});
    EXPECT_EQ(third.rowCount(), 0);
    EXPECT_EQ(names(original), QStringList({"имя 0", "имя 1", "имя 2"}));
    EXPECT_EQ(original.value(2, u"data").toBytes(), QByteArray("c"));
}

TEST(RecordSet, ListedRowsReadThroughAndChangeOnTheirOwn)
{
    const TRecordSet all = numbered(5);
    TRecordSet listed;
    listed.assignRows(all, {4, 7, -1, 0, 2});
    EXPECT_EQ(names(listed), QStringList({"имя 4", "имя 0", "имя 2"}));
    EXPECT_EQ(listed.value(0, u"id").toInteger(), 4);
    EXPECT_EQ(listed.value(1, u"data").toBytes(), QByteArray("a"));
    EXPECT_TRUE(listed.sameValue(2, 1, all, 2, 1));
    EXPECT_FALSE(listed.sameValue(2, 1, all, 3, 1));
    EXPECT_FALSE(listed.sameValue(0, 0, all, 0, -1)); // an integer is no NULL

    // A list of a list names rows of the first set.
    TRecordSet narrower;
    narrower.assignRows(listed, {2, 0});
    EXPECT_EQ(names(narrower), QStringList({"имя 2", "имя 4"}));
    // Listing from itself.
    narrower.assignRows(narrower, {1});
    EXPECT_EQ(names(narrower), QStringList({"имя 4"}));

    // Changes stay in the set that makes them.
    ASSERT_TRUE(listed.setValue(1, u"name", TDbValue(QStringLiteral("ноль"))));
    listed.removeRow(0);
    EXPECT_EQ(names(listed), QStringList({"ноль", "имя 2"}));
    EXPECT_EQ(listed.value(1, u"data").toBytes(), QByteArray("c"));
    EXPECT_EQ(names(all), QStringList({"имя 0", "имя 1", "имя 2", "имя 3", "имя 4"}));
    EXPECT_EQ(names(narrower), QStringList({"имя 4"}));

    // A detached list keeps its values when the large set is gone.
    TRecordSet kept;
    {
        TRecordSet large = numbered(1000);
        kept.assignRows(large, {999, 10});
        kept.detach();
    }
    EXPECT_EQ(names(kept), QStringList({"имя 999", "имя 10"}));
    kept.removeRow(0);
    EXPECT_EQ(names(kept), QStringList({"имя 10"}));
}

TEST(RecordSet, EveryKindOfValueKeepsItsExactValue)
{
    // Values at the edges of what a cell holds by itself, and beyond them.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QList<TDbValue> values = {
        TDbValue(),
        TDbValue(qint64(0)),
        TDbValue(qint64(-1)),
        TDbValue(qint64(INT32_MAX)),
        TDbValue(qint64(INT32_MIN)),
        TDbValue(qint64(INT32_MAX) + 1),
        TDbValue(qint64(INT32_MIN) - 1),
        TDbValue(std::numeric_limits<qint64>::max()),
        TDbValue(std::numeric_limits<qint64>::min()),
        TDbValue(qint64(UINT32_MAX)),
        TDbValue(0.0),
        TDbValue(-0.0),
        TDbValue(1.5e300),
        TDbValue(nan),
        TDbValue(QString()),
        TDbValue(QStringLiteral("Ёлкин")),
        TDbValue(QString(70000, QLatin1Char('x'))),
        TDbValue::blob(QByteArray()),
        TDbValue::blob(QByteArray("\0\1\2", 3)),
    };
    const auto same = [](const TDbValue& aRead, const TDbValue& aWritten) {
        if (aRead.kind() != aWritten.kind())
            return false;
        if (aWritten.kind() == TDbValue::Kind::Real) // bit for bit: NaN and -0.0 too
            return std::bit_cast<qint64>(aRead.toReal()) == std::bit_cast<qint64>(aWritten.toReal());
        return aRead == aWritten;
    };

    // One value a row, after a text so that no value starts at offset 0.
    TRecordSet set(QStringList{QStringLiteral("before"), QStringLiteral("v")});
    for (const TDbValue& value : values)
        set.appendRow({TDbValue(QStringLiteral("ab")), value});
    TRecordSet utf8(QStringList{QStringLiteral("v")});
    utf8.appendUtf8("\xd0\x81\xd0\xbb", 4);
    EXPECT_EQ(utf8.text(0, u"v"), QStringLiteral("Ёл"));

    // Written in place over a value of another kind.
    TRecordSet overwritten = set;
    for (int row = 0; row < overwritten.rowCount(); ++row)
        ASSERT_TRUE(overwritten.setValue(row, u"v", values.at(overwritten.rowCount() - 1 - row)));

    // Listed in reverse, then copied out on its own.
    std::vector<int> reverse;
    for (int row = set.rowCount() - 1; row >= 0; --row)
        reverse.push_back(row);
    TRecordSet listed;
    listed.assignRows(set, reverse);
    TRecordSet detached = listed;
    detached.detach();

    for (int i = 0; i < values.size(); ++i) {
        const int back = int(values.size()) - 1 - i;
        const TDbValue& value = values.at(i);
        EXPECT_TRUE(same(set.value(i, u"v"), value)) << i;
        EXPECT_TRUE(same(overwritten.value(back, u"v"), value)) << i;
        EXPECT_TRUE(same(listed.value(back, u"v"), value)) << i;
        EXPECT_TRUE(same(detached.value(back, u"v"), value)) << i;
        EXPECT_EQ(set.text(i, u"before"), QStringLiteral("ab"));
        EXPECT_EQ(detached.text(back, u"before"), QStringLiteral("ab"));
        EXPECT_EQ(set.isNull(i, u"v"), value.isNull()) << i;
        EXPECT_EQ(set.textView(i, 1), value.kind() == TDbValue::Kind::Text ? value.toText() : QString()) << i;
        // Equal to itself in every copy, to no other value of the table.
        EXPECT_TRUE(detached.sameValue(back, 1, set, i, 1)) << i;
        for (int other = 0; other < values.size(); ++other) {
            if (other == i)
                continue;
            EXPECT_FALSE(set.sameValue(i, 1, detached, int(values.size()) - 1 - other, 1))
                << i << " " << other;
        }
    }
}
