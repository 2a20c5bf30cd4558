#pragma once

#include "platform/Colors.h"

#include <QWidget>

namespace qv {

class TNewSVG;

// A flat button of the caption bar with its own colour for rest, hover and
// press, and an SVG icon that the owner places. Tab reaches it; Space or
// Enter clicks it, and while it has the focus it looks hovered.
class TCaptionButton : public QWidget {
    Q_OBJECT
public:
    explicit TCaptionButton(QWidget* aParent = nullptr);

    TColor NoneColor = 0;
    TColor HoverColor = 0;
    TColor PressedColor = 0;
    bool NoneTransparent = false;

    TNewSVG* icon() const { return FIcon; }

Q_SIGNALS:
    void clicked();
    void pressed();
    void released();

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void enterEvent(QEnterEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;
    void focusInEvent(QFocusEvent* aEvent) override;
    void focusOutEvent(QFocusEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;

private:
    TNewSVG* FIcon;
    bool FHover = false;
    bool FPressed = false;
};

} // namespace qv
