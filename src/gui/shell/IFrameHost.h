#pragma once

#include "shell/ShellTypes.h"

#include <QtGlobal>

class QObject;
class QWidget;

namespace qv {

class IAccountPanel;
class IWindowDecor;
class IFirstRunFrame;
class IOverlay;
class TAppContext;
class TEscapeStack;
class TNavigationEvents;
class TShellEvents;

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
    virtual IOverlay& overlay() const = 0;
    virtual void showBanner(const TBannerOptions& aOptions) = 0;
    // True while the desktop (or the settings frame's switch) asks for dark colours.
    virtual bool darkTheme() const = 0;

    // Navigation: frames say what happened through these events and the
    // window decides what opens and closes; the end or a restart of the program.
    virtual TNavigationEvents& navigation() = 0;
    virtual void reloadSelf(bool aClean, bool aReload) = 0;
    // The user asked to remove the local profile: a clean shutdown that also
    // removes the backups and the machine key.
    virtual void removeProfile(bool aReload) = 0;
    // True while the first run's wizard lives.
    virtual bool onboarding() const = 0;
    // True while the settings frame is in sight, or before the catalogue's
    // first unlock made it.
    virtual bool settingsInSight() const = 0;
    // The operator's account panel, made on first use (nullptr without one).
    virtual IAccountPanel* accountPanel() = 0;
    // The first run's role frame, until the catalogue's first load frees it.
    virtual IFirstRunFrame* firstRunFrame() const = 0;
    // The window's emblem, name banner and close button.
    virtual IWindowDecor& decor() = 0;

    // What the window tells every frame, and the Escape entries.
    virtual TShellEvents& events() const = 0;
    virtual TEscapeStack& escapes() = 0;
    // The program's process-wide objects.
    virtual TAppContext& context() const = 0;
};

} // namespace qv
