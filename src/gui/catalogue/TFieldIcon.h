#pragma once

#include "platform/Colors.h"
#include "shell/TNewSVG.h"

namespace qv {

// The field column's colours on a list of the given background: its
// ground, the icons of shown and of hidden fields (a hidden one under the
// pointer a little stronger) and the focus ring. Every icon stands out from
// the ground (3:1) and a shown one more than a hidden one.
struct TColumnColors {
    TColor Ground = 0;
    TColor Shown = 0;
    TColor Hidden = 0;
    TColor HoverHidden = 0;
    TColor Ring = 0;
};
TColumnColors columnColors(TColor aList);

// One field icon of the field column: its item number (101 … 112), whether
// its field is shown, and its picture in the colour of that state.
class TFieldIcon : public TNewSVG {
    Q_OBJECT
public:
    TFieldIcon(int aItem, QWidget* aParent);
    int item() const { return FItem; }
    bool shown() const { return FShown; }
    void setShown(bool aShown);
    // Draws the glyph in aColor at aOpacity, with the drag chevrons asked for.
    void setLook(TColor aColor, int aOpacity, bool aUp = false, bool aDown = false);
    TColor lookColor() const { return FColor; }
    int lookOpacity() const { return FOpacity; }
    void setRingColor(TColor aColor) { FRing = aColor; }
    TColor ringColor() const { return FRing; }

protected:
    // The focused icon wears a ring: Tab's place in the column shows.
    void paintEvent(QPaintEvent* aEvent) override;
    void focusInEvent(QFocusEvent* aEvent) override;
    void focusOutEvent(QFocusEvent* aEvent) override;

private:
    int FItem;
    bool FShown = false;
    TColor FColor = 0;
    TColor FRing = palette::kDarkBlue;
    int FOpacity = 255;
};

} // namespace qv
