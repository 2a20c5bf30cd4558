#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QRect>
#include <QWidget>

#include <functional>

namespace qv {

// The easing of the program's animations: quadratic, in or in-inverted (the
// mirror of "in", slowing down towards the end).
enum class TEase { Linear, In, InInverted, InOut };
QEasingCurve easingCurve(TEase aEase);

// Brings every running animation of aControl (of one identifier, or all with
// 0) to its end value; their completion callbacks run.
void finishAnimations(QWidget* aControl, int aID = 0);
bool isAnimating(const QWidget* aControl, int aID = 0);

// Moves and sizes aControl to the given bounds over aDuration ms.
void animateBounds(QWidget* aControl, bool aFinish, int aLeft, int aTop, int aWidth, int aHeight,
                   int aDuration, int aID = 0, TEase aEase = TEase::InInverted,
                   std::function<void()> aOnComplete = {});

// Fades the background colour of aControl to aColor over aDuration ms.
void animateColor(QWidget* aControl, bool aFinish, const QColor& aColor, int aDuration,
                  int aID = 0, TEase aEase = TEase::InInverted,
                  std::function<void()> aOnComplete = {});

// Animates any value from aFrom to aTo; aApply receives each step.
void animateValue(QWidget* aControl, bool aFinish, const QVariant& aFrom, const QVariant& aTo,
                  int aDuration, int aID, TEase aEase, std::function<void(const QVariant&)> aApply,
                  std::function<void()> aOnComplete = {});

// The refusal gesture: a horizontal shake of 4 px, 4 swings, 600 ms.
void shakeControl(QWidget* aControl, std::function<void()> aOnComplete = {});

inline constexpr int kShakeAmplitude = 4;
inline constexpr int kShakeSwings = 4;
inline constexpr int kShakeDuration = 600;

} // namespace qv
