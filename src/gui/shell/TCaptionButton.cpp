#include "shell/TCaptionButton.h"

#include "shell/ColorConvert.h"
#include "shell/TNewSVG.h"

#include <QMouseEvent>
#include <QPainter>

namespace qv {

TCaptionButton::TCaptionButton(QWidget* aParent) : QWidget(aParent)
{
    FIcon = new TNewSVG(this);
    FIcon->setEnabled(false);
}

void TCaptionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (FPressed)
        painter.fillRect(rect(), toQColor(PressedColor));
    else if (FHover)
        painter.fillRect(rect(), toQColor(HoverColor));
    else if (!NoneTransparent)
        painter.fillRect(rect(), toQColor(NoneColor));
}

void TCaptionButton::enterEvent(QEnterEvent*)
{
    FHover = true;
    update();
}

void TCaptionButton::leaveEvent(QEvent*)
{
    FHover = false;
    update();
}

void TCaptionButton::mousePressEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() != Qt::LeftButton)
        return;
    FPressed = true;
    update();
    Q_EMIT pressed();
}

void TCaptionButton::mouseReleaseEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() != Qt::LeftButton || !FPressed)
        return;
    FPressed = false;
    update();
    Q_EMIT released();
    if (rect().contains(aEvent->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace qv
