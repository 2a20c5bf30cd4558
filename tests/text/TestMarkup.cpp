/*
 * Checks on short strings how a text is split into runs and tags, and how tags are removed, size
 * tags read and blanks trimmed.
 */
#include "text/Markup.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(Markup, TokensSplitRunsAndTags)
{
    // A tag's text comes without its angle brackets, and a closing tag keeps its slash. The run "
    // now " keeps its spaces, so joining the runs loses nothing of the visible text.
    const QList<TMarkupToken> tokens = tokenizeMarkup(QStringLiteral("<b>Done</b> now <c=$001E1EE6>x"));
    ASSERT_EQ(tokens.size(), 6);
    EXPECT_TRUE(tokens[0].Tag);
    EXPECT_EQ(tokens[0].Text, QStringLiteral("b"));
    EXPECT_EQ(tokens[1].Text, QStringLiteral("Done"));
    EXPECT_EQ(tokens[2].Text, QStringLiteral("/b"));
    EXPECT_EQ(tokens[3].Text, QStringLiteral(" now "));
    EXPECT_EQ(tokens[4].Text, QStringLiteral("c=$001E1EE6"));
    EXPECT_FALSE(tokens[5].Tag);
    EXPECT_EQ(tokens[5].Text, QStringLiteral("x"));
}

TEST(Markup, AnUnclosedTagSwallowsTheRest)
{
    // With no > to end it, the < opens a tag that reaches the end of the text, so removal leaves
    // only "a".
    const QList<TMarkupToken> tokens = tokenizeMarkup(QStringLiteral("a<b c d"));
    ASSERT_EQ(tokens.size(), 2);
    EXPECT_EQ(tokens[0].Text, QStringLiteral("a"));
    EXPECT_TRUE(tokens[1].Tag);
    EXPECT_EQ(removeMarkup(QStringLiteral("a<b c d")), QStringLiteral("a"));
}

TEST(Markup, RemovalKeepsEverythingOutsideTags)
{
    EXPECT_EQ(removeMarkup(QStringLiteral("<c=$00FF9B37><s=21><b>Error</b></s></c>\r\n\r\nNo <b>file</b>")),
              QStringLiteral("Error\r\n\r\nNo file"));
    EXPECT_EQ(removeMarkup(QStringLiteral("1 > 0")), QStringLiteral("1 > 0"));
}

TEST(Markup, SizeTags)
{
    EXPECT_EQ(sizeTagValue(QStringLiteral("s=21")), 21);
    EXPECT_EQ(sizeTagValue(QStringLiteral("s=big")), 0);
    // The second argument is the least result: 21 exceeds 11 and wins, while 9 and the unreadable
    // x leave 11. The tag letter may be a capital.
    EXPECT_EQ(largestSizeTag(QStringLiteral("<s=9>a</s><S=21>b"), 11), 21);
    EXPECT_EQ(largestSizeTag(QStringLiteral("<s=9>small"), 11), 11);
    EXPECT_EQ(largestSizeTag(QStringLiteral("<s=x>"), 11), 11);
}

TEST(Markup, TrimBlanksDropsControlsAndSpaces)
{
    EXPECT_EQ(trimBlanks(QStringLiteral(" \r\n\tabc \r")), QStringLiteral("abc"));
    EXPECT_TRUE(trimBlanks(QStringLiteral(" \r\n \n")).isEmpty());
}
