/*
 * Draws a scrolling list of rows without holding their data: for each visible row paintItems asks
 * FComposer for the markup and draws it through one hidden label. All rows share the height in
 * FMetrics, so positions and row numbers convert into each other by multiplying and dividing.
 * Changes of font, line count or spacing go through remeasure, which also corrects the scroll bar.
 * Mouse and keyboard both end in setSelected, which announces a change to screen readers and then
 * emits selectionChanged. FSelected and FHot are row numbers, with -1 for none.
 */
#include "catalogue/TRecordList.h"

#include "catalogue/CatalogTexts.h"
#include "catalogue/RecordListFaces.h"
#include "shell/ColorConvert.h"
#include "shell/TNewLabel.h"
#include "text/LocalizedText.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace qv {

namespace {

constexpr int kTextLeft = 12;
constexpr int kHotAlpha = 20;
constexpr int kFocusMark = 2; // pixels of the focus frame

QColor withAlpha(TColor aColor, int aAlpha)
{
    QColor color = toQColor(aColor);
    color.setAlpha(aAlpha);
    return color;
}

} // namespace

TRecordList::TRecordList(QWidget* aParent) : QAbstractScrollArea(aParent), FLabel(new TNewLabel(this))
{
    // Installed before the name is set below: setting it makes the toolkit
    // make, and keep, a face of its own.
    installRecordListFaces();
    setObjectName(QStringLiteral("cList"));
    FLabel->setObjectName(QStringLiteral("cListLabel"));
    FLabel->hide();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Lets the hot row follow the pointer with no button held down.
    viewport()->setMouseTracking(true);
    // Qt then does not clear the ground, so paintItems has to fill the whole area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(localizeText(catalogtexts::kRecordList));
    remeasure(-1);
}

QString TRecordList::selectedText() const
{
    return rowText(FSelected);
}

// Turns a row's markup into plain text for readers. After the CRs are removed, blank lines are
// skipped and the rest joined, so two lines A and B with an empty one between them become "A, B".
QString TRecordList::rowText(int aRow) const
{
    if (aRow < 0 || aRow >= FCount || !FComposer)
        return {};
    QString text = stripColorTags(FComposer(aRow, false).Text);
    // Lines end in CR LF: a reader gets them as one line, without the CR.
    text.remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>")).remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral(", "));
}

// A selection or hot row beyond the new end is dropped without selectionChanged, so a caller that
// tracks the selection has to read it again.
void TRecordList::setCount(int aCount)
{
    FCount = std::max(0, aCount);
    if (FSelected >= FCount)
        FSelected = -1;
    if (FHot >= FCount)
        FHot = -1;
    updateScrollBar();
    viewport()->update();
}

void TRecordList::setLines(int aLines)
{
    if (aLines == FLines)
        return;
    FLines = aLines;
    // -2 asks remeasure to hold no row in place; the scroll position changes only if the new range
    // cuts it off.
    remeasure(-2);
}

void TRecordList::setFontHeight(int aPixels)
{
    // Clamped before the comparison, so a request beyond a limit that is already reached does
    // nothing. Unlike zoom, this emits no metricsChanged.
    aPixels = std::clamp(aPixels, listmetrics::kMinFontHeight, listmetrics::kMaxFontHeight);
    if (aPixels == FFontHeight)
        return;
    FFontHeight = aPixels;
    remeasure(-1);
}

void TRecordList::setSpacing(int aSpacing)
{
    aSpacing = std::max(0, aSpacing);
    if (aSpacing == FSpacing)
        return;
    FSpacing = aSpacing;
    remeasure(-1);
}

// aAnchor is the row to hold still on the screen, -1 to let the function choose one, or -2 to hold
// none.
void TRecordList::remeasure(int aAnchor)
{
    QFont listFont = font();
    listFont.setPixelSize(FFontHeight);
    const QFontMetrics fontMetrics(listFont);
    const listmetrics::TItemMetrics old = FMetrics;
    FMetrics = listmetrics::itemMetrics(fontMetrics.height() + fontMetrics.leading(), FLines, FSpacing);
    FLabel->setFont(listFont);
    FLabel->resize(std::max(1, viewport()->width() - 2 * kTextLeft), FMetrics.Height);
    if (old.Height > 0 && old.Height != FMetrics.Height && aAnchor != -2) {
        // Keep the anchor item (given, else the selected one, else the first
        // visible) where it stood on the screen.
        listmetrics::TScrollAnchor anchor;
        anchor.Item = aAnchor >= 0 ? aAnchor : (FSelected >= 0 ? FSelected : firstVisible());
        anchor.Count = FCount;
        anchor.OldItemHeight = old.Height;
        anchor.NewItemHeight = FMetrics.Height;
        // Read before updateScrollBar, because a smaller range would cut the old value.
        anchor.OldScroll = scrollPosition();
        anchor.ViewportHeight = viewport()->height();
        // The new range must be in place first, or the anchored position would be clamped to the
        // old one.
        updateScrollBar();
        setScrollPosition(listmetrics::anchoredScroll(anchor));
    } else {
        updateScrollBar();
    }
    viewport()->update();
}

// The bar counts pixels, not rows: a single step is one row and a page is the viewport, but at
// least one row.
void TRecordList::updateScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    const int height = std::max(1, FMetrics.Height);
    bar->setRange(0, listmetrics::maxScroll(FCount, height, viewport()->height()));
    bar->setSingleStep(height);
    bar->setPageStep(std::max(height, viewport()->height()));
}

int TRecordList::scrollPosition() const
{
    return verticalScrollBar()->value();
}

// The scroll bar clamps the value to its range, so callers may pass positions beyond either end.
void TRecordList::setScrollPosition(int aPixels)
{
    verticalScrollBar()->setValue(aPixels);
    viewport()->update();
}

int TRecordList::firstVisible() const
{
    if (FCount == 0 || FMetrics.Height <= 0)
        return -1;
    return std::min(FCount - 1, scrollPosition() / FMetrics.Height);
}

// With rows 40 high and a scroll of 100, y = 30 gives 130 / 40 = row 3. Negative y is refused
// first, since integer division rounds towards zero and would turn -5 into row 0. Below the last
// row the result is -1.
int TRecordList::rowAt(const QPoint& aPoint) const
{
    if (FMetrics.Height <= 0 || aPoint.y() < 0)
        return -1;
    const int row = (scrollPosition() + aPoint.y()) / FMetrics.Height;
    return row < FCount ? row : -1;
}

// Negative for a row that starts above the viewport: row 2 at height 40 and scroll 100 gives -20.
int TRecordList::rowOffset(int aRow) const
{
    return aRow * FMetrics.Height - scrollPosition();
}

void TRecordList::setSelected(int aRow, bool aReveal)
{
    // With an empty list any row ends up as -1, no selection.
    if (aRow >= FCount)
        aRow = FCount - 1;
    if (aRow < -1)
        aRow = -1;
    const bool changed = aRow != FSelected;
    FSelected = aRow;
    // Scrolls only as far as needed. In a viewport 300 high at scroll 0, row 7 of height 40 ends
    // at 320, so the list moves to 20.
    if (aReveal && aRow >= 0) {
        const int top = aRow * FMetrics.Height;
        if (top < scrollPosition())
            setScrollPosition(top);
        else if (top + FMetrics.Height > scrollPosition() + viewport()->height())
            setScrollPosition(top + FMetrics.Height - viewport()->height());
    }
    viewport()->update();
    // Reached after the selection and the scroll position are set, so receivers see the final
    // state.
    if (changed) {
        QAccessibleEvent said(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&said);
        if (FSelected >= 0 && hasFocus())
            announceFocusedRow();
        Q_EMIT selectionChanged(FSelected);
    }
}

void TRecordList::setColors(const TListColors& aColors)
{
    FColors = aColors;
    viewport()->update();
}

void TRecordList::setHotSuppressed(bool aSuppressed)
{
    // The hot row is still tracked while suppressed; only its painting stops.
    FHotSuppressed = aSuppressed;
    viewport()->update();
}

void TRecordList::setHot(int aRow)
{
    if (aRow == FHot)
        return;
    FHot = aRow;
    viewport()->update();
}

// Direction 0 returns to the default height. metricsChanged goes out only if the height really
// changed, so zooming at a limit stays silent.
void TRecordList::zoom(int aDirection, int aAnchor)
{
    const int height = aDirection == 0 ? listmetrics::kDefaultFontHeight
                                       : listmetrics::zoomFontHeight(FFontHeight, aDirection);
    if (height == FFontHeight)
        return;
    FFontHeight = height;
    remeasure(aAnchor);
    Q_EMIT metricsChanged();
}

void TRecordList::space(int aDirection, int aAnchor)
{
    const int spacing = aDirection == 0 ? 0 : listmetrics::stepSpacing(FSpacing, aDirection);
    if (spacing == FSpacing)
        return;
    FSpacing = spacing;
    remeasure(aAnchor);
    Q_EMIT metricsChanged();
}

void TRecordList::paintItems(QPainter& aPainter, const QSize& aSize)
{
    aPainter.fillRect(QRect(QPoint(0, 0), aSize), toQColor(FColors.List));
    if (FCount == 0 || !FComposer) {
        if (hasFocus())
            drawFocusMark(aPainter, QRect(QPoint(0, 0), aSize));
        Q_EMIT emptyDrawn();
        return;
    }
    const int height = FMetrics.Height;
    const int scroll = scrollPosition();
    // Starts at the row cut by the top edge: scroll 100 and height 40 give row 2 at y = -20.
    int row = scroll / height;
    int y = row * height - scroll;
    const int textTop = FMetrics.Offset / 2 + FMetrics.TopMargin;
    for (; row < FCount && y < aSize.height(); ++row, y += height) {
        const bool selected = row == FSelected;
        const QRect item(0, y, aSize.width(), height);
        if (selected)
            aPainter.fillRect(item, toQColor(FColors.Selection));
        else if (row == FHot && !FHotSuppressed)
            aPainter.fillRect(item, withAlpha(FColors.Hot, kHotAlpha));
        const TRecordMarkup markup = FComposer(row, selected);
        FLabel->setText(markup.Text);
        FLabel->setTextColor(toQColor(markup.FontColor));
        FLabel->drawTo(&aPainter, QPoint(kTextLeft, y + textTop));
        // True only for the row that covers the viewport's top edge. Like emptyDrawn, the signal
        // is sent from inside the paint and on every repaint.
        if (y <= 0 && y + height > 0)
            Q_EMIT topItemDrawn(row, markup.Text);
    }
    if (hasFocus() && FSelected < 0) {
        // With the focus here and nothing selected, the row the arrow keys
        // start from is framed, so the keyboard user sees where they are.
        const int first = firstVisible();
        drawFocusMark(aPainter, QRect(0, rowOffset(first), aSize.width(), height));
    }
}

// QRect's bottom and right are the last pixels inside. An area 40 high from 0 has its bottom at
// 39, so the lower bar starts at 38 and fills 38 and 39.
void TRecordList::drawFocusMark(QPainter& aPainter, const QRect& aArea) const
{
    const QColor mark = toQColor(FColors.Focus);
    const int side = kFocusMark;
    aPainter.fillRect(aArea.left(), aArea.top(), aArea.width(), side, mark);
    aPainter.fillRect(aArea.left(), aArea.bottom() - side + 1, aArea.width(), side, mark);
    aPainter.fillRect(aArea.left(), aArea.top(), side, aArea.height(), mark);
    aPainter.fillRect(aArea.right() - side + 1, aArea.top(), side, aArea.height(), mark);
}

// Children are counted from the first visible row: with row 3 at the top, selected row 5 is child
// 2. A selected row above the top has no such number and is not announced.
void TRecordList::announceFocusedRow()
{
    const int first = firstVisible();
    if (FSelected < first)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(FSelected - first);
    QAccessible::updateAccessibility(&focus);
}

void TRecordList::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    paintItems(painter, viewport()->size());
}

void TRecordList::resizeEvent(QResizeEvent* aEvent)
{
    QAbstractScrollArea::resizeEvent(aEvent);
    // Keeps the text inset by kTextLeft on both sides at the new width.
    FLabel->resize(std::max(1, viewport()->width() - 2 * kTextLeft), FMetrics.Height);
    updateScrollBar();
}

void TRecordList::wheelEvent(QWheelEvent* aEvent)
{
    const QPoint angle = aEvent->angleDelta();
    // A held modifier can make the wheel report sideways movement, so x stands in when y is zero.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // Qt reports 120 for one wheel notch, and finer devices send less. The rest is carried over:
    // three events of 50 make one step and leave 30. Both divisions round towards zero, so turning
    // back works the same way.
    FWheelRest += delta;
    const int steps = FWheelRest / 120;
    FWheelRest %= 120;
    aEvent->accept();
    if (steps == 0)
        return;
    // Taken before anything changes size, so that zooming holds the row under the pointer; -1 lets
    // remeasure choose.
    const int under = rowAt(aEvent->position().toPoint());
    if (aEvent->modifiers() & Qt::ControlModifier) {
        zoom(steps > 0 ? 1 : -1, under);
        return;
    }
    if (aEvent->modifiers() & Qt::ShiftModifier) {
        space(steps > 0 ? 1 : -1, under);
        return;
    }
    setScrollPosition(scrollPosition() - steps * FMetrics.Height);
    // The rows have moved under a resting pointer, and no mouse move follows to correct the hot
    // row.
    setHot(rowAt(aEvent->position().toPoint()));
}

void TRecordList::keyPressEvent(QKeyEvent* aEvent)
{
    // Without this mask, keys on the number pad would match neither Ctrl nor Shift alone.
    const Qt::KeyboardModifiers mods = aEvent->modifiers() & ~Qt::KeypadModifier;
    const int key = aEvent->key();
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shift = mods == Qt::ShiftModifier;
    if (ctrl || shift) {
        // 0 already means reset, so no match needs a value of its own.
        int direction = 2; // none
        // Shift changes the key that is reported, for example 0 into a right parenthesis on a US
        // keyboard, so several keys stand for one action.
        if (key == Qt::Key_Plus || key == Qt::Key_Equal)
            direction = 1;
        else if (key == Qt::Key_Minus)
            direction = -1;
        else if (key == Qt::Key_0 || key == Qt::Key_ParenRight || key == Qt::Key_Insert)
            direction = 0;
        if (direction != 2) {
            if (ctrl)
                zoom(direction);
            else
                space(direction);
            aEvent->accept();
            return;
        }
    }
    if (mods != Qt::NoModifier || FCount == 0) {
        QAbstractScrollArea::keyPressEvent(aEvent);
        return;
    }
    // A viewport of 300 with rows 40 high pages by 7; the inner and outer limits keep the divisor
    // and the step at 1 or more.
    const int perPage = std::max(1, viewport()->height() / std::max(1, FMetrics.Height));
    int row = FSelected;
    switch (key) {
    // With nothing selected, the first arrow press selects the first visible row, the one the
    // focus frame marks, instead of stepping past it.
    case Qt::Key_Down: row = FSelected < 0 ? firstVisible() : FSelected + 1; break;
    case Qt::Key_Up: row = FSelected < 0 ? firstVisible() : FSelected - 1; break;
    case Qt::Key_PageDown: row = (FSelected < 0 ? firstVisible() : FSelected) + perPage; break;
    case Qt::Key_PageUp: row = (FSelected < 0 ? firstVisible() : FSelected) - perPage; break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = FCount - 1; break;
    default: QAbstractScrollArea::keyPressEvent(aEvent); return;
    }
    // Stops at both ends, so Up on row 0 stays there.
    setSelected(std::clamp(row, 0, FCount - 1));
    aEvent->accept();
}

void TRecordList::mousePressEvent(QMouseEvent* aEvent)
{
    setFocus(Qt::MouseFocusReason);
    // A click below the last row clears the selection. Nothing is revealed, so a row cut off at
    // the edge does not jump under the pointer.
    if (aEvent->button() == Qt::LeftButton)
        setSelected(rowAt(aEvent->position().toPoint()), false);
    QAbstractScrollArea::mousePressEvent(aEvent);
}

void TRecordList::mouseMoveEvent(QMouseEvent* aEvent)
{
    setHot(rowAt(aEvent->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(aEvent);
}

void TRecordList::mouseDoubleClickEvent(QMouseEvent* aEvent)
{
    if (rowAt(aEvent->position().toPoint()) < 0)
        Q_EMIT emptyDoubleClicked();
    QAbstractScrollArea::mouseDoubleClickEvent(aEvent);
}

void TRecordList::focusInEvent(QFocusEvent* aEvent)
{
    QAbstractScrollArea::focusInEvent(aEvent);
    // The focus frame is drawn only while the list has the focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void TRecordList::focusOutEvent(QFocusEvent* aEvent)
{
    QAbstractScrollArea::focusOutEvent(aEvent);
    viewport()->update();
}

void TRecordList::leaveEvent(QEvent* aEvent)
{
    // No move event arrives once the pointer has left, so the highlight is cleared here.
    setHot(-1);
    QAbstractScrollArea::leaveEvent(aEvent);
}

} // namespace qv
