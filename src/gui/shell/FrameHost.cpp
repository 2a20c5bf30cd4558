/*
 * Keeps one slot for each frame kind and drives the start from the decision to the first frame
 * shown. decide opens the maintenance frame or the wizard, or leaves the catalogue to be made once
 * a background install is done. windowShown then prepares the chrome by what decide left behind,
 * so decide has to run first. loadCaption starts the wizard or the catalogue, and a key store
 * problem found on the way is told only after the catalogue's start. Callbacks handed to the
 * chrome, the timer or a frame hold a QPointer to the host, as they may run after it is gone.
 */
#include "shell/FrameHost.h"

#include "files/DataFolder.h"
#include "files/ProfileRescue.h"
#include "platform/CancelableTask.h"
#include "platform/Colors.h"
#include "security/KeyStore.h"
#include "services/Installation.h"
#include "shell/ColorConvert.h"
#include "shell/FrameRegistry.h"
#include "shell/IFrameHost.h"
#include "shell/TCaptionView.h"
#include "shell/TEmblem.h"
#include "shell/TFrame.h"
#include "shell/WindowChrome.h"

namespace qv {

namespace {
constexpr int kIntroSlide = 600;
constexpr int kCaptionDelay = 300;
} // namespace

TFrameHost::TFrameHost(QWidget* aWindow, TWindowChrome& aChrome, IFrameHost& aHost)
    : QObject(aWindow), FWindow(aWindow), FChrome(aChrome), FHost(aHost)
{}

TFrame* TFrameHost::open(TFrameKind aKind)
{
    // Opening twice gives the same frame, so callers can use open to get or make one. A slot whose
    // frame was destroyed elsewhere reads as null, and the frame is made anew.
    if (TFrame* existing = frame(aKind))
        return existing;
    const bool overView = liesOverView(aKind);
    TFrame* created = makeFrame(aKind, FHost, overView ? FWindow : static_cast<QWidget*>(FChrome.view()));
    FFrames[size_t(aKind)] = created;
    if (!overView)
        created->setGeometry(FChrome.view()->rect());
    return created;
}

void TFrameHost::free(TFrameKind aKind)
{
    QPointer<TFrame>& slot = FFrames[size_t(aKind)];
    TFrame* freed = slot;
    // Cleared before the frame is hidden and deleted, so code that runs during either finds the
    // slot empty.
    slot = nullptr;
    if (!freed)
        return;
    freed->hide();
    freed->setParent(nullptr);
    delete freed;
}

QList<TFrame*> TFrameHost::frames() const
{
    QList<TFrame*> alive;
    for (const QPointer<TFrame>& slot : FFrames)
        if (slot)
            alive.append(slot.data());
    return alive;
}

void TFrameHost::fitToView()
{
    // Frames parented to the window itself keep the geometry they have.
    for (TFrame* each : frames())
        if (each->parentWidget() == FChrome.view())
            each->setGeometry(FChrome.view()->rect());
}

void TFrameHost::decide(const QStringList& aArguments, bool aShiftHeld)
{
    // Tested before the data folder is looked at, so maintenance opens even when that folder
    // cannot be read.
    if (isMaintenanceStart(aArguments, aShiftHeld)) {
        FStart = TStartFrame::Maintenance;
        TFrame* handling = open(TFrameKind::Handling);
        handling->show();
        handling->runFrame();
        return;
    }
    // A data folder that cannot be read is not an empty one: it is said, and
    // nothing in it is touched.
    FFolderProblem = dataFolderProblem(dataFolder());
    // The wizard is opened here but not run: loadCaption sees the stored problem, shows it as a
    // banner and returns before the wizard's runFrame.
    if (!FFolderProblem.isEmpty()) {
        FStart = TStartFrame::Wizard;
        open(TFrameKind::Wizard);
        return;
    }
    // What a killed run left half-written goes before anything reads the folder.
    removeStrayTemporaries(dataFolder());
    FStart = decideStartFromFiles(false);
    if (FStart == TStartFrame::Catalogue) {
        startCatalog();
    } else {
        removeStartLeftovers();
        open(TFrameKind::Wizard);
    }
}

TFrame* TFrameHost::startFrame() const
{
    switch (FStart) {
    case TStartFrame::Maintenance: return frame(TFrameKind::Handling);
    case TStartFrame::Catalogue: return frame(TFrameKind::Catalog);
    case TStartFrame::Wizard: break;
    }
    // Once the first run has freed the wizard, the catalogue stands in for it; the result is
    // nullptr when neither lives.
    return frame(TFrameKind::Wizard) ? frame(TFrameKind::Wizard) : frame(TFrameKind::Catalog);
}

bool TFrameHost::onboarding() const
{
    return frame(TFrameKind::Wizard) != nullptr;
}

bool TFrameHost::catalogueShown() const
{
    return frame(TFrameKind::Catalog) != nullptr;
}

bool TFrameHost::catalogueOpened() const
{
    // FOpened is not reset when the catalogue goes, so the frame itself must be alive too.
    return catalogueShown() && FOpened;
}

void TFrameHost::openSettings()
{
    open(TFrameKind::Regulator);
    FOpened = true;
}

bool TFrameHost::settingsInSight() const
{
    const TFrame* settings = frame(TFrameKind::Regulator);
    return !settings || settings->isVisible();
}

IAccountPanel* TFrameHost::accountPanel()
{
    // The cast gives nullptr when the frame made for this kind does not implement the panel.
    return dynamic_cast<IAccountPanel*>(open(TFrameKind::Employee));
}

IFirstRunFrame* TFrameHost::firstRunFrame() const
{
    for (const TFrameKind kind : {TFrameKind::User, TFrameKind::Operator})
        if (auto* role = dynamic_cast<IFirstRunFrame*>(frame(kind)))
            return role;
    return nullptr;
}

bool TFrameHost::maximizable() const
{
    return catalogueShown();
}

ILockScreen* TFrameHost::lockScreen() const
{
    return dynamic_cast<ILockScreen*>(frame(TFrameKind::Catalog));
}

void TFrameHost::freeOnboarding()
{
    // Frees one role frame at most, the operator's before the user's. The wizard goes last, and
    // free does nothing on an empty slot.
    if (frame(TFrameKind::Operator))
        free(TFrameKind::Operator);
    else if (frame(TFrameKind::User))
        free(TFrameKind::User);
    free(TFrameKind::Wizard);
}

void TFrameHost::startCatalog()
{
    // The silent install runs off the UI thread; the catalogue is made when
    // it is done, unless the window went first.
    FStartTask = TBackgroundTask::run(
        this, [](const TStopFlag&) { runSilentInstall(); }, [this]() { createCatalog(); });
}

void TFrameHost::createCatalog()
{
    TFrame* catalog = open(TFrameKind::Catalog);
    catalog->runFrame();
    loadCaption();
}

void TFrameHost::windowShown()
{
    // The wizard's caption waits 300 ms after the window's first show.
    if (onboarding()) {
        QPointer<TFrameHost> self(this);
        doLater(kCaptionDelay, [self]() {
            if (self)
                self->loadCaption();
        });
        return;
    }
    FChrome.setImageName();
    if (maintenance()) {
        loadIntro();
        QPointer<TFrameHost> self(this);
        FChrome.showCloseButton(kIntroSlide, [self]() {
            if (!self)
                return;
            // The window's icon says that this is maintenance mode.
            self->FChrome.setWindowMark(TWindowMark::Maintenance);
            if (auto* start = dynamic_cast<IStartFrame*>(self->frame(TFrameKind::Handling)))
                start->introDone();
        });
        return;
    }
    // Loaded on a catalogue start only; on the other starts FMachineKey stays Ready. The result is
    // kept here and told by tellMachineKey once the catalogue is ready.
    FMachineKey = ensureMachineKey(&FMachineKeyDetail);
    FChrome.setViewColor(toQColor(palette::kDarkBlue));
    FChrome.setImageLogo();
}

void TFrameHost::loadCaption()
{
    if (onboarding() && !FFolderProblem.isEmpty()) {
        FHost.showBanner(banner(TBannerKind::Error, FFolderProblem, TRestartCode::Close, true));
        Q_EMIT captionLoaded();
        return;
    }
    if (onboarding()) {
        // The agreement is made and handed over before runFrame, so the wizard already has it when
        // it runs.
        TFrame* agreement = open(TFrameKind::License);
        if (TFrame* wizard = frame(TFrameKind::Wizard)) {
            if (auto* owner = dynamic_cast<IAgreementOwner*>(wizard))
                owner->takeAgreement(agreement);
            wizard->runFrame();
        }
        Q_EMIT captionLoaded();
        return;
    }
    TFrame* catalog = frame(TFrameKind::Catalog);
    // The wizard may have been freed while the caption's timer ran; with no catalogue either there
    // is nothing to start.
    if (!catalog)
        return;
    loadIntro();
    QPointer<TFrameHost> self(this);
    // Run by the catalogue when its start is through, or at once when it is no IStartFrame. The
    // captionLoaded signal below does not wait for it.
    auto done = [self]() {
        if (!self)
            return;
        self->FChrome.setViewColor(toQColor(palette::kAccentDeep));
        self->FChrome.raiseCloseButton();
        self->FChrome.slideCloseIcon(0);
        self->tellMachineKey();
    };
    if (auto* start = dynamic_cast<IStartFrame*>(catalog))
        start->startReady(done);
    else
        done();
    Q_EMIT captionLoaded();
}

void TFrameHost::tellMachineKey()
{
    // Without the key no lock code can be checked or kept: a store that
    // cannot be used at all ends the program when the message goes, one
    // whose key could not be loaded asks for a restart.
    TBannerOptions options;
    // Holds for each message below. Replaced sets no restart code, so the option keeps its
    // default.
    options.Blocked = true;
    switch (FMachineKey) {
    case TMachineKey::Ready: return;
    case TMachineKey::StoreDisabled:
        options.Kind = TBannerKind::Error;
        options.Restart = TRestartCode::Close;
        options.Text = keyStoreDisabledMessage();
        break;
    case TMachineKey::RestartNeeded:
        options.Kind = TBannerKind::Attention;
        options.Restart = TRestartCode::Restart;
        options.Text = keyStoreRestartMessage();
        break;
    case TMachineKey::Replaced:
        options.Kind = TBannerKind::Attention;
        options.Text = keyFileDamagedMessage(FMachineKeyDetail);
        break;
    case TMachineKey::Unreadable:
        // A restart would find the same file: the program closes instead.
        options.Kind = TBannerKind::Error;
        options.Restart = TRestartCode::Close;
        options.Text = keyFileUnreadableMessage(FMachineKeyDetail);
        break;
    }
    FHost.showBanner(options);
}

void TFrameHost::loadIntro()
{
    QPointer<TFrameHost> self(this);
    // The wizard is looked up again in the callback, as it may have been freed during the intro.
    // On a maintenance start this callback does nothing, and windowShown tells the frame through
    // the close button's callback instead.
    FChrome.loadIntro(onboarding(), [self]() {
        if (!self || !self->onboarding())
            return;
        if (auto* start = dynamic_cast<IStartFrame*>(self->frame(TFrameKind::Wizard)))
            start->introDone();
    });
}

void TFrameHost::playIntro()
{
    // The emblem is told whether this is a first run before it starts to play.
    FChrome.emblem()->setOnboarding(onboarding());
    QPointer<TFrameHost> self(this);
    FChrome.playEmblem([self]() {
        if (self)
            self->loadIntro();
    });
}

} // namespace qv
