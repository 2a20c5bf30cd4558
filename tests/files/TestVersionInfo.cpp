/*
 * Checks compareVersions() against a table of pairs, and the program's own version and file
 * details by shape or fixed text.
 */
#include "platform/VersionInfo.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qv;

TEST(CompareVersions, ComparesPartsAsNumbers)
{
    const struct { const char* a; const char* b; int expected; } cases[] = {
        {"0.1.2.6", "0.1.10", -1}, {"0.1.10", "0.1.2.6", 1}, {"1.0", "1.0.0.0", 0},
        {"1.0.0.1", "1.0", 1},     {"2", "10", -1},           {"1.x.3", "1.0.3", 0},
        {"", "0.0", 0},            {"1.2.3.4", "1.2.3.4", 0}, {"1..2", "1.0.2", 0},
        {"3.0.0.0", "2.99.99.99", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected)
            << c.a << " vs " << c.b;
}

TEST(VersionInfo, HasFourNumbersAndTheFileName)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(getVersion()).hasMatch());
    EXPECT_EQ(getFileInfo(2), QStringLiteral("quorvista"));
    EXPECT_FALSE(getFileInfo(1).isEmpty());
    EXPECT_TRUE(getFileInfo(3).isEmpty());
}
