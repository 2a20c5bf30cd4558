/*
 * Works out item heights, zoom and spacing steps, and scroll positions in whole pixels, without
 * keeping any state.
 */
#include "catalogue/ListMetrics.h"

#include <algorithm>

namespace qv::listmetrics {

TItemMetrics itemMetrics(int aLineHeight, int aLines, int aSpacing)
{
    TItemMetrics metrics;
    metrics.Offset = aLineHeight / 4;
    // With a line height of 17, five lines and spacing 2, this is 85 + 4 + 2 = 91, which becomes
    // 92.
    metrics.Height = aLineHeight * aLines + metrics.Offset + aSpacing;
    if (metrics.Height % 2 != 0)
        ++metrics.Height;
    metrics.TopMargin = aSpacing / 2;
    return metrics;
}

int zoomFontHeight(int aHeight, int aDirection)
{
    int height = aHeight;
    // From 18, a step up gives 20 and a step down 16.
    if (aDirection > 0)
        height = height % 4 == 0 ? height + 4 : (height / 4 + 1) * 4;
    else if (aDirection < 0)
        height = height % 4 == 0 ? height - 4 : (height / 4) * 4;
    return std::clamp(height, kMinFontHeight, kMaxFontHeight);
}

int stepSpacing(int aSpacing, int aDirection)
{
    return std::max(0, aSpacing + (aDirection > 0 ? kSpacingStep : aDirection < 0 ? -kSpacingStep : 0));
}

int maxScroll(int aCount, int aItemHeight, int aViewportHeight)
{
    return std::max(0, aCount * aItemHeight - aViewportHeight);
}

int anchoredScroll(const TScrollAnchor& aAnchor)
{
    const int limit = maxScroll(aAnchor.Count, aAnchor.NewItemHeight, aAnchor.ViewportHeight);
    if (aAnchor.Count <= 0 || aAnchor.Item <= 0)
        return 0;
    if (aAnchor.Item >= aAnchor.Count - 1)
        return limit;
    // Item 10 at old height 90 and scroll 600 stands 300 pixels down; at new height 100 the scroll
    // becomes 1000 - 300 = 700.
    const int onScreen = aAnchor.Item * aAnchor.OldItemHeight - aAnchor.OldScroll;
    return std::clamp(aAnchor.Item * aAnchor.NewItemHeight - onScreen, 0, limit);
}

} // namespace qv::listmetrics
