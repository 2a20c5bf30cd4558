/*
 * Turns mouse, keyboard and resize events on a column of icons into a new order or a changed shown
 * flag, then tells the catalogue through the hooks and saves the state to the positions file. One
 * event filter serves both the parent and the icons. A press, the moves and the release run
 * through startMoving, moveControl and stopMoving, which share FMoving, FMoved and the press
 * coordinates. updateList must come before hookAllControls, which attaches to and restores just
 * the icons already listed; a level list has to be set by then too, or it misses the loaded name
 * order.
 */
#include "catalogue/TInputList.h"

#include "catalogue/CatalogRules.h"
#include "catalogue/RecordQuery.h"
#include "catalogue/TLevelList.h"
#include "shell/Animations.h"
#include "shell/TabStops.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

namespace qv {

namespace {

constexpr int kIcon = catalogrules::kIconSide;
constexpr int kGrabFrom = 14;
constexpr int kGrabTo = 34;
constexpr int kHoverOpacity = 192;
constexpr int kDragOthersOpacity = 128;
constexpr int kDimmedOpacity = 80;

void showHint(QWidget* aControl, const QString& aHint)
{
    QToolTip::showText(aControl->mapToGlobal(QPoint(kIcon, kIcon / 2)), aHint, aControl);
}

} // namespace

TInputList::TInputList(QWidget* aParent, TFieldListHooks aHooks)
    : TOrderedItems(aParent, Axis::Vertical, 0, 0), FHooks(std::move(aHooks))
{
    // The column's width says whether it is open.
    aParent->installEventFilter(this);
}

void TInputList::columnResized()
{
    // A column slid shut under the focus would leave Space toggling a field
    // nobody sees: the focus goes back the way Tab came, to the list.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !FParent->isAncestorOf(focused) || FParent->width() >= kIcon)
        return;
    QWidget* back = nextTabStop(focused, false);
    // The walk backwards passes over stops inside the column. It ends at a stop outside, at none,
    // or back at the start; in the last two cases the focus is simply cleared.
    while (back && back != focused && FParent->isAncestorOf(back))
        back = nextTabStop(back, false);
    if (back && back != focused)
        back->setFocus(Qt::OtherFocusReason);
    else
        focused->clearFocus();
}

bool TInputList::inGrabSquare(const QPoint& aPoint)
{
    return aPoint.x() >= kGrabFrom && aPoint.x() <= kGrabTo && aPoint.y() >= kGrabFrom
           && aPoint.y() <= kGrabTo;
}

void TInputList::updateList()
{
    FItems.clear();
    for (QObject* child : FParent->children())
        if (auto* icon = qobject_cast<TFieldIcon*>(child); icon && icon->item() > 100)
            FItems.append(icon);
    // The sort goes by the icons' present edges, so the child order collected above is just its
    // input.
    updateLine(true);
}

TColumnColors TInputList::colors() const
{
    return columnColors(FHooks.ListColor ? FHooks.ListColor() : palette::kWhite);
}

TColor TInputList::shownColor() const
{
    return colors().Shown;
}

TColor TInputList::hiddenColor() const
{
    return colors().Hidden;
}

TColor TInputList::hoverHiddenColor() const
{
    return colors().HoverHidden;
}

// Also ends a drag look: setLook is called without its chevron arguments, which default to off,
// and at full opacity.
void TInputList::normalLook(TFieldIcon* aIcon)
{
    aIcon->setRingColor(colors().Ring);
    aIcon->setLook(aIcon->shown() ? shownColor() : hiddenColor(), 255);
}

void TInputList::restyle()
{
    for (int i = 0; i < getCount(); ++i)
        normalLook(icon(i));
}

void TInputList::hookAllControls(const TPositionsFile& aFile)
{
    FFile = aFile;
    for (int i = 0; i < getCount(); ++i) {
        TFieldIcon* each = icon(i);
        each->installEventFilter(this);
        // Every icon starts hidden, so one that the loaded state does not name stays hidden.
        each->setShown(false);
        normalLook(each);
    }
    applyState(FFile.load());
}

void TInputList::applyState(const TFieldPositions& aState)
{
    // Collected in a separate list because iconOf searches FItems, which must stay whole until the
    // loop is done. Item numbers without an icon are skipped.
    QList<QWidget*> ordered;
    for (const TFieldPositions::TField& field : aState.Fields)
        if (TFieldIcon* each = iconOf(field.Item)) {
            each->setShown(field.Shown);
            normalLook(each);
            ordered.append(each);
        }
    // The loader never gives a field twice or leaves one out; keep any icon
    // it did not name at the end rather than lose it.
    for (QWidget* each : FItems)
        if (!ordered.contains(each))
            ordered.append(each);
    FItems = ordered;
    FSortDirection = aState.SortDirection;
    if (FLevels)
        FLevels->setNameOrder(aState.NameOrder);
    // The edges must follow the new order before updateLine sorts by them; with the old edges the
    // sort would undo the loaded order.
    for (int i = 0; i < getCount(); ++i)
        setItemPos(i);
    updateLine(false);
}

bool TInputList::savePositions() const
{
    return FFile.save(positions());
}

int TInputList::getChecked() const
{
    int shown = 0;
    for (int i = 0; i < getCount(); ++i)
        shown += icon(i)->shown() ? 1 : 0;
    return shown;
}

TFieldIcon* TInputList::iconOf(int aItem) const
{
    for (int i = 0; i < getCount(); ++i)
        if (icon(i)->item() == aItem)
            return icon(i);
    return nullptr;
}

// Gives the item number, not the place in the column; 0 stands for null or a widget that is no
// field icon.
int TInputList::getItemIndex(const QWidget* aIcon) const
{
    const auto* each = qobject_cast<const TFieldIcon*>(aIcon);
    return each ? each->item() : 0;
}

TFieldPositions TInputList::positions() const
{
    TFieldPositions state;
    // Emptied first so that the state holds exactly the column's icons, whatever a new state
    // starts with.
    state.Fields.clear();
    for (int i = 0; i < getCount(); ++i)
        state.Fields.append({icon(i)->item(), icon(i)->shown()});
    state.SortDirection = FSortDirection;
    if (FLevels)
        state.NameOrder = FLevels->nameOrder();
    return state;
}

// Compares place by place, not icon by icon: swapping two shown icons leaves the flags the same,
// while swapping a shown with a hidden one changes them at both places.
bool TInputList::sameFlags(const QList<QWidget*>& aBefore) const
{
    for (int i = 0; i < getCount() && i < aBefore.size(); ++i)
        if (static_cast<TFieldIcon*>(aBefore.at(i))->shown() != icon(i)->shown())
            return false;
    return true;
}

void TInputList::lineUpdated(bool aChanged, bool aFlagsChanged)
{
    updateListAfterLine(FHooks, moving(), aChanged, aFlagsChanged);
}

void TInputList::dimForNamePanel(bool aDim)
{
    for (int i = 0; i < getCount(); ++i) {
        TFieldIcon* each = icon(i);
        if (each->item() == field::kEmployee)
            continue;
        each->setEnabled(!aDim);
        // Dimming keeps the current colour and lowers the opacity alone; the way back rebuilds the
        // look from the shown flag.
        if (aDim)
            each->setLook(each->lookColor(), kDimmedOpacity);
        else
            normalLook(each);
    }
}

// The chevrons tell where the icon can still go. Of three icons the top one gets down, the bottom
// one up and the middle one both, though a middle icon dragged right to the top edge loses its up
// chevron. A single icon gets none.
void TInputList::showChevrons(TFieldIcon* aIcon)
{
    const int index = getSortedIndex(aIcon);
    const bool first = index == 0, last = index == getCount() - 1;
    const bool down = !last;
    const bool up = !first && (last || aIcon->y() != 0);
    aIcon->setLook(shownColor(), 255, up, down);
}

// Runs at the press, before it is known whether a drag or a click follows; FMoved stays false
// until the pointer really moves. The UpdateMove(true) sent here is matched by the false in
// stopMoving.
void TInputList::startMoving(TFieldIcon* aIcon, int aScreenY)
{
    FMoving = aIcon;
    FMoved = false;
    FPressPos = aScreenY;
    FPressScreenY = aScreenY;
    FEdgeAtPress = aIcon->y();
    FSavedColor = aIcon->lookColor();
    aIcon->raise();
    if (FHooks.UpdateMove)
        FHooks.UpdateMove(true);
    if (FHooks.NamePanelOpen && FHooks.NamePanelOpen() && FHooks.CloseNamePanel)
        FHooks.CloseNamePanel();
}

void TInputList::moveControl(TFieldIcon* aIcon, int aScreenY)
{
    if (FMoving != aIcon)
        return;
    if (!FMoved && aScreenY != FPressScreenY && FPressedOnSquare) {
        // The first movement: the drag look; the list dims the other lines.
        QToolTip::hideText();
        for (int i = 0; i < getCount(); ++i)
            if (icon(i) != aIcon)
                icon(i)->setLook(icon(i)->lookColor(), kDragOthersOpacity);
        if (aIcon->shown() && FHooks.DraggedField) {
            FHooks.DraggedField(aIcon->item());
            if (FHooks.Repaint)
                FHooks.Repaint();
        }
        FMoved = true;
    }
    // Measured from the press, not from the last move, so an icon held at an end follows the
    // pointer at its old offset once it returns. Pressed at screen 500 with its edge at 96, a
    // pointer at 520 puts the edge at 116. The limit is the last icon's place.
    const int edge = std::clamp(FEdgeAtPress + aScreenY - FPressPos, 0, kIcon * (getCount() - 1));
    aIcon->move(aIcon->x(), edge);
    updateLine(true);
    // Needs the sort above, since the chevrons depend on the icon's new index.
    if (FMoved)
        showChevrons(aIcon);
}

void TInputList::stopMoving(TFieldIcon* aIcon)
{
    Q_UNUSED(aIcon);
    // Cleared before updateLine, which leaves a dragged item where it is; only then does the
    // released icon settle into its place.
    FMoving = nullptr;
    FMoved = false;
    updateLine(true);
    if (FHooks.UpdateMove)
        FHooks.UpdateMove(false);
}

// Changes the flag and the look only; the callers save the state and update the list.
void TInputList::toggle(TFieldIcon* aIcon)
{
    if (aIcon->shown()) {
        if (getChecked() == 1) {
            // The last shown field stays: refused.
            QToolTip::hideText();
            shakeControl(aIcon);
            return;
        }
        aIcon->setShown(false);
    } else {
        aIcon->setShown(true);
    }
    normalLook(aIcon);
}

void TInputList::step(TFieldIcon* aIcon, int aDirection)
{
    const int index = getSortedIndex(aIcon);
    const int other = index + aDirection;
    if (index < 0 || other < 0 || other >= getCount())
        return;
    // Swaps the list directly instead of sorting, so both edges are set to match, or the next sort
    // by edge would reverse the step.
    FItems.swapItemsAt(index, other);
    setItemPos(index);
    setItemPos(other);
    lineUpdated(true, true);
    savePositions();
}

bool TInputList::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == FParent && aEvent->type() == QEvent::Resize)
        columnResized();
    auto* each = qobject_cast<TFieldIcon*>(aWatched);
    if (!each || !FItems.contains(each))
        return TOrderedItems::eventFilter(aWatched, aEvent);
    switch (aEvent->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(aEvent);
        // While the name panel is open, a press with any button only closes it and starts no drag.
        if (FHooks.NamePanelOpen && FHooks.NamePanelOpen()) {
            if (FHooks.CloseNamePanel)
                FHooks.CloseNamePanel();
            return true;
        }
        if (mouse->button() == Qt::LeftButton && inGrabSquare(mouse->position().toPoint())) {
            FPressPoint = mouse->position().toPoint();
            FPressedOnSquare = true;
            // Screen coordinates, because the icon moves along with the pointer and a position
            // within it would shift too.
            startMoving(each, int(mouse->globalPosition().y()));
        }
        return mouse->button() == Qt::LeftButton;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(aEvent);
        if (moving()) {
            if (mouse->buttons() & Qt::LeftButton)
                moveControl(each, int(mouse->globalPosition().y()));
            return true;
        }
        // The hover look of the grab square, with the field's name.
        const bool over = inGrabSquare(mouse->position().toPoint());
        // Under the pointer a shown icon turns fainter, while a hidden one changes colour at full
        // opacity.
        if (each->shown())
            each->setLook(shownColor(), over ? kHoverOpacity : 255);
        else
            each->setLook(over ? hoverHiddenColor() : hiddenColor(), 255);
        if (over)
            showHint(each, each->accessibleName());
        else
            QToolTip::hideText();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(aEvent);
        // A press outside the grab square never set FMoving, so its release ends here.
        if (mouse->button() != Qt::LeftButton || FMoving != each)
            return true;
        FPressedOnSquare = false;
        if (FHooks.DraggedField)
            FHooks.DraggedField(0);
        // Decided before stopMoving resets FMoved. Dragging from 500 to 510 and back to 500 is no
        // click, as FMoved is already set; nor is a purely sideways shift, as x differs.
        const bool click = !FMoved && mouse->position().toPoint().x() == FPressPoint.x()
                           && int(mouse->globalPosition().y()) == FPressScreenY;
        // Takes the dimming and chevrons off all icons before a click changes one of them.
        restyle();
        if (click)
            toggle(each);
        stopMoving(each);
        savePositions();
        if (FHooks.Repaint)
            FHooks.Repaint();
        return true;
    }
    case QEvent::Leave:
        // The look stays as it is during a drag, when the pointer may leave the icon, and on icons
        // dimmed for the name panel.
        if (each->isEnabled() && !moving()) {
            normalLook(each);
            QToolTip::hideText();
        }
        return false;
    case QEvent::ContextMenu:
        if (FHooks.ContextAction)
            FHooks.ContextAction(each->item());
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(aEvent);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            toggle(each);
            // No drag ends here to run updateLine, so the update is reported directly.
            lineUpdated(false, false);
            savePositions();
            return true;
        }
        // Ctrl may be joined by other modifiers here, whereas Space above must come alone.
        if (key->modifiers() & Qt::ControlModifier
            && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            step(each, key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        return false;
    }
    default: return TOrderedItems::eventFilter(aWatched, aEvent);
    }
}

} // namespace qv
