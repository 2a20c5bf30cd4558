#pragma once

#include "shell/IFrameHost.h"

#include <QWidget>

#include <functional>

class QKeyEvent;

namespace qv {

// The base of every working frame: built by runFrame, re-texted by localize,
// and connected to its host and the shell's events. Anything else a frame
// does it says by implementing one of the small roles below.
class TFrame : public QWidget {
    Q_OBJECT
public:
    TFrame(IFrameHost& aHost, QWidget* aParent);

    // Builds and shows the frame.
    virtual void runFrame() { show(); }
    // Sets every text anew in the current language.
    virtual void localize() {}

protected:
    IFrameHost& host() const { return FHost; }

private:
    IFrameHost& FHost;
};

// A frame with a lock screen: the close rules and the idle lock ask it.
class ILockScreen {
public:
    virtual ~ILockScreen() = default;
    virtual bool lockScreenShown() const = 0;
    // A refused close: the frame shakes.
    virtual void shakeIt() = 0;
};

// A frame that sees keys before any control of the window.
class IKeyPreview {
public:
    virtual ~IKeyPreview() = default;
    // True when the key was used.
    virtual bool previewKey(QKeyEvent* aEvent) = 0;
};

// The frame that the start sequence opens with.
class IStartFrame {
public:
    virtual ~IStartFrame() = default;
    // The window's intro has ended (the name banner is in place).
    virtual void introDone() {}
    // Ready for input; aDone runs when the frame's own entrance has ended.
    virtual void startReady(std::function<void()> aDone)
    {
        if (aDone)
            aDone();
    }
};

// A panel that slides in over the view (settings, employee account).
class ISidePanel {
public:
    virtual ~ISidePanel() = default;
    virtual bool panelShown() const = 0;
    virtual void hidePanel() = 0;
    // The settings panel: banners over it go sooner and are made anew each
    // time, and it covers the window's border line.
    virtual bool settingsPanel() const { return false; }
};

// The employee account panel of the operator: the catalogue opens it on a
// record; aChanged runs after each change it stores (the catalogue then
// reloads its rows and its attention marks).
class IAccountPanel {
public:
    virtual ~IAccountPanel() = default;
    virtual void openAccount(qint64 aPin, bool aItemSelected, std::function<void()> aChanged) = 0;
    // The sign-in message of a record on the clipboard, as the panel's copy
    // button puts it there; false when it could not be made.
    virtual bool copyCredentials(qint64 aPin) = 0;
};

// The frame that holds the theme switches (the settings frame): while it
// exists its dark switch decides the dark colours, else the desktop does.
class IThemeSwitch {
public:
    virtual ~IThemeSwitch() = default;
    virtual bool darkSwitchOn() const = 0;
};

// The first-run wizard: the window makes the agreement frame beside it and
// hands it over before the wizard runs; the wizard shows the agreement and
// the notices on it.
class IAgreementOwner {
public:
    virtual ~IAgreementOwner() = default;
    virtual void takeAgreement(TFrame* aFrame) = 0;
};

// The role frame of the first run (user sign-in, operator onboarding). It
// lives until the catalogue's first load, whose lock screen asks it whether
// a typed code is the lock code chosen at the end of the first run.
class IFirstRunFrame {
public:
    virtual ~IFirstRunFrame() = default;
    virtual bool lockCodeMatches(const QString& aCode) const = 0;
    // The catalogue's first load, once the directory is in place: the
    // operator's frame stores the operator's own account and the
    // organisation in it (false, with a banner shown, when it could not); a
    // user's frame has nothing to store.
    virtual bool updateBase() { return true; }
    // The operator's onboarding (else a user's sign-in).
    virtual bool operatorRun() const { return false; }
};

} // namespace qv
