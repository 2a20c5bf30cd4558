#pragma once

#include <QEasingCurve>
#include <QPoint>
#include <QRect>

namespace qv {

// The emblem: nine dots of 16 px that fly into a 3 × 3 grid in the middle of
// the window, leave it upwards when the directory opens, and drift back to
// their place after the user has dragged one away. This is where they go and
// how fast; the window only draws and moves them.

inline constexpr int kEmblemDotSize = 16;
inline constexpr int kEmblemDots = 9;
inline constexpr int kEmblemDriftDuration = 9000; // ms back to the place after a drag
inline constexpr int kEmblemStagger = 300;        // ms between two dots' moves

// Where dot aTag (1 to 9) waits below the view before its first flight:
// columns left, middle and right of the centre line, just under the view.
QPoint emblemStartPosition(int aTag, int aClientWidth, int aViewHeight);
// The top left of the grid, centred in the view.
QPoint emblemGridOrigin(int aClientWidth, int aViewHeight);

// What the window asks of the dots.
struct TEmblemRequest {
    int ClientWidth = 0;
    int ViewHeight = 0;
    bool Intro = false;  // the first flight into the grid
    bool Locked = false; // the directory opens: the dots leave upwards
    // A panel of a setup step the dots lie over dimly; empty when none shows.
    QRect DimPanel;
};

// How one dot moves.
struct TEmblemMove {
    QPoint Target;
    int Alpha = 255;
    int Duration = 0;  // ms
    int Delay = 0;     // ms after the previous dot's move began
    bool Show = false; // the dot becomes visible first
    QEasingCurve::Type Ease = QEasingCurve::OutQuad;
};

// The move of the aIndex-th dot visited (0 to 8): row aIndex / 3, column
// aIndex % 3 of the grid. Durations are drawn from the process random source.
TEmblemMove emblemMove(int aIndex, const TEmblemRequest& aRequest);

// A dot let go after a drag drifts back to its place in 9 s, on one of seven
// easings that all slow down towards the end. Positions are read off a clock
// in milliseconds, so the drift is the same however often it is looked at.
class TEmblemDrift {
public:
    TEmblemDrift() = default;
    // aEase: 0 to 6 (quadratic, cubic, quartic, quintic, sine, exponential,
    // circular); other values count modulo 7.
    TEmblemDrift(QPoint aFrom, QPoint aTo, qint64 aStart, int aEase);

    QPoint positionAt(qint64 aNow) const;
    bool finishedAt(qint64 aNow) const { return aNow - FStart >= kEmblemDriftDuration; }
    QPoint target() const { return FTo; }
    QEasingCurve::Type ease() const { return FEase; }

    static QEasingCurve::Type easeOf(int aIndex);

private:
    QPoint FFrom;
    QPoint FTo;
    qint64 FStart = 0;
    QEasingCurve::Type FEase = QEasingCurve::OutQuad;
};

} // namespace qv
