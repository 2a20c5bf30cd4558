/*
 * Animates the emblem's dots, which are child widgets of the window. setImageLogo makes them once,
 * and updateLogo asks emblemMove for each dot's target, alpha and timing, then starts the moves,
 * some after a delay. The user can drag an enabled dot: its signals lead to logoDown, logoMove and
 * logoUp, and on release a drift, stepped by one shared timer, heads for the dot's last target.
 * FGeneration lets a newer layout cancel delayed starts of an older one, and FArrived carries the
 * step that follows the intro.
 */
#include "shell/TEmblem.h"

#include "platform/Clock.h"
#include "security/RandomSource.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace qv {

namespace {

constexpr int kDriftFrame = 16; // ms between two looks at the clock while a dot drifts

} // namespace

TEmblemDot::TEmblemDot(QWidget* aParent, const QImage& aPicture, int aTag)
    : QWidget(aParent), FPicture(aPicture), FTag(aTag)
{
    setObjectName(QStringLiteral("logo%1").arg(aTag));
    setAccessibleName(QStringLiteral("Quorvista emblem"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(kEmblemDotSize, kEmblemDotSize);
    // A dot starts out of the mouse's reach until the end of an intro or setImageEnabled enables
    // it.
    setEnabled(false);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void TEmblemDot::setAlpha(int aAlpha)
{
    aAlpha = qBound(0, aAlpha, 255);
    if (aAlpha == FAlpha)
        return;
    FAlpha = aAlpha;
    update();
}

void TEmblemDot::paintEvent(QPaintEvent*)
{
    if (FAlpha == 0)
        return;
    QPainter painter(this);
    painter.setOpacity(FAlpha / 255.0);
    painter.drawImage(rect(), FPicture);
}

void TEmblemDot::changeEvent(QEvent* aEvent)
{
    QWidget::changeEvent(aEvent);
    // A disabled dot lets clicks through to what lies beneath.
    if (aEvent->type() == QEvent::EnabledChange)
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
}

void TEmblemDot::mousePressEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(aEvent);
    FHeld = true;
    // Screen positions are sent because the dot moves under the pointer, which would shift
    // positions measured inside it.
    Q_EMIT grabbed(this, aEvent->globalPosition().toPoint());
}

void TEmblemDot::mouseMoveEvent(QMouseEvent* aEvent)
{
    if (FHeld)
        Q_EMIT dragged(this, aEvent->globalPosition().toPoint());
}

void TEmblemDot::mouseReleaseEvent(QMouseEvent* aEvent)
{
    if (!FHeld || aEvent->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(aEvent);
    FHeld = false;
    Q_EMIT released(this);
}

void TEmblemDot::stopMove()
{
    // An animation stopped before its end does not emit finished, so the dot stays where it is and
    // the aDone of moveTo is not called.
    for (QPointer<QVariantAnimation>* each : {&FMotion, &FFade}) {
        if (QVariantAnimation* animation = each->data()) {
            animation->stop(); // deletes itself
            *each = nullptr;
        }
    }
}

void TEmblemDot::finishMove()
{
    // Jumping to the end applies the last value and emits finished, so aDone runs from here. The
    // fade goes first because the motion sets the alpha too, and its value has to be the one that
    // stays.
    if (QVariantAnimation* fade = FFade.data())
        fade->setCurrentTime(fade->duration());
    if (QVariantAnimation* motion = FMotion.data())
        motion->setCurrentTime(motion->duration());
}

bool TEmblemDot::moving() const
{
    // A fade alone does not count as moving.
    return FMotion && FMotion->state() == QAbstractAnimation::Running;
}

void TEmblemDot::moveTo(QPoint aTarget, int aAlpha, int aDuration, QEasingCurve::Type aEase,
                        std::function<void()> aDone)
{
    // Stopping comes before the place and alpha are read, so the new move begins where the old one
    // broke off. The target is stored at once, because a dot grabbed on its way drifts there when
    // let go.
    stopMove();
    FTarget = aTarget;
    const QPoint from = pos();
    const int fromAlpha = FAlpha;
    // One eased progress drives both the place and the alpha.
    auto* motion = new QVariantAnimation(this);
    motion->setStartValue(0.0);
    motion->setEndValue(1.0);
    motion->setDuration(qMax(1, aDuration));
    motion->setEasingCurve(aEase);
    connect(motion, &QVariantAnimation::valueChanged, this,
            [this, from, aTarget, fromAlpha, aAlpha](const QVariant& aValue) {
                // At progress 0.5 a dot going from x 100 to 300 with alpha 0 to 255 stands at 200
                // with alpha 127.
                const double progress = aValue.toDouble();
                const QPointF at = QPointF(from) + QPointF(aTarget - from) * progress;
                move(at.toPoint());
                setAlpha(fromAlpha + int((aAlpha - fromAlpha) * progress));
            });
    connect(motion, &QVariantAnimation::finished, this, [this, aTarget, aAlpha, aDone]() {
        // The exact end values are set before aDone, which may read them: the intro's step in
        // updateLogo tests the alpha.
        move(aTarget);
        setAlpha(aAlpha);
        if (aDone)
            aDone();
    });
    FMotion = motion;
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

void TEmblemDot::fadeTo(int aAlpha, int aDuration)
{
    // Only an older fade is stopped; a move under way goes on and sets the alpha at its own steps.
    if (FFade)
        FFade->stop();
    if (aDuration <= 0) {
        setAlpha(aAlpha);
        return;
    }
    auto* fade = new QVariantAnimation(this);
    fade->setStartValue(FAlpha);
    fade->setEndValue(qBound(0, aAlpha, 255));
    fade->setDuration(qMax(1, aDuration));
    fade->setEasingCurve(QEasingCurve::OutQuad);
    connect(fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& aValue) { setAlpha(aValue.toInt()); });
    FFade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

TEmblem::TEmblem(QWidget* aWindow) : QObject(aWindow), FWindow(aWindow), FDriftTimer(new QTimer(this))
{
    FDriftTimer->setInterval(kDriftFrame);
    connect(FDriftTimer, &QTimer::timeout, this, &TEmblem::driftTick);
}

QImage TEmblem::drawLogo(bool aLogo, const QColor& aColor, int aSize)
{
    QImage image(aSize, aSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(aColor);
    if (aLogo) {
        painter.drawEllipse(QRectF(0, 0, aSize, aSize));
    } else {
        // The paused mark: two bars of 6 px, 4 px apart (on 16 px).
        const double unit = aSize / 16.0;
        // At 32 px the unit is 2: the bars cover 0 to 12 and 20 to 32, with 8 px between them.
        painter.drawRect(QRectF(0, 0, 6 * unit, aSize));
        painter.drawRect(QRectF(10 * unit, 0, 6 * unit, aSize));
    }
    return image;
}

QList<TEmblemDot*> TEmblem::dots() const
{
    // The window owns the dots and may destroy them first, so those already gone are left out.
    QList<TEmblemDot*> alive;
    for (const QPointer<TEmblemDot>& dot : FDots)
        if (dot)
            alive.append(dot.data());
    return alive;
}

void TEmblem::finishMoves()
{
    for (TEmblemDot* dot : dots())
        dot->finishMove();
}

void TEmblem::setImageLogo(bool aIntro, int aViewHeight, std::function<void()> aArrived)
{
    if (FPicture.isNull())
        FPicture = drawLogo(true, Qt::white, kEmblemDotSize);
    if (FDots.isEmpty()) {
        for (int tag = 1; tag <= kEmblemDots; ++tag) {
            auto* dot = new TEmblemDot(FWindow, FPicture, tag);
            dot->move(emblemStartPosition(tag, FWindow->width(), aViewHeight));
            dot->show();
            dot->raise();
            connect(dot, &TEmblemDot::grabbed, this, &TEmblem::logoDown);
            connect(dot, &TEmblemDot::dragged, this, &TEmblem::logoMove);
            connect(dot, &TEmblemDot::released, this, &TEmblem::logoUp);
            FDots.append(dot);
        }
    }
    // This has to be set before updateLogo, which without an intro takes the step at once and
    // queues it.
    FArrived = std::move(aArrived);
    updateLogo(aIntro, false, aViewHeight);
}

void TEmblem::updateLogo(bool aIntro, bool aLocked, int aViewHeight)
{
    // An intro cut short by another move still hands on to its next step.
    if (!aIntro && FArrived) {
        const std::function<void()> arrived = std::move(FArrived);
        // A moved-from std::function has no guaranteed state, so it is cleared by hand to keep the
        // step from running twice.
        FArrived = nullptr;
        QTimer::singleShot(0, this, arrived);
    }
    // A newer request drops the staggered moves of an older one.
    const int generation = ++FGeneration;
    TEmblemRequest request;
    request.ClientWidth = FWindow->width();
    request.ViewHeight = aViewHeight;
    request.Intro = aIntro;
    request.Locked = aLocked;
    request.DimPanel = FDimPanel;
    int delay = 0;
    const QList<TEmblemDot*> all = dots();
    for (int index = 0; index < all.size(); ++index) {
        const TEmblemMove move = emblemMove(index, request);
        // Delays add up from dot to dot: 0, 50 and 50 start the dots at 0, 50 and 100 ms.
        delay += move.Delay;
        QPointer<TEmblemDot> dot(all.at(index));
        auto start = [this, dot, move, aIntro, aLocked, generation, index]() {
            if (!dot || generation != FGeneration)
                return;
            // The first dot's start ends the old moves and drifts of all dots, so the old layout
            // runs on until the new one really begins.
            if (index == 0) {
                for (TEmblemDot* each : dots())
                    each->stopMove();
                FDrifts.clear();
            }
            if (aIntro) {
                dot->moveTo(move.Target, move.Alpha, move.Duration, move.Ease, [this, dot, aLocked]() {
                    if (!dot)
                        return;
                    // Outside onboarding, a dot that ends the intro with alpha 0 is disabled and
                    // hidden, the others can be grabbed.
                    if (!FOnboarding) {
                        dot->setEnabled(dot->alpha() != 0);
                        dot->setVisible(dot->isEnabled());
                    }
                    dot->setInPlace(!aLocked);
                    // The first dot to arrive hands on; later ones find FArrived empty. It is
                    // cleared before the call because the step may set a new one.
                    if (FArrived) {
                        const std::function<void()> arrived = std::move(FArrived);
                        FArrived = nullptr;
                        arrived();
                    }
                });
                return;
            }
            // Without a setup panel to dim over, only the dots in sight move.
            if (FDimPanel.isEmpty() && !dot->isVisible())
                return;
            if (move.Show)
                dot->show();
            dot->moveTo(move.Target, move.Alpha, move.Duration, move.Ease);
        };
        if (delay == 0)
            start();
        else
            QTimer::singleShot(delay, this, start);
    }
}

void TEmblem::alignLogo(bool aForcibly, int aViewHeight)
{
    for (TEmblemDot* dot : dots()) {
        // Only fully transparent dots are put back to their start for the current window size, so
        // no jump is seen. Those marked as in place stay unless aForcibly clears the mark.
        if (dot->alpha() != 0)
            continue;
        if (aForcibly)
            dot->setInPlace(false);
        if (dot->inPlace())
            continue;
        dot->stopMove();
        FDrifts.remove(dot);
        dot->move(emblemStartPosition(dot->tag(), FWindow->width(), aViewHeight));
        dot->setAlpha(0);
    }
}

void TEmblem::setImageAlpha(int aAlpha, int aDuration)
{
    for (TEmblemDot* dot : dots())
        dot->fadeTo(aAlpha, aDuration);
}

void TEmblem::setImageEnabled(bool aState)
{
    // The change reaches changeEvent, which also switches whether the dot lets clicks through.
    for (TEmblemDot* dot : dots())
        dot->setEnabled(aState);
}

void TEmblem::logoDown(TEmblemDot* aDot, QPoint aGlobal)
{
    // Animation and drift must end first, or they would pull the dot from under the pointer.
    aDot->stopMove();
    FDrifts.remove(aDot);
    // The grip inside the dot: a press at 510, 310 on a dot whose corner is at 500, 300 gives 10,
    // 10, which logoMove takes off again.
    FGrab = aGlobal - aDot->mapToGlobal(QPoint(0, 0));
}

void TEmblem::logoMove(TEmblemDot* aDot, QPoint aGlobal)
{
    aDot->move(FWindow->mapFromGlobal(aGlobal - FGrab));
}

void TEmblem::logoUp(TEmblemDot* aDot)
{
    const int ease = int(randomSource().below(7));
    // The start time comes from the same steady clock that driftTick reads, so changes of the
    // system time do not disturb the drift.
    FDrifts.insert(aDot, TEmblemDrift(aDot->pos(), aDot->target(), clock().steadyMilliseconds(), ease));
    if (!FDriftTimer->isActive())
        FDriftTimer->start();
}

void TEmblem::driftTick()
{
    const qint64 now = clock().steadyMilliseconds();
    for (auto it = FDrifts.begin(); it != FDrifts.end();) {
        TEmblemDot* dot = it.key();
        // The dot is moved before the end is tested, so the last position is applied too.
        dot->move(it->positionAt(now));
        if (it->finishedAt(now))
            it = FDrifts.erase(it);
        else
            ++it;
    }
    // This also stops the timer after updateLogo has cleared the drifts, at the next tick.
    if (FDrifts.isEmpty())
        FDriftTimer->stop();
}

bool TEmblem::drifting() const
{
    return !FDrifts.isEmpty();
}

} // namespace qv
