/*
 * Keeps two draggable lines of widgets in order: a column of field icons that can also be switched
 * on and off, and a row of name labels. The shared base sorts the items by where they stand,
 * closes up around the dragged one and reports to lineUpdated, which decides whether the record
 * list refreshes. Events arrive through event filters, so updateList has to collect the items
 * before hookAllControls attaches to them. A press sets FMoving, moves re-sort the line, and the
 * release clears FMoving before the last sort so the item drops into its slot.
 */
#include "catalogue/TFieldLists.h"

#include "catalogue/CatalogIcons.h"
#include "catalogue/CatalogRules.h"
#include "catalogue/CatalogTexts.h"
#include "catalogue/RecordMarkup.h"
#include "catalogue/RecordQuery.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/ReaderRoles.h"
#include "shell/TabStops.h"
#include "text/LocalizedText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <numeric>

namespace qv {

namespace {

// After a line of either list changed: the record list follows at once when
// it is shown and nothing is being dragged, and during a drag only when the
// order or a visibility really changed.
void updateListAfterLine(const TFieldListHooks& aHooks, bool aMoving, bool aChanged, bool aFlagsChanged)
{
    if (!aHooks.UpdateBase)
        return;
    // Outside a drag the flags are ignored: a shown list refreshes even if the order is the same,
    // which is how a toggle gets through. During a drag each mouse move ends up here, so unchanged
    // lines are dropped.
    if (!aMoving) {
        if (aHooks.ListVisible && aHooks.ListVisible())
            aHooks.UpdateBase();
    } else if (aChanged || aFlagsChanged) {
        aHooks.UpdateBase();
    }
}

constexpr int kIcon = catalogrules::kIconSide;
// Bounds of the grab square within an icon, both ends included: an x or y of 14 or 34 is in, 35 is
// out.
constexpr int kGrabFrom = 14;
constexpr int kGrabTo = 34;
// A hidden field's icon: the shown colour mixed into the list's, no weaker
// than 3:1 on the column.
constexpr int kHiddenWeight = 210;
constexpr int kHoverHiddenWeight = 235;
constexpr int kColumnWeight = 20;
constexpr int kHoverOpacity = 192;
constexpr int kDragOthersOpacity = 128;
constexpr int kDimmedOpacity = 80;
constexpr int kLabelDimWeight = 80;
constexpr int kLevelGap = 12;
constexpr int kFocusRing = 2;

QString fieldHint(int aItem)
{
    // Items are numbered from kFirstItem, so kFirstItem + 2 reads hint 2; a number outside the
    // fields gives an empty hint instead of reading past the table.
    const int index = aItem - TFieldPositions::kFirstItem;
    return index >= 0 && index < TFieldPositions::kFieldCount ? localizeText(catalogtexts::kFieldHints[index])
                                                              : QString();
}

void showHint(QWidget* aControl, const QString& aHint)
{
    QToolTip::showText(aControl->mapToGlobal(QPoint(kIcon, kIcon / 2)), aHint, aControl);
}

} // namespace

TColumnColors columnColors(TColor aList)
{
    // On the white list the accent itself is too light for an icon or a
    // line (under 3:1): shown fields draw in the dark blue, hidden ones in
    // a light shade of the deeper selection blue, and the ring is dark blue.
    // On the dark list the accent reads well and the ring is white.
    const bool dark = contrastColor(aList) == palette::kWhite;
    const TColor hue = dark ? palette::kAccent : kSelectionBlue;
    TColumnColors colors;
    colors.Ground = blend(palette::kAccent, aList, kColumnWeight);
    colors.Shown = dark ? palette::kAccent : palette::kDarkBlue;
    colors.Hidden = blend(hue, aList, kHiddenWeight);
    colors.HoverHidden = blend(hue, aList, kHoverHiddenWeight);
    colors.Ring = dark ? palette::kWhite : palette::kDarkBlue;
    return colors;
}

// ---- TFieldIcon ----

TFieldIcon::TFieldIcon(int aItem, QWidget* aParent) : TNewSVG(aParent), FItem(aItem)
{
    resize(kIcon, kIcon);
    // Tab reaches the icon but a click doesn't focus it, so dragging leaves the keyboard where it
    // was.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(fieldHint(aItem));
    // It shows or hides its field: a switch to a screen reader.
    setSwitchForReaders(this, FShown);
}

void TFieldIcon::paintEvent(QPaintEvent* aEvent)
{
    TNewSVG::paintEvent(aEvent);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(toQColor(FRing), kFocusRing));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path: 2 / 2.0 + 2 = 3, so the ring covers the pixels from 2 to 4
    // inside the edge and isn't clipped.
    const qreal inset = kFocusRing / 2.0 + 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 6, 6);
}

void TFieldIcon::focusInEvent(QFocusEvent* aEvent)
{
    TNewSVG::focusInEvent(aEvent);
    update();
}

void TFieldIcon::focusOutEvent(QFocusEvent* aEvent)
{
    TNewSVG::focusOutEvent(aEvent);
    update();
}

void TFieldIcon::setShown(bool aShown)
{
    // Changes the flag and what readers are told, not the picture: callers follow with normalLook
    // to redraw.
    FShown = aShown;
    setSwitchForReaders(this, aShown);
}

void TFieldIcon::setLook(TColor aColor, int aOpacity, bool aUp, bool aDown)
{
    // Colour and opacity are kept so that dimming can redraw the same colour at another opacity.
    // Chevrons aren't kept; the next setLook without them removes them.
    FColor = aColor;
    FOpacity = aOpacity;
    QString svg = catalogicons::fieldIcon(FItem, aColor, aOpacity);
    if (aUp || aDown)
        svg = catalogicons::withChevrons(svg, aUp, aDown);
    setSVGText(svg);
}

// ---- TOrderedItems ----

TOrderedItems::TOrderedItems(QWidget* aParent, Axis aAxis, int aStart, int aGap)
    : QObject(aParent), FParent(aParent), FAxis(aAxis), FStart(aStart), FGap(aGap)
{}

int TOrderedItems::getSortedIndex(const QWidget* aItem) const
{
    // Gives -1 for a widget that isn't in the line; step relies on it.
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
    // The edge comes from the sizes of the items before it, not from where they stand, so a
    // dragged item out of its slot doesn't shift the others. With start and gap 12 and widths 40,
    // 50 and 60, index 2 lands at 12 + 24 + 90 = 126.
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
        // The tie rule serves both directions. Labels 40, 50 and 60 wide stand at 12, 64 and 126;
        // pulling the third to 64 ties with the second, and index 2 goes before index 1. Pushing
        // the first to 64 ties too, and index 1 goes before 0.
        return left != right ? left < right : aLeft > aRight;
    });
    QList<QWidget*> sorted;
    for (int index : order)
        sorted.append(FItems.at(index));
    FItems = sorted;
    const bool changed = FItems != before;
    // FItems already has the new order here, but the neighbours still stand at their old edges.
    if (changed && OnChangeOrder)
        OnChangeOrder();
    // The dragged item is skipped so that it stays under the pointer; once FMoving is null it is
    // placed like the rest.
    if (aManually || changed)
        for (int i = 0; i < FItems.size(); ++i)
            if (FItems.at(i) != FMoving)
                setItemPos(i);
    lineUpdated(changed, !sameFlags(before));
    return changed;
}

// ---- TInputList ----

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
    // Passes over the other stops inside the column, since they are out of sight as well. If the
    // walk ends or returns to its start, the focus is simply dropped.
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
    // Takes the icons' present edges as the order: raise() reorders the parent's children, so
    // their sequence says nothing about the line.
    FItems.clear();
    for (QObject* child : FParent->children())
        if (auto* icon = qobject_cast<TFieldIcon*>(child); icon && icon->item() > 100)
            FItems.append(icon);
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
    // The file is stored first because the load below and later saves use it. Each icon starts
    // hidden, so one that the loaded state doesn't name stays hidden.
    FFile = aFile;
    for (int i = 0; i < getCount(); ++i) {
        TFieldIcon* each = icon(i);
        each->installEventFilter(this);
        each->setShown(false);
        normalLook(each);
    }
    applyState(FFile.load());
}

void TInputList::applyState(const TFieldPositions& aState)
{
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
    // The labels are ordered before the line is updated, so the refresh it may trigger sees fields
    // and name order from the same state.
    if (FLevels)
        FLevels->setNameOrder(aState.NameOrder);
    // updateLine sorts by edge, so the icons must stand in the new order first; otherwise it would
    // sort them back into the old one.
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

int TInputList::getItemIndex(const QWidget* aIcon) const
{
    // Returns the item number, not the place in the line; 0 means it is not a field icon.
    const auto* each = qobject_cast<const TFieldIcon*>(aIcon);
    return each ? each->item() : 0;
}

TFieldPositions TInputList::positions() const
{
    TFieldPositions state;
    state.Fields.clear();
    for (int i = 0; i < getCount(); ++i)
        state.Fields.append({icon(i)->item(), icon(i)->shown()});
    state.SortDirection = FSortDirection;
    if (FLevels)
        state.NameOrder = FLevels->nameOrder();
    return state;
}

bool TInputList::sameFlags(const QList<QWidget*>& aBefore) const
{
    // Compares place by place and reads each icon's present flag, so it notices a shown and a
    // hidden icon trading places, not a toggle. The casts hold because updateList puts only field
    // icons into the line.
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
        // This icon alone stays enabled and undimmed while the others are dimmed.
        if (each->item() == field::kEmployee)
            continue;
        each->setEnabled(!aDim);
        if (aDim)
            each->setLook(each->lookColor(), kDimmedOpacity);
        else
            normalLook(each);
    }
}

void TInputList::showChevrons(TFieldIcon* aIcon)
{
    const int index = getSortedIndex(aIcon);
    const bool first = index == 0, last = index == getCount() - 1;
    const bool down = !last;
    // A lone icon is both first and last and gets neither arrow; the last of several gets only up,
    // and one in between gets both unless it touches the top.
    const bool up = !first && (last || aIcon->y() != 0);
    aIcon->setLook(shownColor(), 255, up, down);
}

void TInputList::startMoving(TFieldIcon* aIcon, int aScreenY)
{
    FMoving = aIcon;
    FMoved = false;
    // Screen coordinates, because the icon moves under the pointer and its own coordinates shift
    // with it.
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
    // FMoved tells a drag from a click, so the drag look waits for real vertical movement and is
    // set up once.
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
    // The pointer's travel is added to the icon's edge at the press: pressed at 300 with edge 96,
    // a pointer at 310 asks for 106. The clamp keeps the result between the first slot and the
    // last.
    const int edge = std::clamp(FEdgeAtPress + aScreenY - FPressPos, 0, kIcon * (getCount() - 1));
    aIcon->move(aIcon->x(), edge);
    updateLine(true);
    if (FMoved)
        showChevrons(aIcon);
}

void TInputList::stopMoving(TFieldIcon* aIcon)
{
    Q_UNUSED(aIcon);
    // Cleared before updateLine: that lets the icon snap into its slot, and makes lineUpdated use
    // the rule for a line at rest.
    FMoving = nullptr;
    FMoved = false;
    updateLine(true);
    if (FHooks.UpdateMove)
        FHooks.UpdateMove(false);
}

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
    FItems.swapItemsAt(index, other);
    // The icons are all one size, so the swap changes just these two edges. updateLine isn't run,
    // hence the direct call of lineUpdated.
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
        // While the name panel is open, a press on an icon only closes it and is used up, so the
        // same press can't start a drag or a toggle.
        if (FHooks.NamePanelOpen && FHooks.NamePanelOpen()) {
            if (FHooks.CloseNamePanel)
                FHooks.CloseNamePanel();
            return true;
        }
        if (mouse->button() == Qt::LeftButton && inGrabSquare(mouse->position().toPoint())) {
            FPressPoint = mouse->position().toPoint();
            FPressedOnSquare = true;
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
        if (mouse->button() != Qt::LeftButton || FMoving != each)
            return true;
        FPressedOnSquare = false;
        if (FHooks.DraggedField)
            FHooks.DraggedField(0);
        // Decided before stopMoving clears FMoved. A click needs the pointer at the press point:
        // local x serves because icons move only vertically, but y is compared on screen. A
        // sideways slip without vertical movement is therefore neither drag nor click.
        const bool click = !FMoved && mouse->position().toPoint().x() == FPressPoint.x()
                           && int(mouse->globalPosition().y()) == FPressScreenY;
        // Clears the drag's dimming and chevrons from the whole line; toggle redraws only its own
        // icon.
        restyle();
        if (click)
            toggle(each);
        // Comes after toggle so that its updateLine refreshes the list with the new flag, and
        // before the save so that the final order is written.
        stopMoving(each);
        savePositions();
        if (FHooks.Repaint)
            FHooks.Repaint();
        return true;
    }
    case QEvent::Leave:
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
            lineUpdated(false, false);
            savePositions();
            return true;
        }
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

// ---- TNameLabel ----

TNameLabel::TNameLabel(int aPart, QWidget* aParent) : QLabel(aParent), FPart(aPart)
{
    // aPart indexes the letters, so it must be 0, 1 or 2; part 1 becomes cLevelNameM.
    setObjectName(QStringLiteral("cLevelName") + QLatin1Char("FML"[aPart]));
    setAttribute(Qt::WA_TranslucentBackground);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::TabFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
}

// ---- TLevelList ----

TLevelList::TLevelList(QWidget* aParent, TFieldListHooks aHooks)
    : TOrderedItems(aParent, Axis::Horizontal, kLevelGap, kLevelGap), FHooks(std::move(aHooks))
{}

void TLevelList::updateList()
{
    FItems.clear();
    for (QObject* child : FParent->children())
        if (auto* label = qobject_cast<TNameLabel*>(child))
            FItems.append(label);
    updateLine(true);
}

void TLevelList::hookAllControls()
{
    for (QWidget* each : FItems)
        each->installEventFilter(this);
}

std::array<int, 3> TLevelList::nameOrder() const
{
    // Starts as the plain order, so places without a label keep their own number.
    std::array<int, 3> order{0, 1, 2};
    for (int i = 0; i < 3 && i < getCount(); ++i)
        order[size_t(i)] = static_cast<TNameLabel*>(getItem(i))->part();
    return order;
}

void TLevelList::setNameOrder(const std::array<int, 3>& aOrder)
{
    QList<QWidget*> ordered;
    for (int part : aOrder)
        for (QWidget* each : FItems)
            if (static_cast<TNameLabel*>(each)->part() == part && !ordered.contains(each))
                ordered.append(each);
    // An order that doesn't name every label is ignored: with three labels, {0, 0, 1} finds two,
    // since a repeat is skipped, and the old order stays.
    if (ordered.size() != FItems.size())
        return;
    FItems = ordered;
    for (int i = 0; i < getCount(); ++i)
        setItemPos(i);
}

int TLevelList::panelWidth() const
{
    // Widths 40, 50 and 60 give 150 + 36 + 12 = 198, a gap of 12 past the last label's end at 186.
    return getWidth() + kLevelGap * getCount() + kLevelGap;
}

void TLevelList::relabel(const QStringList& aCaptions)
{
    for (QWidget* each : FItems) {
        auto* label = static_cast<TNameLabel*>(each);
        // Captions are indexed by part, not by place; a missing one gives an empty text.
        label->setText(aCaptions.value(label->part()));
        label->setAccessibleName(label->text());
        label->resize(label->sizeHint().width(), catalogrules::kIconSide);
    }
    // Needs all the new widths, so it waits until the loop above is done; the panel is then
    // resized to fit.
    for (int i = 0; i < getCount(); ++i)
        setItemPos(i);
    FParent->resize(panelWidth(), catalogrules::kIconSide);
}

void TLevelList::colourLabels(const TNameLabel* aDragged)
{
    const QColor dim = toQColor(blend(palette::kWhite, palette::kDarkBlue, kLabelDimWeight));
    for (QWidget* each : FItems) {
        QPalette colours = each->palette();
        colours.setColor(QPalette::WindowText, !aDragged || each == aDragged ? QColor(Qt::white) : dim);
        each->setPalette(colours);
    }
}

void TLevelList::startMoving(TNameLabel* aLabel, int aScreenX)
{
    colourLabels(aLabel);
    FMoving = aLabel;
    FMoved = false;
    FPressPos = aScreenX;
    FEdgeAtPress = aLabel->x();
    aLabel->raise();
    if (FHooks.DraggedNamePart)
        FHooks.DraggedNamePart(aLabel->part());
    if (FHooks.Repaint)
        FHooks.Repaint();
}

void TLevelList::moveControl(TNameLabel* aLabel, int aScreenX)
{
    if (FMoving != aLabel)
        return;
    FMoved = true;
    // The label's left edge stays within the panel's end gaps: in a panel 198 wide it runs from 12
    // to 186.
    const int edge = std::clamp(FEdgeAtPress + aScreenX - FPressPos, kLevelGap, FParent->width() - kLevelGap);
    aLabel->move(edge, aLabel->y());
    updateLine(true);
}

void TLevelList::stopMoving(TNameLabel* aLabel)
{
    if (FMoving != aLabel)
        return;
    if (FHooks.DraggedNamePart)
        FHooks.DraggedNamePart(-1);
    colourLabels(nullptr);
    FMoving = nullptr;
    FMoved = false;
    updateLine(true);
    // The label order is saved by the field list, in one state with the fields; without that list
    // nothing is saved.
    if (FInputs)
        FInputs->savePositions();
    if (FHooks.Repaint)
        FHooks.Repaint();
}

void TLevelList::step(TNameLabel* aLabel, int aDirection)
{
    const int index = getSortedIndex(aLabel);
    const int other = index + aDirection;
    if (index < 0 || other < 0 || other >= getCount())
        return;
    FItems.swapItemsAt(index, other);
    for (int i = 0; i < getCount(); ++i)
        setItemPos(i);
    lineUpdated(true, false);
    if (FInputs)
        FInputs->savePositions();
}

void TLevelList::lineUpdated(bool aChanged, bool aFlagsChanged)
{
    updateListAfterLine(FHooks, moving(), aChanged, aFlagsChanged);
}

bool TLevelList::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    auto* label = qobject_cast<TNameLabel*>(aWatched);
    if (!label || !FItems.contains(label))
        return TOrderedItems::eventFilter(aWatched, aEvent);
    switch (aEvent->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(aEvent);
        if (mouse->button() == Qt::LeftButton)
            startMoving(label, int(mouse->globalPosition().x()));
        // Mouse presses, moves and releases on a label are used up here, with or without a drag.
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(aEvent);
        if (moving() && (mouse->buttons() & Qt::LeftButton))
            moveControl(label, int(mouse->globalPosition().x()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(aEvent);
        if (mouse->button() == Qt::LeftButton)
            stopMoving(label);
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(aEvent);
        if (key->modifiers() & Qt::ControlModifier
            && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
            step(label, key->key() == Qt::Key_Left ? -1 : 1);
            return true;
        }
        return false;
    }
    default: return TOrderedItems::eventFilter(aWatched, aEvent);
    }
}

} // namespace qv
