/*
 * Runs timed changes of a widget's geometry, background or any other value. animateValue() does
 * the work, and the other effects pass it a start, an end and a function that applies each step.
 * Each animation is a child of the widget it changes, so the widget's children serve as the
 * register of what is running, and no separate list is kept. An identifier stored on the animation
 * lets callers finish or query one kind alone.
 */
#include "shell/Animations.h"

#include "shell/ColorConvert.h"

#include <QPointer>
#include <QVariantAnimation>

#include <cmath>

namespace qv {

namespace {

const char* const kIdProperty = "qvAnimationId";

// Only direct children count, so animations of nested widgets are left out. Stopped ones are
// skipped because they remain children until their deferred deletion. An aID of 0 matches any
// identifier.
QList<QVariantAnimation*> runningAnimations(const QWidget* aControl, int aID)
{
    QList<QVariantAnimation*> result;
    for (QVariantAnimation* animation :
         aControl->findChildren<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (animation->state() != QAbstractAnimation::Running)
            continue;
        if (aID == 0 || animation->property(kIdProperty).toInt() == aID)
            result.append(animation);
    }
    return result;
}

} // namespace

QEasingCurve easingCurve(TEase aEase)
{
    switch (aEase) {
    case TEase::Linear: return QEasingCurve(QEasingCurve::Linear);
    case TEase::In: return QEasingCurve(QEasingCurve::InQuad);
    case TEase::InInverted: return QEasingCurve(QEasingCurve::OutQuad);
    case TEase::InOut: return QEasingCurve(QEasingCurve::InOutQuad);
    }
    return QEasingCurve(QEasingCurve::Linear);
}

// The list is taken before the first callback runs, so an animation started by a completion
// callback is not finished as well.
void finishAnimations(QWidget* aControl, int aID)
{
    if (!aControl)
        return;
    for (QVariantAnimation* animation : runningAnimations(aControl, aID))
        animation->setCurrentTime(animation->totalDuration()); // stops and emits finished
}

bool isAnimating(const QWidget* aControl, int aID)
{
    return aControl && !runningAnimations(aControl, aID).isEmpty();
}

// aFinish ends the widget's running animations of any identifier, not just aID. With a duration of
// 0 or less, the end value and aOnComplete are applied before this returns, so callers must be
// ready for that. aApply must not be empty, while aOnComplete may be.
void animateValue(QWidget* aControl, bool aFinish, const QVariant& aFrom, const QVariant& aTo,
                  int aDuration, int aID, TEase aEase, std::function<void(const QVariant&)> aApply,
                  std::function<void()> aOnComplete)
{
    if (!aControl)
        return;
    if (aFinish)
        finishAnimations(aControl);
    if (aDuration <= 0) {
        aApply(aTo);
        if (aOnComplete)
            aOnComplete();
        return;
    }
    auto* animation = new QVariantAnimation(aControl);
    animation->setProperty(kIdProperty, aID);
    animation->setStartValue(aFrom);
    animation->setEndValue(aTo);
    animation->setDuration(aDuration);
    animation->setEasingCurve(easingCurve(aEase));
    // With aControl as the context, neither callback runs once the widget is destroyed.
    QObject::connect(animation, &QVariantAnimation::valueChanged, aControl,
                     [apply = std::move(aApply)](const QVariant& aValue) { apply(aValue); });
    QObject::connect(animation, &QAbstractAnimation::finished, aControl,
                     [done = std::move(aOnComplete)]() {
                         if (done)
                             done();
                     });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void animateBounds(QWidget* aControl, bool aFinish, int aLeft, int aTop, int aWidth, int aHeight,
                   int aDuration, int aID, TEase aEase, std::function<void()> aOnComplete)
{
    if (!aControl)
        return;
    // Finishing comes before geometry() is read, so the move starts from where the earlier one was
    // to end. A slide to top 0 caught at -40 is first put at 0, and the new one starts there. That
    // is why false is passed on below.
    if (aFinish)
        finishAnimations(aControl);
    QPointer<QWidget> control(aControl);
    animateValue(aControl, false, aControl->geometry(), QRect(aLeft, aTop, aWidth, aHeight),
                 aDuration, aID, aEase,
                 [control](const QVariant& aValue) {
                     if (control)
                         control->setGeometry(aValue.toRect());
                 },
                 std::move(aOnComplete));
}

void animateColor(QWidget* aControl, bool aFinish, const QColor& aColor, int aDuration, int aID,
                  TEase aEase, std::function<void()> aOnComplete)
{
    if (!aControl)
        return;
    // As with the bounds, the old fade must reach its end colour before the start colour is read.
    if (aFinish)
        finishAnimations(aControl);
    QPointer<QWidget> control(aControl);
    animateValue(aControl, false, backgroundOf(aControl), aColor, aDuration, aID, aEase,
                 [control](const QVariant& aValue) {
                     if (control)
                         setBackground(control, aValue.value<QColor>());
                 },
                 std::move(aOnComplete));
}

void shakeControl(QWidget* aControl, std::function<void()> aOnComplete)
{
    if (!aControl)
        return;
    // The resting position must be read after earlier animations end. Otherwise a second shake
    // begun at an offset of 3 would take that as its origin and leave the widget 3 px off.
    finishAnimations(aControl);
    QPointer<QWidget> control(aControl);
    const QPoint origin = aControl->pos();
    animateValue(aControl, false, 0.0, 1.0, kShakeDuration, 0, TEase::Linear,
                 [control, origin](const QVariant& aValue) {
                     if (!control)
                         return;
                     // One swing is a full sine wave lasting 600 / 4 = 150 ms. At 1/16 of the way
                     // the phase is a quarter turn and the offset 4 px; at the end the sine is
                     // back at zero, so the widget rests at its origin.
                     const double phase = aValue.toDouble() * kShakeSwings * 2 * M_PI;
                     const int offset = int(std::lround(kShakeAmplitude * std::sin(phase)));
                     control->move(origin.x() + offset, origin.y());
                 },
                 std::move(aOnComplete));
}

} // namespace qv
