#pragma once

#include "shell/ShellTypes.h"

class QWidget;

namespace qv {

// What a frame may move of the window's decoration: the emblem's dots, the
// name banner along the left edge and the close button. Frames reach it
// through their host (IFrameHost::decor).
class IWindowDecor {
public:
    virtual ~IWindowDecor() = default;

    // The emblem's flight and the name banner's intro of the first start.
    virtual void playIntro() = 0;
    // The name banner along the left edge slides out (aAway) or back in; a
    // frame whose content reaches that edge moves it out of the way.
    virtual void replaceName(bool aAway) = 0;
    // The emblem's dots: into the grid, or up and out of sight (aLocked) as
    // the directory opens; back to their start below the view (aForcibly
    // also those resting in place); whether they can be dragged.
    virtual void updateLogo(bool aIntro, bool aLocked) = 0;
    virtual void alignLogo(bool aForcibly) = 0;
    virtual void setImageEnabled(bool aState) = 0;
    // Fades every dot of the emblem to aAlpha (0 … 255) over aDuration ms;
    // 0 ms sets it at once.
    virtual void setImageAlpha(int aAlpha, int aDuration) = 0;
    // A setup step's panel that the emblem's dots stay faint over, so that
    // its text can be read; the dots go faint at once. nullptr or a hidden
    // panel lets the next move bring them back in full (the frame that
    // hides its panel fades them back itself).
    virtual void setEmblemDimPanel(const QWidget* aPanel) = 0;
    // The window's close button slides out past the window's right edge,
    // where it is hidden (aAway: a lock screen keeps the program open), or
    // comes back into the top right corner, in aDuration ms.
    virtual void slideCloseButton(bool aAway, int aDuration) = 0;
    // The window's icon with a mark (or without one).
    virtual void setWindowMark(TWindowMark aMark) = 0;
};

} // namespace qv
