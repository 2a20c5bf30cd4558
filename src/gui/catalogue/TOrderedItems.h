#pragma once

#include "platform/Colors.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace qv {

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

// After a line of either list changed: the record list follows at once when
// it is shown and nothing is being dragged, and during a drag only when the
// order or a visibility really changed.
void updateListAfterLine(const TFieldListHooks& aHooks, bool aMoving, bool aChanged, bool aFlagsChanged);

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

} // namespace qv
