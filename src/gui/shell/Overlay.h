#pragma once

#include "shell/ShellTypes.h"

#include <QRect>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace qv {

// What a frame may ask of the window's overlay (the dimming that blocks the
// view under banners, side panels and long flows). The window's overlay
// class implements it; frames never see that class.
class IOverlay {
public:
    virtual ~IOverlay() = default;

    virtual bool isVisible() const = 0;
    // True while a show or hide is under way (a new one would be ignored).
    virtual bool inTransition() const = 0;
    // Dims the view, highlights one row (aRow, in the window's coordinates)
    // or hides. Ignored while a show or hide is under way.
    virtual void setVisibility(TOverlayLevel aLevel, int aDuration, bool aActivity, bool aBlocked,
                               const QRect& aRow = {}) = 0;
    // A move still under way ends at once.
    virtual void finishMoves() = 0;
    virtual void setLabel(const QString& aText, bool aCenter, bool aVisible) = 0;
    virtual void hideActivity() = 0;
    virtual bool activityRunning() const = 0;
    // While blocked, a click does not close the overlay.
    virtual void setBlocked(bool aBlocked) = 0;
    // While set, hiding leaves the focus where it is (the idle lock moves it).
    virtual void setKeepFocus(bool aKeep) = 0;
    // The control that takes the focus when the overlay closes, whatever had
    // it before (a step's field that came in under the overlay); nullptr
    // forgets it.
    virtual void setRefocus(QWidget* aControl) = 0;
    // A left click at the overlay's origin, as a user's click would be.
    virtual void doFake() = 0;
    // aDone runs (while aContext lives) when the overlay starts to go, or
    // whenever it was shown or hidden.
    virtual void onClosing(QObject* aContext, std::function<void()> aDone) = 0;
    virtual void onVisibilityChanged(QObject* aContext, std::function<void()> aDone) = 0;
};

} // namespace qv
