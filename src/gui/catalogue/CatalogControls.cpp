/*
 * Paints the catalogue's flat picture button and its filter switch, and lets Enter work both. The
 * button's setters only store a value and ask for a repaint; paintEvent then builds the whole look
 * from those values and from the pressed, checked, hovered and focused states that Qt keeps. Other
 * keys, Space among them, go on to QAbstractButton.
 */
#include "catalogue/CatalogControls.h"

#include "shell/ColorConvert.h"

#include <QKeyEvent>
#include <QPainter>

namespace qv {

namespace {
constexpr TColor kTrackOff = palette::kMidBlue;
constexpr TColor kTrackOn = palette::kAccentDeep; // the white knob lies on it
constexpr TColor kTrackHot = palette::kFilterSwitchHover;
constexpr int kFocusRing = 2;
} // namespace

THeaderButton::THeaderButton(QWidget* aParent) : QAbstractButton(aParent)
{
    // Reached by Tab only, so a mouse click leaves the keyboard focus where it was. The filter
    // switch takes focus both ways.
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint when the pointer enters or leaves; the shade drawn from underMouse would
    // otherwise lag behind.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void THeaderButton::setPicture(const QString& aSvg)
{
    if (aSvg == FSvg)
        return;
    FSvg = aSvg;
    // The bytes are the SVG document itself, not a file name. If it does not parse, the renderer
    // is invalid and paintEvent leaves the picture out.
    FPicture.load(aSvg.toUtf8());
    update();
}

void THeaderButton::setOverlay(const QString& aSvg)
{
    if (aSvg == FOverlaySvg)
        return;
    FOverlaySvg = aSvg;
    FOverlay.load(aSvg.toUtf8());
    update();
}

void THeaderButton::setPictureShift(int aShift)
{
    FPictureShift = aShift;
    update();
}

void THeaderButton::setPictureShown(bool aShown)
{
    FPictureShown = aShown;
    update();
}

void THeaderButton::setOverlayShift(int aShift)
{
    FOverlayShift = aShift;
    update();
}

void THeaderButton::setBackColor(TColor aColor, bool aTransparent)
{
    FBack = aColor;
    FTransparent = aTransparent;
    update();
}

void THeaderButton::setPictureOpacity(int aOpacity)
{
    FOpacity = aOpacity;
    update();
}

void THeaderButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!FTransparent)
        painter.fillRect(rect(), toQColor(FBack));
    // Held or checked wins over hovered, so the two shades never add up.
    if (isDown() || isChecked())
        painter.fillRect(rect(), QColor(0, 0, 0, 40));
    else if (underMouse() || hasFocus())
        painter.fillRect(rect(), QColor(255, 255, 255, 40));
    painter.setOpacity(FOpacity / 255.0);
    if (FPictureShown && FPicture.isValid()) {
        QSizeF size = FPicture.defaultSize();
        // The largest size that fits with its proportions kept: a 24 x 24 picture in a 60 x 40
        // button becomes 40 x 40 and starts at x = 10. A shift of -40 then moves it just out of
        // sight.
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
        FPicture.render(&painter, QRectF(QPointF((width() - size.width()) / 2,
                                                 (height() - size.height()) / 2 + FPictureShift),
                                         size));
    }
    // The opacity is meant for the first picture alone; the overlay, the caption and the ring are
    // drawn at full strength.
    painter.setOpacity(1.0);
    if (!FOverlaySvg.isEmpty() && FOverlay.isValid()) {
        QSizeF size = FOverlay.defaultSize();
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
        FOverlay.render(&painter, QRectF(QPointF((width() - size.width()) / 2,
                                                 (height() - size.height()) / 2 + FOverlayShift),
                                         size));
    }
    if (!text().isEmpty()) {
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    if (hasFocus()) {
        // A ring, not only the faint light the pointer gives: Tab's place
        // shows on any ground.
        painter.setPen(QPen(toQColor(FFocus), kFocusRing));
        painter.setBrush(Qt::NoBrush);
        // The pen runs along the middle of its path, so an inset of 2 / 2 + 1 = 2 puts the ring
        // between 1 and 3 pixels from the edge, where nothing cuts it off.
        const qreal inset = kFocusRing / 2.0 + 1;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 4, 4);
    }
}

void THeaderButton::keyPressEvent(QKeyEvent* aEvent)
{
    if (aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter) {
        // Shows the button pressed for a moment and then emits clicked, as a mouse click would.
        animateClick();
        aEvent->accept();
        return;
    }
    QAbstractButton::keyPressEvent(aEvent);
}

TFilterSwitch::TFilterSwitch(QWidget* aParent) : QAbstractButton(aParent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    resize(sizeHint());
}

void TFilterSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    TColor track = isChecked() ? kTrackOn : kTrackOff;
    // Only the off track has a hot shade; an on track keeps its colour under the pointer.
    if (underMouse() && !isChecked())
        track = kTrackHot;
    const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = bounds.height() / 2;
    painter.setPen(hasFocus() ? QPen(Qt::white, 1) : Qt::NoPen);
    painter.setBrush(toQColor(track));
    painter.drawRoundedRect(bounds, radius, radius);
    // At the hinted 40 x 20 the bounds are 38 x 18 and the knob is 12 wide, with 3 pixels of track
    // around it: x is 4 when off and 39 - 3 - 12 = 24 when on.
    const qreal knob = bounds.height() - 6;
    const qreal x = isChecked() ? bounds.right() - 3 - knob : bounds.left() + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, bounds.top() + 3, knob, knob));
}

void TFilterSwitch::keyPressEvent(QKeyEvent* aEvent)
{
    if (aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter) {
        // This emits toggled but not clicked, so code that must hear Enter as well as the mouse
        // has to listen to toggled.
        toggle();
        aEvent->accept();
        return;
    }
    QAbstractButton::keyPressEvent(aEvent);
}

} // namespace qv
