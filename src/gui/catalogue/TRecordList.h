#pragma once

#include "catalogue/ListMetrics.h"
#include "catalogue/RecordMarkup.h"

#include <QAbstractScrollArea>

#include <functional>

namespace qv {

class TNewLabel;

// The record list (cList): a virtual list that owns no rows. It knows how
// many items there are and how high each is; at every paint it asks for the
// markup of the visible items only and draws each with one hidden markup
// label (cListLabel), so a directory of 100 000 records scrolls like one
// of 100. Scrolling is by pixels; the wheel moves one item, Ctrl with the
// wheel or the numeric pad zooms the font and Shift changes the spacing.
class TRecordList : public QAbstractScrollArea {
    Q_OBJECT
public:
    using TComposer = std::function<TRecordMarkup(int aRow, bool aSelected)>;

    explicit TRecordList(QWidget* aParent = nullptr);

    void setComposer(TComposer aComposer) { FComposer = std::move(aComposer); }

    // Items and their lines (shown fields): both recompute the item height.
    int count() const { return FCount; }
    void setCount(int aCount);
    int lines() const { return FLines; }
    void setLines(int aLines);

    // Font height in pixels (8 … 72, 16 by default) and extra spacing.
    int fontHeight() const { return FFontHeight; }
    void setFontHeight(int aPixels);
    int spacing() const { return FSpacing; }
    void setSpacing(int aSpacing);
    int itemHeight() const { return FMetrics.Height; }
    const listmetrics::TItemMetrics& metrics() const { return FMetrics; }

    int selected() const { return FSelected; }
    // The selected record as plain text, its lines joined; empty with none.
    QString selectedText() const;
    // A row's record as plain text, its lines joined; empty outside the list.
    QString rowText(int aRow) const;
    // Selects a row (-1 clears) and, with aReveal, scrolls it into view.
    void setSelected(int aRow, bool aReveal = true);
    int scrollPosition() const;
    void setScrollPosition(int aPixels);
    // The first item whose top edge is visible (or that covers the top).
    int firstVisible() const;
    // The row at a point of the viewport; -1 outside every item.
    int rowAt(const QPoint& aPoint) const;
    // The pixel offset of a row's top edge from the top of the view.
    int rowOffset(int aRow) const;

    void setColors(const TListColors& aColors);
    const TListColors& colors() const { return FColors; }
    // Before an overlay covers the list, no item should look hot.
    void setHotSuppressed(bool aSuppressed);

    // One zoom or spacing step (aDirection +1 or -1, 0 resets), keeping
    // aAnchor (a row; -1 the selected one) where it stood on the screen.
    void zoom(int aDirection, int aAnchor = -1);
    void space(int aDirection, int aAnchor = -1);

    // Paints the visible items as the view shows them (the benchmark paints
    // a viewport this way without a window system).
    void paintItems(QPainter& aPainter, const QSize& aSize);

Q_SIGNALS:
    // The first visible item was drawn with this markup (the index caption).
    void topItemDrawn(int aRow, const QString& aText);
    // The list became empty when drawn.
    void emptyDrawn();
    void selectionChanged(int aRow);
    // Double click outside every item.
    void emptyDoubleClicked();
    // The font height or spacing changed.
    void metricsChanged();

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void wheelEvent(QWheelEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;
    void focusInEvent(QFocusEvent* aEvent) override;
    void focusOutEvent(QFocusEvent* aEvent) override;

private:
    void drawFocusMark(QPainter& aPainter, const QRect& aArea) const;
    // Tells a screen reader that the focus is on the selected row.
    void announceFocusedRow();
    void remeasure(int aAnchor);
    void updateScrollBar();
    void setHot(int aRow);

    TComposer FComposer;
    TNewLabel* FLabel; // cListLabel
    TListColors FColors;
    listmetrics::TItemMetrics FMetrics;
    int FCount = 0;
    int FLines = 1;
    int FFontHeight = listmetrics::kDefaultFontHeight;
    int FSpacing = 0;
    int FSelected = -1;
    int FHot = -1;
    bool FHotSuppressed = false;
    int FWheelRest = 0;
};

} // namespace qv
