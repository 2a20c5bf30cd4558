#pragma once

#include "shell/FrameKind.h"
#include "shell/IFrameHost.h"
#include "shell/ShellEvents.h"
#include "shell/TLauncherEntry.h"
#include "shell/TfMessage.h"
#include "shell/TfShutter.h"
#include "shell/WindowDecor.h"
#include "text/LocaleState.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace qv {

class ILockScreen;
class TBannerSlot;
class TAppContext;
class TDesktopIdle;
class TFrame;
class TFrameHost;
class TInputPolicy;
class TNavigator;
class TSessionEnd;
class TInstanceGuard;
class TWindowChrome;

// The main window: a host of frames. It holds the frame slots and the start
// sequence (TFrameHost), the chrome around them (TWindowChrome) and what
// frames move of it (TChromeDecor), the message banner (TBannerSlot), the way
// it listens to its user (TInputPolicy) and the end of the session
// (TSessionEnd), and keeps the size and Escape rules. Frames reach it only
// through IFrameHost and the shell's events.
class TfQuorvista : public QWidget, public IFrameHost, public IBannerHost {
    Q_OBJECT
public:
    // aArguments: the command line without the program name (and without
    // developer options); aShiftHeld: Shift was down at start.
    TfQuorvista(const QStringList& aArguments, bool aShiftHeld);
    TfQuorvista(const QStringList& aArguments, bool aShiftHeld, TAppContext& aContext);
    ~TfQuorvista() override;

    // The running instance's guard, released before a restart.
    void setInstanceGuard(TInstanceGuard* aGuard) { FGuard = aGuard; }

    // Frames: one of a kind (made hidden on first use), freeing one.
    TFrame* frame(TFrameKind aKind) const;
    TFrame* openFrame(TFrameKind aKind);
    TFrame* findFrame(TFrameKind aKind) const { return frame(aKind); }
    void closeFrame(TFrameKind aKind);
    ILockScreen* lockScreen() const;
    bool onboarding() const override;
    bool maintenance() const;
    QString sessionTag() const { return FSessionTag; }
    TfMessage* banner() const;

    // IFrameHost.
    QWidget* view() const override;
    int topPadding() const override;
    int viewHeight() const override;
    void holdWindowSize(const QObject* aHolder, bool aHold) override;
    void setBusy(bool aBusy) override;
    void setProgress(int aPercent) override;
    // The window's launcher on the desktop (its progress).
    const TLauncherEntry& launcherEntry() const { return *FLauncher; }
    TfShutter& overlay() const override { return *FShutter; }
    void showBanner(const TBannerOptions& aOptions) override;
    bool darkTheme() const override;
    TNavigationEvents& navigation() override;
    bool settingsInSight() const override;
    IAccountPanel* accountPanel() override;
    IFirstRunFrame* firstRunFrame() const override;
    void reloadSelf(bool aClean, bool aReload) override;
    void removeProfile(bool aReload) override;
    IWindowDecor& decor() override { return *FDecor; }
    TWindowChrome& chrome() const { return *FChrome; }
    TShellEvents& events() const override { return *FEvents; }
    TEscapeStack& escapes() override { return FEscapes; }
    TAppContext& context() const override { return FContext; }

    // IBannerHost.
    bool sidePanelShown() const override;
    bool briefBanners() const override;
    void freeBanner() override;
    void closeProgram() override { close(); }

    void bringToForeground();

    // Texts: the desktop's language or formats changed.
    void localeChanged();
    void localeChanged(const TLocaleState& aNow);

    // Size, idle and power.
    void updateConstraints();
    bool sizeFrozen() const;
    qint64 idleSeconds() const override;
    // The idle check that runs every second.
    void checkIdle();
    void prepareForSleep(bool aStart);

    // The keys the window sees before any control; true when the key was used.
    bool formKeyDown(QKeyEvent* aEvent);

Q_SIGNALS:
    // The start sequence has shown its first frame.
    void captionLoaded();

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void moveEvent(QMoveEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;
    bool focusNextPrevChild(bool aNext) override;
    void paintEvent(QPaintEvent* aEvent) override;

private:
    void formCreate(const QStringList& aArguments, bool aShiftHeld);
    void formDestroy();
    void activeControl(QWidget* aNow);
    void freezeFrame(bool aState);
    bool borderLineShown() const;
    void updateInk();
    bool escapeKey();

    TAppContext& FContext;
    TShellEvents* FEvents;
    TEscapeStack FEscapes;
    TWindowChrome* FChrome = nullptr;
    TFrameHost* FHost = nullptr;
    TNavigator* FNavigator = nullptr;
    TInputPolicy* FInput = nullptr;
    std::unique_ptr<IWindowDecor> FDecor;
    std::unique_ptr<TSessionEnd> FEnd;
    TfShutter* FShutter = nullptr;
    std::unique_ptr<TBannerSlot> FBanner;
    TInstanceGuard* FGuard = nullptr;
    QList<QPointer<const QObject>> FSizeHolders;
    bool FShown = false;
    bool FBusyCursor = false;
    std::unique_ptr<TLauncherEntry> FLauncher;
    // The desktop's idle sources, unless the context brings its own.
    std::unique_ptr<TDesktopIdle> FDesktopIdle;
    QString FSessionTag;
    TLocaleState FLocale;
    QPointer<QWidget> FWctrl;
};

} // namespace qv
