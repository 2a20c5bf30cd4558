#include "database/RecordSet.h"

#include <gtest/gtest.h>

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
