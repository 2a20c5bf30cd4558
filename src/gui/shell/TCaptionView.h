#pragma once

#include <QWidget>

namespace qv {

// The caption bar that fills the main window: it holds the working frames,
// drags the window when pressed on its background and sizes it at its edges.
class TCaptionView : public QWidget {
    Q_OBJECT
public:
    explicit TCaptionView(QWidget* aParent = nullptr);

    // Starts a window drag; moves the window by hand where the platform
    // cannot drag it.
    void startMove(const QPoint& aGlobalPosition);

protected:
    void mousePressEvent(QMouseEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;
    // A double click on the caption (or on a frame's bar that passes it
    // on) maximises the window or gives it its size back.
    void mouseDoubleClickEvent(QMouseEvent* aEvent) override;

private:
    Qt::Edges edgesAt(const QPoint& aPosition) const;

    bool FManualMove = false;
    QPoint FWindowAtPress, FMouseAtPress;
};

} // namespace qv
