#pragma once

#include "catalogue/FieldPositions.h"
#include "platform/Colors.h"
#include "shell/TNewSVG.h"

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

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

// What the catalogue lends the two lists: its colours and the operations
// that a change of order or of shown fields starts.
struct TFieldListHooks {
    std::function<TColor()> ListColor;              // the record list's background
    std::function<bool()> ListVisible;              // the record list is shown
    std::function<void()> UpdateBase;               // re-query keeping the place
    std::function<void(bool aStart)> UpdateMove;    // an icon drag begins or ends
    std::function<void(int aItem)> DraggedField;    // a shown field is dragged (0: none)
    std::function<void(int aPart)> DraggedNamePart; // a name label is dragged (-1: none)
    std::function<void()> Repaint;                  // the list redraws
    std::function<bool()> NamePanelOpen;
    std::function<void()> CloseNamePanel;         // cLevelNameExit
    std::function<void(int aItem)> ContextAction; // right click (or the menu key) on an icon
};

// The order-keeping part both lists share: items stand one after another
// along one axis; sorting them by their edge decides the order, so a dragged
// item takes a neighbour's place as soon as its edge reaches the neighbour's.
class TOrderedItems : public QObject {
    Q_OBJECT
public:
    enum class Axis { Vertical, Horizontal };
    TOrderedItems(QWidget* aParent, Axis aAxis, int aStart, int aGap);

    int getCount() const { return int(FItems.size()); }
    QWidget* getItem(int aIndex) const { return FItems.value(aIndex); }
    int getSortedIndex(const QWidget* aItem) const;
    // Sum of the extents of all items (the labels' widths).
    int getWidth() const;
    // Sets the edge of the item at aIndex from the extents before it.
    void setItemPos(int aIndex);
    // Re-sorts by edge and puts every item but the dragged one in its place;
    // true when the order changed. aManually: a user's move.
    bool updateLine(bool aManually);

    bool moving() const { return FMoving != nullptr; }
    QWidget* dragged() const { return FMoving; }

    // Fires when a sort changed the order.
    std::function<void()> OnChangeOrder;

protected:
    int edgeOf(const QWidget* aItem) const;
    void setEdge(QWidget* aItem, int aEdge);
    int extentOf(const QWidget* aItem) const;
    // Whether the items at each position have the same shown flag as before.
    virtual bool sameFlags(const QList<QWidget*>& aBefore) const
    {
        Q_UNUSED(aBefore);
        return true;
    }
    // After a sort: the catalogue's side.
    virtual void lineUpdated(bool aChanged, bool aFlagsChanged) = 0;

    QWidget* FParent;
    Axis FAxis;
    int FStart;
    int FGap;
    QList<QWidget*> FItems;
    QPointer<QWidget> FMoving;
    bool FMoved = false;
    int FPressPos = 0; // the pointer's screen coordinate along the axis at the press
    int FEdgeAtPress = 0;
};

class TLevelList;

// The field column's icons (cMenu): drag to reorder, click to show or hide
// a field; the state is kept in the positions file.
class TInputList : public TOrderedItems {
    Q_OBJECT
public:
    TInputList(QWidget* aParent, TFieldListHooks aHooks);

    void setLevelList(TLevelList* aLevels) { FLevels = aLevels; }
    // Takes every field icon of the parent in its child order.
    void updateList();
    // Attaches the handlers and loads the saved state from aFile (writing it
    // anew when it is missing or invalid).
    void hookAllControls(const TPositionsFile& aFile);
    // Writes the current state into the positions file.
    bool savePositions() const;

    int getChecked() const;
    TFieldIcon* icon(int aIndex) const { return static_cast<TFieldIcon*>(getItem(aIndex)); }
    TFieldIcon* iconOf(int aItem) const;
    int getItemIndex(const QWidget* aIcon) const;

    int sortDirection() const { return FSortDirection; }
    void setSortDirection(int aDirection) { FSortDirection = aDirection; }
    // The whole state as the record query and the file see it.
    TFieldPositions positions() const;

    // Colours of the two states, after a theme change.
    void restyle();
    // All icons but the Employee icon dimmed and disabled (the name-order
    // panel is open), or back to normal.
    void dimForNamePanel(bool aDim);

    // The drag steps (also driven by tests with synthetic mouse events).
    void startMoving(TFieldIcon* aIcon, int aScreenY);
    void moveControl(TFieldIcon* aIcon, int aScreenY);
    void stopMoving(TFieldIcon* aIcon);
    // A click on an icon: shows or hides its field (the only shown field stays).
    void toggle(TFieldIcon* aIcon);
    // Moves an icon one place up (-1) or down (+1) from the keyboard.
    void step(TFieldIcon* aIcon, int aDirection);

    // The icon's grab square: 14 … 34 on both axes, inclusive.
    static bool inGrabSquare(const QPoint& aPoint);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    bool sameFlags(const QList<QWidget*>& aBefore) const override;
    void lineUpdated(bool aChanged, bool aFlagsChanged) override;

private:
    TColumnColors colors() const;
    TColor shownColor() const;
    TColor hiddenColor() const;
    TColor hoverHiddenColor() const;
    void normalLook(TFieldIcon* aIcon);
    void showChevrons(TFieldIcon* aIcon);
    void applyState(const TFieldPositions& aState);
    void columnResized();

    TFieldListHooks FHooks;
    TLevelList* FLevels = nullptr;
    TPositionsFile FFile{QString(), false, 0};
    int FSortDirection = 0;
    bool FPressedOnSquare = false;
    QPoint FPressPoint; // within the icon
    int FPressScreenY = 0;
    TColor FSavedColor = 0;
    QList<bool> FFlagsBefore;
};

// One label of the name-order panel and the name part it stands for.
class TNameLabel : public QLabel {
    Q_OBJECT
public:
    TNameLabel(int aPart, QWidget* aParent);
    int part() const { return FPart; }

private:
    int FPart;
};

// The name-order panel's three labels (cLevelName): dragged sideways into
// the order in which names are written and sorted.
class TLevelList : public TOrderedItems {
    Q_OBJECT
public:
    TLevelList(QWidget* aParent, TFieldListHooks aHooks);

    void setInputList(TInputList* aInputs) { FInputs = aInputs; }
    void updateList();
    // Attaches the handlers; the saved order is applied by the input list's load.
    void hookAllControls();
    // The part numbers from left to right.
    std::array<int, 3> nameOrder() const;
    void setNameOrder(const std::array<int, 3>& aOrder);
    // The panel's width: the labels, a gap before each and one after.
    int panelWidth() const;
    // Re-texts and re-measures the labels.
    void relabel(const QStringList& aCaptions);

    void startMoving(TNameLabel* aLabel, int aScreenX);
    void moveControl(TNameLabel* aLabel, int aScreenX);
    void stopMoving(TNameLabel* aLabel);
    // Moves a label one place left (-1) or right (+1) from the keyboard.
    void step(TNameLabel* aLabel, int aDirection);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void lineUpdated(bool aChanged, bool aFlagsChanged) override;

private:
    void colourLabels(const TNameLabel* aDragged);

    TFieldListHooks FHooks;
    TInputList* FInputs = nullptr;
};

} // namespace qv
