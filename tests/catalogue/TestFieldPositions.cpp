/*
 * Checks how the field layout of the catalogue is read from, saved to and repaired in a one-line
 * text file. load() returns the state and, when the file is absent or invalid, writes a corrected
 * line back, so the tests compare both the file and state.toLine() with the expected line. That
 * line has 52 characters: twelve groups of a three-digit item and a shown flag, then one sort
 * digit and three digits of name order. The defaults depend on the role and, for an operator, on
 * the number of records.
 */
#include "catalogue/FieldPositions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// "1011" is item 101 shown and "1040" is item 104 hidden, so 101, 102, 103, 105 and 107 are shown
// here. The tail means sort direction 0 and name order 0, 1, 2.
const QString kUserDefaults = QStringLiteral("101110211031104010511060107110801090110011101120" "0" "012");
// Expected for an operator with fewer than two records: 101, 102 and 108 to 111 are shown.
const QString kOperatorFewDefaults = QStringLiteral("101110211030104010501060107010811091110111101120" "0" "012");

class PositionsTest : public ::testing::Test {
protected:
    QTemporaryDir FDir;
    QString path() const { return FDir.filePath(QStringLiteral("quorvista.p")); }

    void write(const QByteArray& aContent) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aContent);
    }
    // The marker keeps an absent file apart from an empty one in a failed comparison.
    QString read() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
    }
};

} // namespace

TEST_F(PositionsTest, FirstRunWritesTheRoleDefaults)
{
    const struct { bool isOperator; int records; QString line; } cases[] = {
        {false, 0, kUserDefaults}, {false, 500, kUserDefaults},
        {true, 0, kOperatorFewDefaults}, {true, 1, kOperatorFewDefaults}, {true, 2, kUserDefaults},
    };
    for (const auto& c : cases) {
        // Without this the next case would load the valid line that the previous one left behind.
        QFile::remove(path());
        const TFieldPositions state = TPositionsFile(path(), c.isOperator, c.records).load();
        EXPECT_EQ(read(), c.line) << c.isOperator << " " << c.records;
        EXPECT_EQ(read().size(), 52);
        EXPECT_EQ(state.toLine(), c.line);
    }
    EXPECT_TRUE(read().endsWith(QStringLiteral("0012")));
}

TEST_F(PositionsTest, ValidFileIsLoadedAsWritten)
{
    const QString line = QStringLiteral("112110111020103010401050106010701080109011001111" "1" "201");
    // The line end brings the content to 54 characters, and the file still counts as valid.
    write(line.toUtf8() + "\r\n");
    const TFieldPositions state = TPositionsFile(path(), false, 10).load();
    EXPECT_EQ(state.toLine(), line);
    EXPECT_EQ(state.shownItems(), (QList<int>{112, 101, 111}));
    EXPECT_EQ(state.SortDirection, 1);
    EXPECT_EQ(state.NameOrder, (std::array<int, 3>{2, 0, 1}));
    EXPECT_EQ(read(), line + QStringLiteral("\r\n")); // a good file is left alone
}

TEST_F(PositionsTest, InvalidFilesAreRewrittenKeepingWhatCouldBeRead)
{
    const QString fields = QStringLiteral("112110111020103010401050106010701080109011001111");
    // The parts are judged separately. "1x01" spoils the name order and takes the sort digit 1
    // down with it, so the file ends in 0012, while "1121x011" spoils the items alone and the tail
    // 1201 survives.
    const struct { QString content; QString expected; } cases[] = {
        // Wrong length: default fields, the name order read from the end kept.
        {QStringLiteral("1011102") + QStringLiteral("0201"), kUserDefaults.left(49) + QStringLiteral("201")},
        // Name order not all digits: everything back to the defaults.
        {fields + QStringLiteral("1x01"), kUserDefaults},
        // Name order that repeats a part.
        {fields + QStringLiteral("1001"), kUserDefaults},
        // Non-numeric piece: too few pieces; the sort direction read stays.
        {QStringLiteral("1121x011") + fields.mid(8) + QStringLiteral("1201"), kUserDefaults.left(48) + QStringLiteral("1201")},
        // An item named twice.
        {QStringLiteral("10111011") + fields.mid(8) + QStringLiteral("0012"), kUserDefaults},
        // An item out of range.
        {QStringLiteral("1131") + fields.mid(4) + QStringLiteral("0012"), kUserDefaults},
    };
    for (const auto& c : cases) {
        write(c.content.toUtf8());
        const TFieldPositions state = TPositionsFile(path(), false, 10).load();
        EXPECT_EQ(read(), c.expected) << c.content.toStdString();
        EXPECT_EQ(state.toLine(), c.expected) << c.content.toStdString();
    }
}

TEST_F(PositionsTest, NonDigitSortDirectionKeepsTheCurrentOne)
{
    const QString line = QStringLiteral("101110211031104010511060107110801090110011101120") + QStringLiteral("x210");
    write(line.toUtf8());
    const TFieldPositions state = TPositionsFile(path(), false, 10).load();
    // The x leaves the default 0 in place, and the rest of the line is still used: 210 as the name
    // order and five shown items.
    EXPECT_EQ(state.SortDirection, 0);
    EXPECT_EQ(state.NameOrder, (std::array<int, 3>{2, 1, 0}));
    EXPECT_EQ(state.shownCount(), 5);
}

TEST_F(PositionsTest, SavingMakesAReadOnlyFileWritable)
{
    TPositionsFile file(path(), false, 10);
    // No file exists yet, so load() has to create it before its write permission can be taken
    // away.
    TFieldPositions state = file.load();
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadUser));
    state.SortDirection = 1;
    state.NameOrder = {2, 0, 1};
    ASSERT_TRUE(file.save(state));
    EXPECT_EQ(read().mid(48), QStringLiteral("1201"));
}
