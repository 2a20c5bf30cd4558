/*
 * Keeps widgets in a row or column whose order follows from their positions. updateLine sorts
 * FItems by each widget's edge, moves all but the dragged one into their computed slots and then
 * tells the subclass through lineUpdated. The subclass fills FItems and sets FMoving for the
 * length of a drag; updateListAfterLine then decides whether the record list is queried again.
 */
#include "catalogue/TOrderedItems.h"

#include <QWidget>

#include <algorithm>
#include <numeric>

namespace qv {

// order or a visibility really changed.
void updateListAfterLine(const TFieldListHooks& aHooks, bool aMoving, bool aChanged, bool aFlagsChanged)
{
    if (!aHooks.UpdateBase)
        return;
    // Outside a drag the change flags play no part: a shown list is queried again even if nothing
    // changed.
    if (!aMoving) {
        if (aHooks.ListVisible && aHooks.ListVisible())
            aHooks.UpdateBase();
    } else if (aChanged || aFlagsChanged) {
        aHooks.UpdateBase();
    }
}

TOrderedItems::TOrderedItems(QWidget* aParent, Axis aAxis, int aStart, int aGap)
    : QObject(aParent), FParent(aParent), FAxis(aAxis), FStart(aStart), FGap(aGap)
{}

int TOrderedItems::getSortedIndex(const QWidget* aItem) const
{
    // Gives -1 for a widget that is not in the list.
    return int(FItems.indexOf(const_cast<QWidget*>(aItem)));
}

int TOrderedItems::edgeOf(const QWidget* aItem) const
{
    return FAxis == Axis::Vertical ? aItem->y() : aItem->x();
}

void TOrderedItems::setEdge(QWidget* aItem, int aEdge)
{
    if (FAxis == Axis::Vertical)
        aItem->move(aItem->x(), aEdge);
    else
        aItem->move(aEdge, aItem->y());
}

int TOrderedItems::extentOf(const QWidget* aItem) const
{
    return FAxis == Axis::Vertical ? aItem->height() : aItem->width();
}

int TOrderedItems::getWidth() const
{
    return std::accumulate(FItems.begin(), FItems.end(), 0,
                           [this](int aSum, const QWidget* aItem) { return aSum + extentOf(aItem); });
}

void TOrderedItems::setItemPos(int aIndex)
{
    // With start and gap 12 and widths 40 and 50 before it, item 2 stands at 12 + 24 + 90 = 126.
    int edge = FStart + FGap * aIndex;
    for (int i = 0; i < aIndex; ++i)
        edge += extentOf(FItems.at(i));
    setEdge(FItems.at(aIndex), edge);
}

bool TOrderedItems::updateLine(bool aManually)
{
    const QList<QWidget*> before = FItems;
    QList<int> order(FItems.size());
    std::iota(order.begin(), order.end(), 0);
    // By edge; of two at the same edge the one that stood later comes first,
    // so a dragged item takes its neighbour's place when the edges meet.
    std::sort(order.begin(), order.end(), [this](int aLeft, int aRight) {
        const int left = edgeOf(FItems.at(aLeft)), right = edgeOf(FItems.at(aRight));
        return left != right ? left < right : aLeft > aRight;
    });
    QList<QWidget*> sorted;
    for (int index : order)
        sorted.append(FItems.at(index));
    FItems = sorted;
    const bool changed = FItems != before;
    // Fires while the items still stand at their old edges; they are placed below.
    if (changed && OnChangeOrder)
        OnChangeOrder();
    // A manual call snaps the items back into their slots even when the order held, while the
    // dragged one stays under the pointer.
    if (aManually || changed)
        for (int i = 0; i < FItems.size(); ++i)
            if (FItems.at(i) != FMoving)
                setItemPos(i);
    lineUpdated(changed, !sameFlags(before));
    return changed;
}

} // namespace qv
