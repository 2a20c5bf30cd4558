/*
 * Turns mouse and keyboard input into the button's signals and repaints it when its hover, press
 * or focus state changes. A left press and its release emit pressed and released, with clicked in
 * between only in meaning: it follows released when the pointer is still inside. The keyboard
 * emits clicked alone.
 */
#include "shell/TCaptionButton.h"

#include "shell/ColorConvert.h"
#include "shell/TNewSVG.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qv {

TCaptionButton::TCaptionButton(QWidget* aParent) : QWidget(aParent)
{
    FIcon = new TNewSVG(this);
    // A disabled icon takes no mouse input, so a press on it reaches the button.
    FIcon->setEnabled(false);
    setFocusPolicy(Qt::TabFocus);
}

void TCaptionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Press wins over hover and focus; a transparent button at rest paints nothing and shows what
    // lies behind it.
    if (FPressed)
        painter.fillRect(rect(), toQColor(PressedColor));
    else if (FHover || hasFocus())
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

void TCaptionButton::keyPressEvent(QKeyEvent* aEvent)
{
    const int key = aEvent->key();
    // Enter on the numeric pad comes with the keypad modifier, so that one is let through; other
    // combinations go on to the parent.
    if (aEvent->modifiers() != Qt::NoModifier && aEvent->modifiers() != Qt::KeypadModifier) {
        QWidget::keyPressEvent(aEvent);
        return;
    }
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        QWidget::keyPressEvent(aEvent);
        return;
    }
    aEvent->accept();
    Q_EMIT clicked();
}

void TCaptionButton::focusInEvent(QFocusEvent* aEvent)
{
    update();
    QWidget::focusInEvent(aEvent);
}

void TCaptionButton::focusOutEvent(QFocusEvent* aEvent)
{
    update();
    QWidget::focusOutEvent(aEvent);
}

void TCaptionButton::mouseReleaseEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() != Qt::LeftButton || !FPressed)
        return;
    FPressed = false;
    update();
    Q_EMIT released();
    // Qt sends the release here even when the pointer has left the button, so dragging off before
    // letting go cancels the click.
    if (rect().contains(aEvent->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace qv
