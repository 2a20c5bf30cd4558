#include "catalogue/ListMetrics.h"

#include <gtest/gtest.h>

using namespace qv::listmetrics;

TEST(ListMetrics, ItemHeightIsEven)
{
    const struct {
        int line, lines, spacing;
        TItemMetrics expected;
    } cases[] = {
        {19, 5, 0, {4, 100, 0}},   // 95 + 4 = 99, made even
        {16, 5, 0, {4, 84, 0}},
        {16, 0, 0, {4, 4, 0}},
        {21, 3, 6, {5, 74, 3}},    // 63 + 5 + 6 = 74
        {21, 3, 2, {5, 70, 1}},
        {7, 1, 0, {1, 8, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(itemMetrics(c.line, c.lines, c.spacing), c.expected) << c.line << " " << c.lines << " " << c.spacing;
}

TEST(ListMetrics, ZoomStepsOnTheGridOfFour)
{
    const struct {
        int height, direction, expected;
    } cases[] = {
        {16, 1, 20}, {16, -1, 12}, {17, 1, 20}, {19, -1, 16}, {18, -1, 16}, {13, 1, 16},
        {8, -1, 8}, {9, -1, 8}, {72, 1, 72}, {70, 1, 72}, {71, -1, 68}, {4, 1, 8}, {100, -1, 72},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zoomFontHeight(c.height, c.direction), c.expected) << c.height << " " << c.direction;
    int height = kDefaultFontHeight;
    for (int i = 0; i < 20; ++i)
        height = zoomFontHeight(height, 1);
    EXPECT_EQ(height, kMaxFontHeight);

    EXPECT_EQ(stepSpacing(0, 1), 2);
    EXPECT_EQ(stepSpacing(2, -1), 0);
    EXPECT_EQ(stepSpacing(0, -1), 0);
    EXPECT_EQ(stepSpacing(1, -1), 0);
}

TEST(ListMetrics, AnchorItemKeepsItsPlace)
{
    // 100 items of 40 px in a 400 px view, scrolled to 1000: item 30 stands
    // at 200 px. At 60 px it must still stand at 200: 30 × 60 − 200.
    TScrollAnchor anchor{30, 100, 40, 60, 1000, 400};
    EXPECT_EQ(anchoredScroll(anchor), 1600);
    anchor.NewItemHeight = 20;
    EXPECT_EQ(anchoredScroll(anchor), 400);
    // Clamped at both ends.
    anchor = {2, 100, 40, 20, 0, 400};
    EXPECT_EQ(anchoredScroll(anchor), 0);
    anchor = {95, 100, 40, 20, 3600, 400}; // 95 × 20 − 200 lies past the end
    EXPECT_EQ(anchoredScroll(anchor), 100 * 20 - 400);
    // The first item pins the top, the last one the end.
    EXPECT_EQ(anchoredScroll({0, 100, 40, 60, 1000, 400}), 0);
    EXPECT_EQ(anchoredScroll({99, 100, 40, 60, 1000, 400}), 5600);
    // A list shorter than its view never scrolls.
    EXPECT_EQ(anchoredScroll({3, 5, 40, 60, 0, 400}), 0);
    EXPECT_EQ(maxScroll(5, 60, 400), 0);
}
