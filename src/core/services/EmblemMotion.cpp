#include "services/EmblemMotion.h"

#include "security/RandomSource.h"

#include <cmath>

namespace qv {

namespace {

constexpr int kGrid = 3 * kEmblemDotSize;
// The faint alpha of a dot over a setup step's panel, so the panel stays readable.
constexpr int kDimAlpha = 25;

// Uniform in [aLow, aHigh).
int drawBetween(int aLow, int aHigh)
{
    return aLow + int(randomSource().below(uint32_t(aHigh - aLow)));
}

} // namespace

QPoint emblemStartPosition(int aTag, int aClientWidth, int aViewHeight)
{
    static constexpr int kOffsets[] = {-kGrid, -kEmblemDotSize, kEmblemDotSize};
    const int column = (qBound(1, aTag, kEmblemDots) - 1) % 3;
    return {(aClientWidth + kOffsets[column]) / 2, aViewHeight};
}

QPoint emblemGridOrigin(int aClientWidth, int aViewHeight)
{
    return {(aClientWidth - kGrid) / 2, (aViewHeight - kGrid) / 2};
}

TEmblemMove emblemMove(int aIndex, const TEmblemRequest& aRequest)
{
    const QPoint origin = emblemGridOrigin(aRequest.ClientWidth, aRequest.ViewHeight);
    const int row = aIndex / 3;
    const int column = aIndex % 3;
    TEmblemMove move;
    move.Target.setX(column * kEmblemDotSize + origin.x());
    // Leaving: each row ends an eighth of the grid's height above the view.
    move.Target.setY(aRequest.Locked ? row * kEmblemDotSize - origin.y() / 8
                                     : row * kEmblemDotSize + origin.y());
    move.Delay = aIndex == 0 || aRequest.Intro || aRequest.Locked ? 0 : kEmblemStagger;

    if (aRequest.Intro) {
        move.Alpha = 255;
        move.Duration = drawBetween(500, 2000);
        move.Ease = QEasingCurve::OutQuad;
        return move;
    }
    if (move.Target.y() < 0) {
        // Out of sight above the view: fade away, speeding up as they go.
        move.Alpha = 0;
        move.Duration = drawBetween(1000, 5000);
        move.Ease = QEasingCurve::InQuad;
        return move;
    }
    move.Show = true;
    move.Duration = drawBetween(500, 3000);
    move.Ease = QEasingCurve::OutQuad;
    const QRect square(move.Target, QSize(kEmblemDotSize, kEmblemDotSize));
    move.Alpha = !aRequest.DimPanel.isEmpty() && square.intersects(aRequest.DimPanel) ? kDimAlpha : 255;
    return move;
}

TEmblemDrift::TEmblemDrift(QPoint aFrom, QPoint aTo, qint64 aStart, int aEase)
    : FFrom(aFrom), FTo(aTo), FStart(aStart), FEase(easeOf(aEase))
{}

QEasingCurve::Type TEmblemDrift::easeOf(int aIndex)
{
    // The "in-inverted" forms: each starts fast and settles softly.
    static constexpr QEasingCurve::Type kEases[] = {
        QEasingCurve::OutQuad, QEasingCurve::OutCubic, QEasingCurve::OutQuart, QEasingCurve::OutQuint,
        QEasingCurve::OutSine, QEasingCurve::OutExpo,  QEasingCurve::OutCirc,
    };
    return kEases[((aIndex % 7) + 7) % 7];
}

QPoint TEmblemDrift::positionAt(qint64 aNow) const
{
    if (aNow <= FStart)
        return FFrom;
    if (finishedAt(aNow))
        return FTo;
    const double progress =
        QEasingCurve(FEase).valueForProgress(double(aNow - FStart) / kEmblemDriftDuration);
    const QPointF delta = QPointF(FTo - FFrom) * progress;
    return FFrom + QPoint(int(std::lround(delta.x())), int(std::lround(delta.y())));
}

} // namespace qv
