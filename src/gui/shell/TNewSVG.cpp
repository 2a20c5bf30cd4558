/*
 * Holds an SVG text and its renderer and paints the icon as large as the widget allows. The
 * setters store their value and ask for a repaint; the text is parsed only when it changes.
 */
#include "shell/TNewSVG.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace qv {

TNewSVG::TNewSVG(QWidget* aParent) : QWidget(aParent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TNewSVG::setSVGText(const QString& aText)
{
    if (aText == FText)
        return;
    FText = aText;
    FRenderer.load(aText.toUtf8());
    update();
}

void TNewSVG::setCentered(bool aCentered)
{
    FCentered = aCentered;
    update();
}

void TNewSVG::setOpacity(int aOpacity)
{
    FOpacity = std::clamp(aOpacity, 0, 255);
    update();
}

void TNewSVG::changeEvent(QEvent* aEvent)
{
    // Mouse transparency follows the enabled state in both directions, so an icon enabled again
    // takes clicks again.
    QWidget::changeEvent(aEvent);
    if (aEvent->type() == QEvent::EnabledChange)
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
}

void TNewSVG::paintEvent(QPaintEvent*)
{
    if (!FRenderer.isValid() || FOpacity == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(FOpacity / 255.0);
    QSizeF size = FRenderer.defaultSize();
    // Keeps the proportions: a 24 by 12 icon in a 48 by 48 widget becomes 48 by 24 and, centred,
    // starts at (0, 12).
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QPointF origin = FCentered ? QPointF((width() - size.width()) / 2, (height() - size.height()) / 2)
                                     : QPointF(0, 0);
    FRenderer.render(&painter, QRectF(origin, size));
}

} // namespace qv
