#pragma once

#include "shell/FrameKind.h"
#include "shell/ShellTypes.h"

#include <QtGlobal>

class QObject;
class QWidget;

namespace qv {

class TAppContext;
class TEscapeStack;
class TFrame;
class TShellEvents;
class TfShutter;

// What a frame may ask of the window that hosts it. Frames receive it in
// their constructor and never look for the window themselves.
class IFrameHost {
public:
    virtual ~IFrameHost() = default;

    // Geometry and constraints.
    // The caption view that working frames fill.
    virtual QWidget* view() const = 0;
    // 1 while the window has a border line at its top, else 0.
    virtual int topPadding() const = 0;
    // The height that frames lay themselves out in.
    virtual int viewHeight() const = 0;
    // While any holder holds it, the window keeps its size (a lock screen,
    // the agreement). A holder that is destroyed lets go.
    virtual void holdWindowSize(const QObject* aHolder, bool aHold) = 0;

    // Busy state: the wait cursor over the window; the end of it also takes
    // the progress off the window's launcher.
    virtual void setBusy(bool aBusy) = 0;
    // A long flow's progress (0 to 100) on the window's launcher, where the
    // desktop shows it.
    virtual void setProgress(int aPercent) = 0;
    // Seconds since the user's last input (the idle lock and the birthday
    // notice ask it).
    virtual qint64 idleSeconds() const = 0;

    // The overlay and the banner.
    virtual TfShutter& overlay() const = 0;
    virtual void showBanner(const TBannerOptions& aOptions) = 0;
    // True while the desktop (or the settings frame's switch) asks for dark colours.
    virtual bool darkTheme() const = 0;

    // Navigation: another frame, made hidden on first use; freeing one; the
    // end or a restart of the program.
    virtual TFrame* openFrame(TFrameKind aKind) = 0;
    virtual TFrame* findFrame(TFrameKind aKind) const = 0;
    virtual void closeFrame(TFrameKind aKind) = 0;
    virtual void reloadSelf(bool aClean, bool aReload) = 0;
    // The user asked to remove the local profile: a clean shutdown that also
    // removes the backups and the machine key.
    virtual void removeProfile(bool aReload) = 0;
    // The emblem's flight and the name banner's intro of the first start.
    virtual void playIntro() = 0;
    // The name banner along the left edge slides out (aAway) or back in; a
    // frame whose content reaches that edge moves it out of the way.
    virtual void replaceName(bool aAway) = 0;
    // The emblem's dots: into the grid, or up and out of sight (aLocked) as
    // the directory opens; back to their start below the view (aForcibly
    // also those resting in place); whether they can be dragged.
    virtual void updateLogo(bool /*aIntro*/, bool /*aLocked*/) {}
    virtual void alignLogo(bool /*aForcibly*/) {}
    virtual void setImageEnabled(bool /*aState*/) {}
    // Fades every dot of the emblem to aAlpha (0 … 255) over aDuration ms;
    // 0 ms sets it at once.
    virtual void setImageAlpha(int /*aAlpha*/, int /*aDuration*/) {}
    // A setup step's panel that the emblem's dots stay faint over, so that
    // its text can be read; the dots go faint at once. nullptr or a hidden
    // panel lets the next move bring them back in full (the frame that
    // hides its panel fades them back itself).
    virtual void setEmblemDimPanel(const QWidget* /*aPanel*/) {}
    // The window's close button slides out past the window's right edge,
    // where it is hidden (aAway: a lock screen keeps the program open), or
    // comes back into the top right corner, in aDuration ms.
    virtual void slideCloseButton(bool /*aAway*/, int /*aDuration*/) {}

    // What the window tells every frame, and the Escape entries.
    virtual TShellEvents& events() const = 0;
    virtual TEscapeStack& escapes() = 0;
    // The program's process-wide objects.
    virtual TAppContext& context() const = 0;
};

} // namespace qv
