#pragma once

#include "services/EmblemMotion.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QTimer;
class QVariantAnimation;

namespace qv {

// One dot of the emblem: the shared white circle drawn at a constant alpha,
// so a fade repaints nothing but the dot itself. It remembers the place of
// its last move, and whether it rests in the grid after the intro.
class TEmblemDot : public QWidget {
    Q_OBJECT
public:
    TEmblemDot(QWidget* aParent, const QImage& aPicture, int aTag);

    int tag() const { return FTag; }
    int alpha() const { return FAlpha; }
    void setAlpha(int aAlpha);
    // The place of the last move (where a drag drifts back to).
    QPoint target() const { return FTarget; }
    // Rests in the grid after the intro.
    bool inPlace() const { return FInPlace; }
    void setInPlace(bool aInPlace) { FInPlace = aInPlace; }

    // Moves to aTarget and fades to aAlpha over aDuration ms; a move under
    // way stops first. aDone runs when it has arrived.
    void moveTo(QPoint aTarget, int aAlpha, int aDuration, QEasingCurve::Type aEase,
                std::function<void()> aDone = {});
    void stopMove();
    // Brings a move under way to its end at once (its completion runs).
    void finishMove();
    bool moving() const;
    // Fades alone; 0 ms sets the alpha at once.
    void fadeTo(int aAlpha, int aDuration);

Q_SIGNALS:
    void grabbed(TEmblemDot* aDot, QPoint aGlobal);
    void dragged(TEmblemDot* aDot, QPoint aGlobal);
    void released(TEmblemDot* aDot);

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;

private:
    const QImage& FPicture;
    int FTag;
    int FAlpha = 0;
    QPoint FTarget;
    bool FInPlace = false;
    bool FHeld = false;
    QPointer<QVariantAnimation> FMotion;
    QPointer<QVariantAnimation> FFade;
};

// The nine dots on the main window: their first flight, their moves to and
// from the grid, their fading, and the drag with its drift back, which runs
// on the process clock.
class TEmblem : public QObject {
    Q_OBJECT
public:
    explicit TEmblem(QWidget* aWindow);

    // The dot's picture: a filled circle of aSize in aColor (aLogo), or the
    // two bars of the paused mark; transparent around it.
    static QImage drawLogo(bool aLogo, const QColor& aColor, int aSize);

    // Makes the nine dots below the view and starts their first move. With
    // aIntro, aArrived runs once, when the first dot has reached the grid.
    void setImageLogo(bool aIntro, int aViewHeight, std::function<void()> aArrived = {});
    bool made() const { return !FDots.isEmpty(); }
    // Moves the dots to the grid (aLocked: up and out of sight).
    void updateLogo(bool aIntro, bool aLocked, int aViewHeight);
    // Sends the faded dots back to their start below the view; with
    // aForcibly also those that rest in place.
    void alignLogo(bool aForcibly, int aViewHeight);
    void setImageAlpha(int aAlpha, int aDuration);
    void setImageEnabled(bool aState);
    // A panel the dots lie over faintly (a setup step's bottom panel).
    void setDimPanel(const QRect& aPanel) { FDimPanel = aPanel; }
    const QRect& dimPanel() const { return FDimPanel; }
    // While the first run shows, the dots keep their state after the intro.
    void setOnboarding(bool aOnboarding) { FOnboarding = aOnboarding; }

    QList<TEmblemDot*> dots() const;
    // Brings every move under way to its end (a window going away, tests).
    void finishMoves();
    // Looks at the clock and moves every drifting dot; the timer calls it.
    void driftTick();
    bool drifting() const;

private:
    void logoDown(TEmblemDot* aDot, QPoint aGlobal);
    void logoMove(TEmblemDot* aDot, QPoint aGlobal);
    void logoUp(TEmblemDot* aDot);

    QWidget* FWindow;
    QImage FPicture;
    QList<QPointer<TEmblemDot>> FDots;
    QRect FDimPanel;
    bool FOnboarding = false;
    int FGeneration = 0;            // pending staggered moves of an older request are dropped
    std::function<void()> FArrived; // the intro's next step, run by the first dot in place
    QPoint FGrab;                   // where in the dot it was grabbed
    QHash<TEmblemDot*, TEmblemDrift> FDrifts;
    QTimer* FDriftTimer;
};

} // namespace qv
