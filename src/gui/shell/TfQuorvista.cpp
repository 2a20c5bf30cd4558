/*
 * Builds the main window and passes its events to the helpers that do the work. Construction runs
 * through formCreate, which makes the helpers in the order they depend on one another and hands
 * the start arguments to the frame host last. Key presses come from the input policy to
 * formKeyDown, where Escape is settled from a snapshot of the window's state. sizeFrozen gathers
 * the reasons to pin the window's size and updateConstraints applies them, so it has to run again
 * after a change to one of those reasons. Theme, language, sleep and window changes go out through
 * the shared FEvents object, and formDestroy announces the end there before the session is
 * finished.
 */
#include "shell/TfQuorvista.h"

#include "database/Datamodule.h"
#include "database/LocaleSort.h"
#include "files/DataFolder.h"
#include "files/LanguageFile.h"
#include "files/SettingsFile.h"
#include "files/StartDecision.h"
#include "platform/CancelableTask.h"
#include "platform/KeyRules.h"
#include "platform/ShellState.h"
#include "security/RandomSource.h"
#include "services/AppContext.h"
#include "shell/BannerSlot.h"
#include "shell/ChromeDecor.h"
#include "shell/DesktopIdle.h"
#include "shell/DesktopLocale.h"
#include "shell/FrameHost.h"
#include "shell/InputPolicy.h"
#include "shell/Navigator.h"
#include "shell/ReaderRoles.h"
#include "shell/SessionEnd.h"
#include "shell/ShellTexts.h"
#include "shell/TCaptionView.h"
#include "shell/TFrame.h"
#include "shell/TUEdit.h"
#include "shell/TabStops.h"
#include "shell/TfShutter.h"
#include "shell/Theme.h"
#include "shell/WindowChrome.h"
#include "text/LocalizedText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace qv {

namespace {

// The window's design size; it cannot be made smaller.
constexpr int kClientWidth = 958;
constexpr int kClientHeight = 639;
// Compared with a strict "greater than": at 45 idle seconds nothing happens, at 46 the lock is
// requested.
constexpr int kIdleLockSeconds = 45;

} // namespace

TfQuorvista::TfQuorvista(const QStringList& aArguments, bool aShiftHeld)
    : TfQuorvista(aArguments, aShiftHeld, TAppContext::process())
{}

// FEvents is made in the initializer list because formCreate builds the overlay, whose constructor
// already connects to events().
TfQuorvista::TfQuorvista(const QStringList& aArguments, bool aShiftHeld, TAppContext& aContext)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), FContext(aContext),
      FEvents(new TShellEvents(this))
{
    setObjectName(QStringLiteral("fQuorvista"));
    installReaderRoles();
    QFont windowFont(QStringLiteral("Segoe UI"));
    windowFont.setPixelSize(15);
    setFont(windowFont);
    resize(kClientWidth, kClientHeight);
    formCreate(aArguments, aShiftHeld);
}

TfQuorvista::~TfQuorvista()
{
    // Runs while the members are still alive: the unique_ptr helpers go after this body, and the
    // child widgets they refer to go later still, in the base class.
    formDestroy();
}

void TfQuorvista::formCreate(const QStringList& aArguments, bool aShiftHeld)
{
    setMinimumSize(kClientWidth, kClientHeight);
    // The state that localeChanged compares with to tell a real change from a repeated notice.
    FLocale = getLocaleState();
    // Comes before the first localizeText below, so that the maintenance caption is already in the
    // right language.
    setCurrentLanguage(loadLanguage());

    FChrome = new TWindowChrome(this);
    connect(FChrome, &TWindowChrome::closeClicked, this, &QWidget::close);
    connect(FChrome, &TWindowChrome::closeButtonHeld, this, &TfQuorvista::freezeFrame);

    FLauncher = std::make_unique<TLauncherEntry>();
    FShutter = new TfShutter(this, *this);
    // A visible overlay is one of sizeFrozen's reasons, so the limits are worked out again when it
    // comes or goes.
    connect(FShutter, &TfShutter::visibilityChanged, this, &TfQuorvista::updateConstraints);
    FBanner = std::make_unique<TBannerSlot>(*this, *this, *FShutter);
    // The overlay emits closing before its fade starts, so the banner can leave alongside it and
    // not after it.
    connect(FShutter, &TfShutter::closing, this, [this]() { FBanner->overlayClosing(); });

    // Keys reach the window's rules before any control; every input restarts
    // the idle count.
    ISessionIdle* session = FContext.sessionIdle();
    // Idle sources brought by the context win. Otherwise the desktop's are made here and kept in
    // FDesktopIdle, since session is a plain pointer that owns nothing.
    if (!session) {
        FDesktopIdle = TDesktopIdle::ofDesktop();
        session = FDesktopIdle.get();
    }
    FInput = new TInputPolicy(
        this, [this](QKeyEvent* aEvent) { return formKeyDown(aEvent); }, session);
    connect(FInput, &TInputPolicy::idleTick, this, &TfQuorvista::checkIdle);
    connect(FInput, &TInputPolicy::prepareForSleep, this, &TfQuorvista::prepareForSleep);

    // The desktop's regional format, followed while the program runs.
    new TDesktopLocale(this);

    FWctrl = nullptr;
    // Focus is followed on the application, so changes in other windows arrive here too;
    // activeControl sorts them out.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* aNow) { activeControl(aNow); });
    TUEdit::setFocusParking(FChrome->view());
    // The desktop's signal is passed on as the shell's own, so listeners need to know FEvents
    // alone.
    connect(&TSystemTheme::instance(), &TSystemTheme::changed, FEvents, &TShellEvents::themeChanged);
    connect(FEvents, &TShellEvents::themeChanged, this, [this]() {
        applyControlColors(darkTheme());
        updateInk();
        update();
        FBanner->themeChanged();
    });
    // A language chosen in the program (not the desktop's) re-texts the banner too.
    connect(FEvents, &TShellEvents::languageChanged, this, [this]() {
        FChrome->localize();
        // The normal title is a fixed name; the maintenance caption is a localized text and must
        // be set again.
        if (FHost->maintenance())
            setWindowTitle(localizeText(shelltexts::kMaintenanceCaption));
        FBanner->languageChanged();
    });

    // Made after the chrome, overlay and banner slot. The lambdas above use FHost too, but they
    // run later, when it is set.
    FHost = new TFrameHost(this, *FChrome, *this);
    FDecor = std::make_unique<TChromeDecor>(*this, *FChrome, [this]() { FHost->playIntro(); });
    FEnd = std::make_unique<TSessionEnd>(FContext, *FHost, *FChrome, *FShutter);
    FNavigator = new TNavigator(*FHost, this);
    connect(FHost, &TFrameHost::captionLoaded, this, &TfQuorvista::captionLoaded);
    if (isMaintenanceStart(aArguments, aShiftHeld)) {
        setWindowTitle(localizeText(shelltexts::kMaintenanceCaption));
    } else {
        setWindowTitle(QStringLiteral("Quorvista"));
        // The number is written as eight hex digits, padded with zeros and in capitals: 255 gives
        // $000000FF. In maintenance mode the tag stays empty.
        FSessionTag =
            QStringLiteral("$%1").arg(randomSource().below(16777215), 8, 16, QLatin1Char('0')).toUpper();
    }
    // Comes after the helpers are made, because frames reach the overlay, decor, navigation and
    // banner through this window.
    FHost->decide(aArguments, aShiftHeld);
    // Follows decide, since a frame made there may bring a theme switch, and darkTheme asks that
    // before the desktop.
    applyControlColors(darkTheme());
    updateInk();
}

TFrame* TfQuorvista::frame(TFrameKind aKind) const
{
    return FHost->frame(aKind);
}

ILockScreen* TfQuorvista::lockScreen() const
{
    return FHost->lockScreen();
}

bool TfQuorvista::onboarding() const
{
    return FHost->onboarding();
}

bool TfQuorvista::maintenance() const
{
    return FHost->maintenance();
}

QWidget* TfQuorvista::view() const
{
    return FChrome->view();
}

int TfQuorvista::topPadding() const
{
    return FChrome->topPadding();
}

int TfQuorvista::viewHeight() const
{
    return FChrome->viewHeight();
}

TFrame* TfQuorvista::openFrame(TFrameKind aKind)
{
    return FHost->open(aKind);
}

void TfQuorvista::closeFrame(TFrameKind aKind)
{
    FHost->free(aKind);
}

TNavigationEvents& TfQuorvista::navigation()
{
    return FNavigator->events();
}

bool TfQuorvista::settingsInSight() const
{
    return FHost->settingsInSight();
}

IAccountPanel* TfQuorvista::accountPanel()
{
    return FHost->accountPanel();
}

IFirstRunFrame* TfQuorvista::firstRunFrame() const
{
    return FHost->firstRunFrame();
}

// Drops the holder's earlier entry and those of deleted holders before adding, so one object
// counts once: holding twice and releasing once lets go. A null holder adds nothing.
void TfQuorvista::holdWindowSize(const QObject* aHolder, bool aHold)
{
    FSizeHolders.removeIf(
        [aHolder](const QPointer<const QObject>& aEach) { return !aEach || aEach == aHolder; });
    if (aHold && aHolder)
        FSizeHolders.append(aHolder);
    updateConstraints();
}

TfMessage* TfQuorvista::banner() const
{
    return FBanner->banner();
}

void TfQuorvista::freeBanner()
{
    FBanner->free();
}

void TfQuorvista::showBanner(const TBannerOptions& aOptions)
{
    FBanner->show(aOptions);
}

void TfQuorvista::updateInk()
{
    // Maintenance mode's frame is white in the light theme and lies under
    // the close button and the name banner; every other frame keeps the
    // blue window behind them.
    FChrome->setDarkInk(FHost->maintenance() && !darkTheme());
}

// The first theme switch found among the frames decides, even against the desktop; without one the
// desktop's setting holds.
bool TfQuorvista::darkTheme() const
{
    const QList<IThemeSwitch*> switches = FHost->withRole<IThemeSwitch>();
    if (!switches.isEmpty())
        return switches.first()->darkSwitchOn();
    return getTheme(TThemeQuery::DesktopDark);
}

bool TfQuorvista::sidePanelShown() const
{
    for (ISidePanel* panel : FHost->withRole<ISidePanel>())
        if (panel->panelShown())
            return true;
    return false;
}

// Narrower than sidePanelShown: the panel must be shown and also be a settings panel.
bool TfQuorvista::briefBanners() const
{
    for (ISidePanel* panel : FHost->withRole<ISidePanel>())
        if (panel->settingsPanel() && panel->panelShown())
            return true;
    return false;
}

// The restart is prepared first because close() runs closeEvent straight away, and that asks FEnd
// whether the window may go.
void TfQuorvista::reloadSelf(bool aClean, bool aReload)
{
    FEnd->prepareRestart(aClean, aReload);
    close();
}

void TfQuorvista::removeProfile(bool aReload)
{
    reloadSelf(true, aReload);
    FContext.shell().ShutdownMode = TShutdownMode::RemoveProfile;
}

// Tells the frames that closing is under way (true) or called off (false). While the overlay's
// activity runs neither is sent.
void TfQuorvista::freezeFrame(bool aState)
{
    if (FShutter->activityRunning())
        return;
    Q_EMIT FEvents->closeButtonHeld(aState);
}

void TfQuorvista::setBusy(bool aBusy)
{
    // Busy or done, a flow's last progress no longer holds.
    FLauncher->setProgress(std::nullopt);
    // Qt keeps override cursors on a stack. Taking ours off before adding one keeps at most one
    // there, so setBusy(true) twice is undone by a single setBusy(false), and a lone
    // setBusy(false) pops no cursor set elsewhere.
    if (FBusyCursor) {
        QApplication::restoreOverrideCursor();
        FBusyCursor = false;
    }
    if (aBusy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FBusyCursor = true;
    }
    if (FShutter->isVisible())
        FShutter->cursorChanged();
}

void TfQuorvista::setProgress(int aPercent)
{
    FLauncher->setProgress(aPercent);
}

void TfQuorvista::bringToForeground()
{
    // show() alone would leave a minimized window minimized.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// Focus that goes to nothing or to another window leaves FWctrl as it was, so Escape still knows
// the last control used here.
void TfQuorvista::activeControl(QWidget* aNow)
{
    if (aNow && aNow->window() == this)
        FWctrl = aNow;
}

void TfQuorvista::localeChanged()
{
    localeChanged(getLocaleState());
}

// Compares the whole state, so a change of formats alone also gets through. The language follows
// the desktop as long as no language file exists; with one, the user's choice stays and the banner
// is just shown again.
void TfQuorvista::localeChanged(const TLocaleState& aNow)
{
    if (aNow == FLocale)
        return;
    if (!QFile::exists(localFile(kLanguageFile))) {
        // A desktop language the program does not have falls back to English.
        setCurrentLanguage(isLanguageCode(aNow.LanguageCode) ? aNow.LanguageCode : QStringLiteral("en"));
        if (FHost->maintenance())
            setWindowTitle(localizeText(shelltexts::kMaintenanceCaption));
        Q_EMIT FEvents->languageChanged(); // the banner follows it
    } else {
        FBanner->languageChanged();
    }
    // The sort order follows the regional format; the one connection is
    // left alone while a flow works with it.
    TDbConnection& connection = FContext.module().connection();
    if (connection.sortLocale() != userSortLocale() && !FContext.shell().UpdateInProgress)
        connection.setSortLocale(userSortLocale());
    // The date and time formats may have changed even when the language did not.
    Q_EMIT FEvents->formatsChanged();
    FLocale = aNow;
}

// The order matters. Maintenance freezes the size even when minimized; otherwise a minimized
// window is free whatever the overlay or the holders say; after that a visible overlay or one
// living holder is enough.
bool TfQuorvista::sizeFrozen() const
{
    const bool minimized = FContext.shell().Minimized;
    if (FHost->maintenance())
        return true;
    if (minimized)
        return false;
    if (FShutter && FShutter->isVisible())
        return true;
    for (const QPointer<const QObject>& holder : FSizeHolders)
        if (holder)
            return true;
    return false;
}

void TfQuorvista::updateConstraints()
{
    if (sizeFrozen()) {
        // A maximized window is left alone, as its present size would otherwise become the fixed
        // one.
        if (!isMaximized())
            setFixedSize(size());
    } else {
        // setFixedSize set both limits, so both must be undone. A window pinned at 1200 by 800
        // gets back its 958 by 639 minimum and no upper limit.
        setMinimumSize(kClientWidth, kClientHeight);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

qint64 TfQuorvista::idleSeconds() const
{
    return FInput->idleSeconds();
}

// The request is repeated at every check while the user stays idle, so its listeners must bear
// hearing it again.
void TfQuorvista::checkIdle()
{
    if (FHost->onboarding() || FHost->maintenance())
        return;
    if (idleSeconds() > kIdleLockSeconds)
        Q_EMIT FEvents->lockRequested();
}

void TfQuorvista::prepareForSleep(bool aStart)
{
    if (aStart) {
        // Done in the first run and in maintenance too, unlike the lock request below.
        clearCredentialsClipboard();
        if (!FHost->onboarding() && !FHost->maintenance())
            Q_EMIT FEvents->lockRequested();
    } else if (ILockScreen* lock = FHost->lockScreen(); lock && lock->lockScreenShown()) {
        // Back from sleep the dots are laid out anew over the lock view.
        FDecor->updateLogo(false, false);
    }
    Q_EMIT FEvents->prepareForSleep(aStart);
}

// Returning true ends the key's way here. The first frame that takes it wins, even for Escape;
// other keys go on to the control.
bool TfQuorvista::formKeyDown(QKeyEvent* aEvent)
{
    // Frames that see keys first (the catalogue's Ctrl keys).
    for (IKeyPreview* preview : FHost->withRole<IKeyPreview>())
        if (preview->previewKey(aEvent))
            return true;
    if (aEvent->key() != Qt::Key_Escape)
        return false;
    return escapeKey();
}

bool TfQuorvista::escapeKey()
{
    // Uses the remembered control and not the present focus, which may be on the overlay or
    // nowhere.
    auto* edit = qobject_cast<QLineEdit*>(FWctrl.data());
    TEscapeState state;
    state.CatalogueShown = FHost->catalogueShown();
    state.CatalogueOpened = FHost->catalogueOpened();
    state.Maintenance = FHost->maintenance();
    state.ControlRemembered = FWctrl != nullptr;
    state.ControlIsEdit = edit != nullptr;
    state.EditHasText = edit && !edit->text().isEmpty();
    state.EscapeEntryOpen = !FEscapes.empty();
    state.OverlayVisible = FShutter->isVisible();
    // A banner that left the focus to a side panel leaves it Escape too.
    state.BannerShown = FBanner->shown() && !sidePanelShown();

    switch (escapeVerdict(state)) {
    case TEscapeVerdict::PassOn: return false;
    case TEscapeVerdict::DismissBanner:
        // While an activity runs the banner stays, yet the key counts as used and does not reach a
        // control.
        if (!FShutter->activityRunning())
            FBanner->dismiss();
        return true;
    case TEscapeVerdict::CloseTopEntry:
        // When the entry does not deal with the key itself, a visible overlay gets a click
        // instead, which closes it by its own rules.
        if (!FEscapes.handle() && FShutter->isVisible())
            FShutter->doFake();
        return true;
    case TEscapeVerdict::ClickOverlayAway: FShutter->doFake(); return true;
    // edit is null unless the remembered control is a line edit, so this verdict must depend on
    // ControlIsEdit.
    case TEscapeVerdict::ClearField: edit->clear(); return true;
    case TEscapeVerdict::FocusStartFrame:
        if (TFrame* start = FHost->startFrame())
            start->setFocus();
        return true;
    case TEscapeVerdict::CloseWindow: close(); return true;
    }
    return false;
}

void TfQuorvista::showEvent(QShowEvent* aEvent)
{
    QWidget::showEvent(aEvent);
    if (FShown)
        return;
    // Set before the calls below, because bringToForeground calls show() again and this part must
    // run once.
    FShown = true;
    FHost->windowShown();
    bringToForeground();
    updateConstraints();
}

void TfQuorvista::closeEvent(QCloseEvent* aEvent)
{
    // The frames stay held during the question. They are released if the answer is no; on a yes
    // they remain held until the window is gone.
    freezeFrame(true);
    if (FEnd->mayClose()) {
        aEvent->accept();
        return;
    }
    aEvent->ignore();
    freezeFrame(false);
}

void TfQuorvista::formDestroy()
{
    // The application outlives the window, and focus still moves while the children are being
    // destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    FInput->stop();
    clearCredentialsClipboard();
    releaseDoLater();
    // Listeners hear of the end while the frames and helpers still exist; finish comes last.
    Q_EMIT FEvents->closing();
    FEnd->finish(FGuard);
}

bool TfQuorvista::borderLineShown() const
{
    // Any state bit, such as maximized, minimized or full screen, takes the line away, and so does
    // an open settings panel.
    return windowState() == Qt::WindowNoState && !briefBanners();
}

void TfQuorvista::paintEvent(QPaintEvent*)
{
    if (!borderLineShown())
        return;
    QPainter painter(this);
    const QList<IThemeSwitch*> switches = FHost->withRole<IThemeSwitch>();
    // The dark line depends on a frame's switch alone; unlike darkTheme, the desktop's setting is
    // not asked.
    FChrome->paintBorder(painter, !switches.isEmpty() && switches.first()->darkSwitchOn());
}

void TfQuorvista::resizeEvent(QResizeEvent* aEvent)
{
    QWidget::resizeEvent(aEvent);
    // Must come first: topPadding and viewHeight come from the chrome, and the overlay below is
    // placed by them.
    FChrome->relayout();
    FHost->fitToView();
    FBanner->windowResized();
    Q_EMIT FEvents->windowResized();
    // The first run keeps its emblem in the middle of the window.
    if (FHost->onboarding())
        FDecor->updateLogo(false, false);
    // A row overlay keeps the rectangle it was given; the full one is stretched over the view
    // again.
    if (!FHost->onboarding() && !FShutter->rowMode())
        FShutter->setGeometry(0, topPadding(), width(), viewHeight());
}

void TfQuorvista::moveEvent(QMoveEvent* aEvent)
{
    QWidget::moveEvent(aEvent);
    Q_EMIT FEvents->windowMoved();
}

void TfQuorvista::changeEvent(QEvent* aEvent)
{
    QWidget::changeEvent(aEvent);
    if (aEvent->type() == QEvent::ActivationChange) {
        update(0, 0, width(), 1);
        // Sent on gaining activation, not on losing it.
        if (isActiveWindow())
            Q_EMIT FEvents->windowActivated();
        return;
    }
    if (aEvent->type() == QEvent::LocaleChange) {
        localeChanged();
        return;
    }
    if (aEvent->type() != QEvent::WindowStateChange)
        return;
    // Stored before updateConstraints runs below, because sizeFrozen reads it.
    FContext.shell().Minimized = isMinimized();
    if (isMaximized()) {
        // Maximizing is undone where the frames do not allow it, and also while the overlay shows,
        // which is then hidden without a fade. showNormal waits for the event loop, as this state
        // change is still being handled.
        if (!FHost->maximizable()) {
            QTimer::singleShot(0, this, [this]() { showNormal(); });
        } else if (FShutter->isVisible()) {
            FShutter->hideAtOnce();
            QTimer::singleShot(0, this, [this]() { showNormal(); });
        }
    }
    Q_EMIT FEvents->windowStateChanged();
    updateConstraints();
}

bool TfQuorvista::focusNextPrevChild(bool aNext)
{
    // Tab lands only where the user can look: a control slid shut under a
    // closed panel, or drawn at no size, is passed over.
    QWidget* from = QApplication::focusWidget();
    // Starts from the window itself when the focus is in another window or nowhere.
    QWidget* to = nextTabStop(from && isAncestorOf(from) ? from : this, aNext);
    if (!to)
        return false;
    to->setFocus(aNext ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace qv
