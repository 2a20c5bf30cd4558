/*
 * Turns a left press on the caption into a resize at the window's edges or a move elsewhere. The
 * window system is asked first; when it refuses a move, the press position is kept and
 * mouseMoveEvent moves the window by hand until the release.
 */
#include "shell/TCaptionView.h"

#include <QMouseEvent>
#include <QWindow>

namespace qv {

namespace {
constexpr int kEdge = 4;
} // namespace

TCaptionView::TCaptionView(QWidget* aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("tView"));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::ClickFocus); // fields park their focus here
}

Qt::Edges TCaptionView::edgesAt(const QPoint& aPosition) const
{
    const QWidget* main = window();
    // A window of fixed size or a maximised one has no edges to pull, so a press there becomes a
    // move.
    if (main->minimumSize() == main->maximumSize() || main->isMaximized())
        return {};
    const QPoint point = mapTo(main, aPosition);
    Qt::Edges edges;
    if (point.x() < kEdge)
        edges |= Qt::LeftEdge;
    // In a window 800 wide, x from 0 to 3 is the left edge and from 796 on the right one. Near a
    // bottom corner two edges are set together; the top is not tested.
    if (point.x() >= main->width() - kEdge)
        edges |= Qt::RightEdge;
    if (point.y() >= main->height() - kEdge)
        edges |= Qt::BottomEdge;
    return edges;
}

void TCaptionView::startMove(const QPoint& aGlobalPosition)
{
    QWindow* handle = window()->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    // Both starting points are kept, so each step is reckoned from the press and rounding cannot
    // add up.
    FManualMove = true;
    FWindowAtPress = window()->pos();
    FMouseAtPress = aGlobalPosition;
}

void TCaptionView::mousePressEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() != Qt::LeftButton)
        return;
    setFocus();
    const Qt::Edges edges = edgesAt(aEvent->position().toPoint());
    // When the system takes no resize, the press falls through to a move.
    if (edges && window()->windowHandle() && window()->windowHandle()->startSystemResize(edges))
        return;
    startMove(aEvent->globalPosition().toPoint());
}

void TCaptionView::mouseMoveEvent(QMouseEvent* aEvent)
{
    if (FManualMove && (aEvent->buttons() & Qt::LeftButton))
        window()->move(FWindowAtPress + aEvent->globalPosition().toPoint() - FMouseAtPress);
}

void TCaptionView::mouseReleaseEvent(QMouseEvent*)
{
    FManualMove = false;
}

void TCaptionView::mouseDoubleClickEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() != Qt::LeftButton)
        return;
    FManualMove = false;
    QWidget* main = window();
    // A window held at its size (a lock screen, the agreement) stays as it is.
    if (main->minimumSize() == main->maximumSize())
        return;
    if (main->isMaximized())
        main->showNormal();
    else
        main->showMaximized();
}

} // namespace qv
