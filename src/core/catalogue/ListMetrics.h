#pragma once

namespace qv {

// The arithmetic of the record list's item height, zoom and spacing. The
// list widget measures its font and scrolls; the numbers come from here.
namespace listmetrics {

inline constexpr int kDefaultFontHeight = 16; // pixels, Ctrl+0
inline constexpr int kMinFontHeight = 8;
inline constexpr int kMaxFontHeight = 72;
inline constexpr int kSpacingStep = 2;

struct TItemMetrics {
    int Offset = 0;    // F / 4: room above the first line
    int Height = 0;    // of one item, always even
    int TopMargin = 0; // of the record label: half the extra spacing
    bool operator==(const TItemMetrics&) const = default;
};

// aLineHeight F: one text line of the list font (character height plus
// external leading); aLines R: the shown fields; aSpacing S: extra spacing.
// Height = F × R + F / 4 + S, made even by adding 1.
TItemMetrics itemMetrics(int aLineHeight, int aLines, int aSpacing);

// One zoom step of the font height (aDirection +1 larger, -1 smaller): a
// height off the grid of 4 moves to the next multiple of 4 that way, one on
// it moves by 4; the result stays within 8 … 72.
int zoomFontHeight(int aHeight, int aDirection);

// One spacing step (aDirection +1 or -1): ± 2, never below 0.
int stepSpacing(int aSpacing, int aDirection);

// Where the list scrolls after the item height changed, so that an anchor
// item (under the mouse, or the selected one) stays where it stood on the
// screen. The first item pins the list to its top, the last one to its end;
// the result is clamped to 0 … the largest scroll position.
struct TScrollAnchor {
    int Item = 0;           // index of the anchor item
    int Count = 0;          // items in the list
    int OldItemHeight = 0;
    int NewItemHeight = 0;
    int OldScroll = 0;      // pixels scrolled before the change
    int ViewportHeight = 0;
};
int anchoredScroll(const TScrollAnchor& aAnchor);

// The largest scroll position of a list.
int maxScroll(int aCount, int aItemHeight, int aViewportHeight);

} // namespace listmetrics
} // namespace qv
