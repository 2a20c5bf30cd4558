/*
 * Covers the catalogue with the lock view and uncovers it again when the right code is typed. The
 * first code of a run goes from codeChanged through unlock and firstLoad to startFlow, setNext and
 * loadTable; a later one goes from unlock straight to loadTable, because the directory is already
 * loaded. The slow steps run one after another on the shared task, and each one's end handler,
 * which updates the controls, starts the next. FState.Locked and FState.Loaded tell the stages
 * apart, while FUnlocking keeps further typing from starting a second flow.
 */
#include "catalogue/LockController.h"

#include "BuildSettings.h"
#include "catalogue/CardPresenter.h"
#include "catalogue/CatalogControls.h"
#include "catalogue/CatalogFlows.h"
#include "catalogue/CatalogHeader.h"
#include "catalogue/CatalogParts.h"
#include "catalogue/CatalogRules.h"
#include "catalogue/CatalogState.h"
#include "catalogue/CatalogTexts.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TLockView.h"
#include "catalogue/TRecordList.h"
#include "exchange/Publisher.h"
#include "files/DataFolder.h"
#include "files/ProfileRescue.h"
#include "platform/AccountIdentity.h"
#include "platform/CancelableTask.h"
#include "platform/ShellState.h"
#include "security/KeyStore.h"
#include "services/AppContext.h"
#include "services/FirstUnlock.h"
#include "shell/Animations.h"
#include "shell/IFrameHost.h"
#include "shell/Navigator.h"
#include "shell/Overlay.h"
#include "shell/ShellEvents.h"
#include "shell/SlideTime.h"
#include "shell/TFrame.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/WindowDecor.h"
#include "text/LocalizedText.h"

#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>

namespace qv {

using namespace catalogrules;

namespace {
// Used for the growing lock view and for the close button that slides with it, so the two finish
// together.
constexpr int kLockGrow = 600;
constexpr int kIntroSlide = 600;
} // namespace

// The view is made as a child of the frame, which owns it; it gets its place and its connections
// only in build().
TLockController::TLockController(const TCatalogParts& aParts, TCardPresenter& aCards)
    : QObject(aParts.Frame), FFrame(aParts.Frame), FHost(aParts.Host), FState(aParts.State),
      FHeader(*aParts.Header), FList(*aParts.List), FCards(aCards), FView(new TLockView(aParts.Frame))
{
    connect(&FHost.events(), &TShellEvents::windowStateChanged, this,
            [this]() { FView->alignLayout(FFrame->window()->isMaximized()); });
}

bool TLockController::locked() const
{
    return FState.Locked;
}

bool TLockController::loaded() const
{
    return FState.Loaded;
}

// Sets up the locked state in which the catalogue starts. It must run once: a second call would
// connect the signals again and handle each typed code twice.
void TLockController::build()
{
    FView->setGeometry(FFrame->rect());
    FView->show();
    FView->raise();
    // Raised after the view, which would otherwise cover the button.
    FHeader.lockButton()->raise();
    FHeader.searchEdit()->setReadOnly(true);
    Q_EMIT covered(true);
    connect(FView, &TLockView::codeChanged, this, &TLockController::codeChanged);
    // While the lock view shows, a typed code moves the name banner away and
    // an empty field brings it back.
    connect(FView->codeEdit(), &QLineEdit::textChanged, this, [this](const QString& aText) {
        // In the open catalogue the name banner has to stay away, so a change of the code field
        // must not bring it back then.
        if (FState.Locked)
            FHost.decor().replaceName(!aText.isEmpty());
    });
}

// A running animation owns the view's geometry and is left alone. Otherwise the view fills the
// frame while locked, or sits where the lock button is: at width 958 that is x = 814, 48 wide and
// 32 high.
void TLockController::layout()
{
    const THeaderLayout header = headerLayout(FFrame->width());
    if (!isAnimating(FView))
        FView->setGeometry(FState.Locked ? FFrame->rect()
                                         : QRect(header.LockLeft, 0, kButtonWidth, kHeaderHeight));
}

void TLockController::localize()
{
    FView->localize(FHost.onboarding());
}

void TLockController::shakeIt()
{
    FView->shake();
    shakeControl(FHeader.lockButton());
}

void TLockController::startReady(std::function<void()> aDone)
{
    FView->alignLayout(FFrame->window()->isMaximized());
    FView->showPanel(kIntroSlide, std::move(aDone));
    // The first lock of the run points at the lock button.
    FIntro = new TLockIntro(FHeader.lockButton(), FFrame);
    FIntro->play();
}

// Locks on request, but only from a visible, open catalogue with no flow running; otherwise the
// request is dropped without a sign. lockNow has no such check for a running flow.
void TLockController::lockRequested()
{
    if (!FFrame->isVisible() || FState.Locked || FHost.context().shell().UpdateInProgress || FState.busy())
        return;
    IOverlay& overlay = FHost.overlay();
    // Focus keeping is switched on only around the lock and must be switched off again afterwards.
    overlay.setKeepFocus(true);
    if (overlay.isVisible())
        overlay.doFake();
    lockNow();
    overlay.setKeepFocus(false);
}

void TLockController::lockNow()
{
    if (FState.Locked) {
        // The lock view is up: the press is refused.
        if (!isAnimating(FView))
            FView->shake();
        return;
    }
    // Only a copied credentials message is wiped, so that it does not outlast the open catalogue;
    // other clipboard contents stay.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (catalogflows::isCredentialsMessage(clipboard->text()))
        clipboard->clear();
    screenLock(false);
}

// Locks with a view that grows out of the lock button, or with one that fills the frame at once
// when aIntro is set. A second call while locked does nothing.
void TLockController::screenLock(bool aIntro)
{
    if (FState.Locked)
        return;
    // Set before the controls change, since layout(), the code field's handler and panelUp all go
    // by it.
    FState.Locked = true;
    FHost.holdWindowSize(FFrame, true);
    if (!aIntro) {
        // The dots that left come back from below into the grid.
        FHost.decor().alignLogo(true);
        FHost.decor().updateLogo(false, false);
        FHost.decor().slideCloseButton(true, kLockGrow);
    }
    FHost.decor().setImageEnabled(true);
    FHeader.searchEdit()->setReadOnly(true);
    FHeader.showFilters(false);
    FList.setNamePanelOpen(false);
    THeaderButton* lock = FHeader.lockButton();
    // The lock button's hint makes no sense while locked; loadTable sets it again.
    lock->setToolTip(QString());
    FView->hidePanel();
    FView->show();
    FView->raise();
    lock->raise();
    FView->localize(FHost.onboarding());
    FHost.decor().replaceName(!FView->codeEdit()->text().isEmpty());
    QPointer<TLockController> self(this);
    // Runs when the growth ends, by when the controller may be gone or the catalogue open again.
    // It announces the cover only once the view fills the frame.
    auto panelUp = [self, aIntro]() {
        if (!self || !self->FState.Locked)
            return;
        Q_EMIT self->covered(true);
        self->FView->showPanel(aIntro ? kIntroSlide : kSlide);
    };
    if (aIntro) {
        FView->setGeometry(FFrame->rect());
        panelUp();
        return;
    }
    // Starts from the button's own rectangle, the same one into which loadTable shrinks the view.
    FView->setGeometry(lock->geometry());
    animateBounds(FView, true, 0, 0, FFrame->width(), FFrame->height(), kLockGrow, 0, TEase::InInverted,
                  panelUp);
}

// Tests the code as it changes, with no confirming key. The checks go from the outside in: first
// the key store, then whether the settings file can be read at all, and only then the code itself.
void TLockController::codeChanged(const QString& aCode)
{
    // Ignores changes while the catalogue is open, while an unlock is under way, or while the
    // field takes no input.
    if (!FState.Locked || FUnlocking || FView->codeEdit()->isReadOnly())
        return;
    const TKeyStore keys = TKeyStore::forCurrentAccount();
    if (!keys.serviceRunning() || !keys.openProvider()) {
        // Three messages are possible: the service is off, the key file cannot be read, or a
        // restart may help. Only the first is shown as an error.
        const bool disabled = !keys.serviceRunning();
        FHost.showBanner(banner(disabled ? TBannerKind::Error : TBannerKind::Attention,
                                disabled ? keyStoreDisabledMessage()
                                : keys.keyFileState() == TKeyStore::KeyFileState::Unreadable
                                    // A restart would find the same file: it is named instead.
                                    ? keyFileUnreadableMessage(keys.keyFile())
                                    : keyStoreRestartMessage()));
        // Blocks the field's signals until the return, so that emptying it is not taken for
        // typing.
        const QSignalBlocker quiet(FView->codeEdit());
        FView->codeEdit()->clear();
        // No code can open the catalogue now: the lock goes and the program
        // may be closed.
        FHeader.slideLockAway(true);
        FHost.decor().slideCloseButton(false, kSlide);
        return;
    }
    // A wrong code stays in the field without a word. Right after onboarding
    // there is no settings file yet: the onboarding frame knows the code.
    IFirstRunFrame* onboarding = FHost.firstRunFrame();
    // Asked only before the first load. Once the directory is loaded in this run, a new code goes
    // straight to the comparison.
    if (!onboarding && !FState.Loaded) {
        // A settings file that no code can open is said at once.
        const TProfileVerdict verdict = rescueBrokenSettings(TSettingsFile::forCurrentAccount(), dataFolder(),
                                                             QDateTime::currentDateTime());
        if (verdict.Broken) {
            restartWith(TBannerKind::Error, verdict.Message);
            return;
        }
    }
    // During onboarding the frame's answer is final: a code that does not match returns here, and
    // no settings file is consulted.
    if (onboarding) {
        if (onboarding->lockCodeMatches(aCode))
            unlock(aCode);
        return;
    }
    if (catalogflows::codeMatches(TSettingsFile::forCurrentAccount(), aCode))
        unlock(aCode);
}

void TLockController::restartWith(TBannerKind aKind, const QString& aMessage)
{
    // The profile is broken: the code field takes nothing more, and the
    // message's end starts the program again.
    const QSignalBlocker quiet(FView->codeEdit());
    // Cleared under the blocker above, as otherwise the empty text would be handled as a change.
    FView->codeEdit()->clear();
    FView->setAccepting(false);
    FUnlocking = false;
    FHost.showBanner(banner(aKind, aMessage, TRestartCode::Restart, true));
}

// Input is closed before anything else, so one right code starts one unlock. Each way that fails
// without a restart must open it again.
void TLockController::unlock(const QString& aCode)
{
    FView->setAccepting(false);
    // An earlier key store failure may have slid the lock away; it is needed again as the place
    // the view shrinks into.
    if (FHeader.lockAway())
        FHeader.slideLockAway(false);
    if (!FState.Loaded) {
        firstLoad(aCode);
        return;
    }
    // The file can have vanished while the catalogue was locked, so it is looked for again before
    // the list is read.
    if (!QFile::exists(localFile(kDatabaseFile))) {
        restartWith(TBannerKind::Attention, rescueMissingDatabase(dataFolder()).Message);
        return;
    }
    FList.setQuery();
    FCards.hideOverlay();
    FView->slidePanelAway(kSlide);
    loadTable();
    // Back after the lock (idle time, a pause): today's birthdays once a day.
    FCards.showToday();
}

void TLockController::acceptAgain()
{
    // The code is asked for again.
    FUnlocking = false;
    const QSignalBlocker quiet(FView->codeEdit());
    FView->codeEdit()->clear();
    FView->setAccepting(true);
}

// Stores the settings of a first run, then joins the normal start in startFlow. Both failures, the
// operator's account and the settings file, lead back to an empty code field.
void TLockController::finishOnboarding(const QString& aCode, bool aOperator)
{
    // The operator's frame stores the operator's own account first (it says
    // why when it cannot); the code is asked for again then.
    if (IFirstRunFrame* onboarding = FHost.firstRunFrame(); onboarding && !onboarding->updateBase()) {
        acceptAgain();
        return;
    }
    const TSettingsFile file = TSettingsFile::forCurrentAccount();
    // The worker gets copies; the context's settings are replaced only after the file has been
    // saved.
    const TSettingsValues values = FHost.context().settings();
    const bool dark = FHost.darkTheme();
    FState.Task = TBackgroundTask::run(
        this,
        [file, values, aCode, aOperator, dark](const TStopFlag&) {
            return catalogflows::firstStart(file, values, aCode, aOperator, dark);
        },
        [this](catalogflows::TFirstStart aStart) {
            if (!aStart.Saved) {
                FUnlocking = false;
                FCards.hideOverlay();
                FHost.showBanner(banner(TBannerKind::Error, localizeText(catalogtexts::kSettingsNotSaved)));
                acceptAgain();
                return;
            }
            // Must come before the signal and startFlow, which builds the exchange account from
            // these settings.
            FHost.context().settings() = aStart.Values;
            Q_EMIT FHost.events().settingsLoaded();
            // The first run has done its part.
            Q_EMIT FHost.navigation().onboardingDone();
            startFlow();
        });
}

// Starts the first unlock of the run. FUnlocking stays set across the chained tasks and is cleared
// in setNext or where the chain breaks off.
void TLockController::firstLoad(const QString& aCode)
{
    FUnlocking = true;
    FCards.showOverlay(catalogtexts::kConnecting);
    Q_EMIT FHost.navigation().catalogueUnlocking();
    if (IFirstRunFrame* onboarding = FHost.firstRunFrame()) {
        finishOnboarding(aCode, onboarding->operatorRun());
        return;
    }
    // The settings' account check runs beside the directory's opening and
    // the first list; the list waits for the check as before.
    const TSettingsFile file = TSettingsFile::forCurrentAccount();
    // Passed as a pointer: the worker opens the application's own module, which must outlive the
    // task.
    TmDatamodule* module = &FHost.context().module();
    const QString folder = dataFolder();
    // Both handlers hold their own copy of this object, so what run() reads on the worker must lie
    // in data the copies share for the UI thread to adopt it.
    const TRecordListController::TReadAhead ahead = FList.readAhead();
    FState.Task = TBackgroundTask::run(
        this,
        [file, aCode, module, folder, ahead](const TStopFlag&) {
            return firstUnlock(file, aCode, *module, folder, [&ahead] { ahead.run(); });
        },
        [this, ahead](TFirstUnlock aLoad) {
            switch (aLoad.Result) {
            case TSettingsFile::ReadResult::Loaded:
                // What was read ahead counts only if the reading took place; otherwise the list is
                // left to the later query.
                if (aLoad.ReadAhead) {
                    FList.adoptReadAhead(ahead);
                    FCards.adoptBirthdays(ahead.Birthdays);
                }
                FHost.context().settings() = aLoad.Values;
                Q_EMIT FHost.events().settingsLoaded();
                // Without a website address the start is not attempted; the program is reloaded
                // instead.
                if (aLoad.Values.WebsiteAddress.isEmpty()) {
                    FHost.reloadSelf(false, true);
                    return;
                }
                startFlow();
                return;
            case TSettingsFile::ReadResult::CleanRestart:
            case TSettingsFile::ReadResult::Absent: FHost.reloadSelf(true, true); return;
            default:
                // The file changed under us: back to the code.
                FUnlocking = false;
                FCards.hideOverlay();
                // Unlike acceptAgain, this leaves the typed code in the field.
                FView->setAccepting(true);
                return;
            }
        });
}

// Signs in and opens the database on the worker, then acts on the outcome. Account and role marker
// are taken on the UI thread first, so the worker does not read the settings for them while they
// may change.
void TLockController::startFlow()
{
    TAppContext& context = FHost.context();
    const TExchangeAccount account = catalogflows::exchangeAccount(context, currentSid());
    const QString marker = context.settings().RoleMarker;
    TAppContext* shared = &context;
    FState.Task = TBackgroundTask::run(
        this,
        [shared, account, marker](const TStopFlag&) {
            TLocalDirectory local = shared->localDirectory();
            TStartResult result = catalogueStart(local, account, marker);
            // The database opens here, off the UI thread: a file that is
            // slow to read (or a replacement to finish) holds no window up.
            if (result.Outcome != TStartOutcome::DelayedExit && result.Outcome != TStartOutcome::Outdated
                && local.databaseExists())
                local.open();
            return result;
        },
        [this](TStartResult aResult) {
            TAppContext& now = FHost.context();
            switch (aResult.Outcome) {
            case TStartOutcome::Operator:
                // Set before setNext, which together with loadTable tells the operator from a user
                // by whether this secret is empty.
                now.shell().OperatorSecret = makeOperatorSecret(now.settings().WebsiteAddress);
                Q_EMIT FHost.navigation().operatorSignedIn();
                setNext();
                return;
            // Being offline is no obstacle: the local directory is opened just as for a user.
            case TStartOutcome::Offline:
            case TStartOutcome::User: setNext(); return;
            case TStartOutcome::Outdated: {
                // Empties the account data held in memory. The catalogue stays locked, and the
                // banner carries the code for closing the program.
                TSettingsValues& values = now.settings();
                values.WebsiteAddress.clear();
                values.AccountCode.clear();
                values.Password.clear();
                values.RoleMarker.clear();
                values.StoredLockCode.clear();
                FUnlocking = false;
                FHost.showBanner(banner(TBannerKind::Error, aResult.Message, TRestartCode::Close, true));
                return;
            }
            case TStartOutcome::DelayedExit: delayedExit(); return;
            }
        });
}

// Waits before reloading. FUnlocking is left set, so codes typed during the wait are ignored.
void TLockController::delayedExit()
{
    FState.Task.cancel();
    QPointer<TLockController> self(this);
    doLater(delayedExitMs(), [self]() {
        if (self)
            self->FHost.reloadSelf(true, true);
    });
}

// Opens the catalogue once the start has gone through. The order matters: the file must exist, the
// module must be open, and only then does the directory count as loaded.
void TLockController::setNext()
{
    FUnlocking = false;
    TAppContext& context = FHost.context();
    if (!QFile::exists(context.localDirectory().databasePath())) {
        FCards.hideOverlay();
        restartWith(TBannerKind::Attention, rescueMissingDatabase(dataFolder()).Message);
        return;
    }
    // The worker may have opened the database already. The module's state decides, and the result
    // of this call serves only to word the failure message.
    const TDbOpenResult opened = context.localDirectory().open();
    if (!context.module().isOpen()) {
        FCards.hideOverlay();
        FHost.showBanner(banner(TBannerKind::Error, openFailureMessage(opened)));
        FView->setAccepting(true);
        return;
    }
    // Set only after a successful open, so that after a failure the next code goes through
    // firstLoad again.
    FState.Loaded = true;
    // The search for the operator's own record is made only when there is an operator's secret;
    // for a user the flag is false.
    FState.OwnRecordMissing =
        !context.shell().OperatorSecret.isEmpty() && catalogflows::ownRecordMissing(context.module());
    FList.setQuery();
    FCards.hideOverlay();
    FView->slidePanelAway(kSlide);
    loadTable();
}

// Uncovers the list; the first load and each later unlock both end here. Locked is cleared first,
// because the end of the shrinking animation asks for it.
void TLockController::loadTable()
{
    FState.Locked = false;
    // The list reaches the left edge: the name banner makes way, and the
    // emblem's dots leave upwards.
    FHost.decor().replaceName(true);
    FHost.decor().setImageEnabled(false);
    FHost.decor().updateLogo(false, true);
    FHost.holdWindowSize(FFrame, false);
    FHeader.searchEdit()->setReadOnly(false);
    Q_EMIT covered(false);
    TRecordList* list = FList.list();
    list->show();
    THeaderButton* lock = FHeader.lockButton();
    lock->setToolTip(localizeText(catalogtexts::kLock));
    // The lock view shrinks into the lock button.
    QPointer<TLockController> self(this);
    animateBounds(FView, true, lock->x(), lock->y(), lock->width(), lock->height(), kSlide, 0,
                  TEase::InInverted, [self]() {
                      // If the catalogue was locked again while the view was shrinking, the view
                      // is in use and must not be hidden.
                      if (self && !self->FState.Locked)
                          self->FView->hide();
                  });
    if (FIntro)
        FIntro->shrink();
    // What follows happens once per run: later unlocks leave the focus and the field column as
    // they are.
    const bool first = !FShownOnce;
    FShownOnce = true;
    if (!first)
        return;
    FHeader.searchEdit()->setFocus();
    if (!FHost.context().shell().OperatorSecret.isEmpty()) {
        // Staff sheets are dropped on the list by the operator only.
        list->viewport()->setAcceptDrops(true);
        FHeader.setAttention();
    } else {
        // A user starts with the field column open, while the operator gets the marker of
        // unpublished changes instead.
        FList.setColumnOpen(true);
    }
    // Reached on the first unlock only; on later ones unlock() makes this call itself after
    // loadTable returns.
    FCards.showToday();
}

} // namespace qv
