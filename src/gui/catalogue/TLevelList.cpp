/*
 * Keeps a row of labels whose left-to-right order the user changes by dragging or with Ctrl+Left
 * and Ctrl+Right. The labels' events arrive through an event filter: a press records where the
 * drag began, each move shifts the label and has the inherited updateLine sort the row again, and
 * the release sorts once more so that the label drops into its slot. FItems holds the order that
 * the other methods read or rewrite. updateList has to run before hookAllControls, which installs
 * the filter only on labels already in FItems.
 */
#include "catalogue/TLevelList.h"

#include "catalogue/CatalogRules.h"
#include "catalogue/TInputList.h"
#include "shell/ColorConvert.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace qv {

namespace {

constexpr int kLabelDimWeight = 80;
constexpr int kLevelGap = 12;

} // namespace

// aPart picks a letter out of FML, so it must be 0, 1 or 2; part 1 gives the name cLevelNameM.
TNameLabel::TNameLabel(int aPart, QWidget* aParent) : QLabel(aParent), FPart(aPart)
{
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

// Collects direct children only and sorts them by their x. Labels that share one x come out in
// reverse, because updateLine puts the later of two equals first.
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
    // Places for which there is no label keep these starting values.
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
    // A repeated or unknown part leaves a label out: {0, 0, 2} finds two of three, and the old
    // order stays.
    if (ordered.size() != FItems.size())
        return;
    FItems = ordered;
    for (int i = 0; i < getCount(); ++i)
        setItemPos(i);
}

// Labels 40, 50 and 60 wide give 150 + 12 * 3 + 12 = 198.
int TLevelList::panelWidth() const
{
    return getWidth() + kLevelGap * getCount() + kLevelGap;
}

void TLevelList::relabel(const QStringList& aCaptions)
{
    for (QWidget* each : FItems) {
        auto* label = static_cast<TNameLabel*>(each);
        label->setText(aCaptions.value(label->part()));
        label->setAccessibleName(label->text());
        label->resize(label->sizeHint().width(), catalogrules::kIconSide);
    }
    // An item's place depends on the widths before it, so placing waits until all labels are
    // resized.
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

// Works in screen coordinates, because the label itself moves under the pointer and positions
// relative to it would shift along.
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
    // A label at 12 pressed at screen x 500 stands at 42 once the pointer is at 530.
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
    // Must follow the clearing of FMoving: updateLine skips the dragged item, and lineUpdated
    // would still report a drag.
    updateLine(true);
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
    // Reported by hand, since setItemPos has already moved the labels and a sort would find
    // nothing changed.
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
        // Other keys, Tab among them, go on to the label.
        return false;
    }
    default: return TOrderedItems::eventFilter(aWatched, aEvent);
    }
}

} // namespace qv
