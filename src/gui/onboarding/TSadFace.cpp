/*
 * Paints the picture from simple shapes at fixed pixel positions, back to front so that later
 * shapes cover earlier ones, and centres the widget on its parent.
 */
#include "onboarding/TSadFace.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {
constexpr int kSide = 256;
} // namespace

TSadFace::TSadFace(QWidget* aWindow) : QWidget(aWindow)
{
    setObjectName(QStringLiteral("lViewSadFace"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kSide, kSide);
    setAccessibleName(QStringLiteral(":("));
    centre();
}

void TSadFace::centre()
{
    // Without a parent there is nothing to centre on and the widget stays where it is.
    if (QWidget* window = parentWidget())
        move((window->width() - kSide) / 2, (window->height() - kSide) / 2);
}

void TSadFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The face.
    painter.setPen(QPen(QColor(0xE0, 0x9B, 0x00), 6));
    painter.setBrush(QColor(0xFF, 0xCC, 0x33));
    // The circle spans 8 to 248; its 6 wide outline reaches 3 further, to 5 and 251, and so stays
    // inside the 256 pixels.
    painter.drawEllipse(QRectF(8, 8, 240, 240));
    // White eyes with dark pupils looking down.
    painter.setPen(Qt::NoPen);
    for (const qreal x : {84.0, 172.0}) {
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(x, 100), 24, 28);
        painter.setBrush(QColor(0x33, 0x22, 0x11));
        painter.drawEllipse(QPointF(x, 110), 11, 13);
    }
    // A downturned mouth.
    QPainterPath mouth;
    mouth.moveTo(78, 196);
    // The control point at 142 lies above both ends at 196, so the curve peaks halfway at 169.
    mouth.quadTo(128, 142, 178, 196);
    painter.setPen(QPen(QColor(0x7A, 0x3E, 0x00), 9, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mouth);
    // A blue tear under the left eye.
    QPainterPath tear;
    tear.moveTo(70, 128);
    tear.quadTo(56, 154, 62, 164);
    tear.arcTo(QRectF(56, 150, 28, 28), 200, 180);
    tear.quadTo(84, 154, 70, 128);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x37, 0x9B, 0xFF));
    painter.drawPath(tear);
}

} // namespace qv
