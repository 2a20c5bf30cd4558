/*
 * Paints a plain square that grows out of a button, shrinks back into it when the pointer enters,
 * and then deletes itself. It starts hidden on the button's rectangle, so play has to be called to
 * show it. It must live on the heap, since shrink ends in deleteLater.
 */
#include "catalogue/TLockIntro.h"

#include "platform/Colors.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"

#include <QPainter>

namespace qv {

namespace {
constexpr int kIntroGrow = 600;
constexpr int kGrownButtons = 3;
} // namespace

TLockIntro::TLockIntro(QWidget* aButton, QWidget* aParent) : QWidget(aParent), FButton(aButton)
{
    setObjectName(QStringLiteral("cLockIntro"));
    setFocusPolicy(Qt::NoFocus);
    // A picture, not a control: nothing for a screen reader to offer.
    setAccessibleName(QString());
    setAttribute(Qt::WA_Hover);
    setGeometry(aButton->geometry());
    hide();
}

QRect TLockIntro::grownRect() const
{
    if (!FButton)
        return geometry();
    const QRect button = FButton->geometry();
    // A 32 by 32 button gives a side of 96, or less in a smaller parent; the side never exceeds
    // the parent, which keeps the bounds below valid.
    const int side = qMin(kGrownButtons * qMax(button.width(), button.height()),
                          qMin(parentWidget()->width(), parentWidget()->height()));
    QRect grown(0, 0, side, side);
    grown.moveCenter(button.center());
    grown.moveLeft(qBound(0, grown.left(), parentWidget()->width() - side));
    grown.moveTop(qBound(0, grown.top(), parentWidget()->height() - side));
    return grown;
}

void TLockIntro::play()
{
    if (!FButton)
        return;
    setGeometry(FButton->geometry());
    show();
    // Works only among siblings, so the button must share this widget's parent.
    stackUnder(FButton);
    const QRect grown = grownRect();
    animateBounds(this, true, grown.x(), grown.y(), grown.width(), grown.height(), kIntroGrow, 0,
                  TEase::InInverted);
}

void TLockIntro::shrink()
{
    // Further pointer entries must not restart the animation.
    if (FShrinking)
        return;
    FShrinking = true;
    // With the button gone, the square shrinks to a point at its own middle.
    const QRect button = FButton ? FButton->geometry() : QRect(geometry().center(), QSize(0, 0));
    QPointer<TLockIntro> self(this);
    animateBounds(this, true, button.x(), button.y(), button.width(), button.height(), kIntroGrow, 0,
                  TEase::InInverted, [self]() {
                      if (self)
                          self->deleteLater();
                  });
}

void TLockIntro::enterEvent(QEnterEvent* aEvent)
{
    QWidget::enterEvent(aEvent);
    shrink();
}

void TLockIntro::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(palette::kAccentDeep));
}

} // namespace qv
