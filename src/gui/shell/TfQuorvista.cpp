#include "shell/TfQuorvista.h"

#include "database/Datamodule.h"
#include "database/LocaleSort.h"
#include "files/DataFolder.h"
#include "files/LanguageFile.h"
#include "files/SettingsFile.h"
#include "files/StartDecision.h"
#include "platform/CancelableTask.h"
#include "platform/CloseRules.h"
#include "platform/KeyRules.h"
#include "platform/ShellState.h"
#include "security/RandomSource.h"
#include "services/AppContext.h"
#include "services/Installation.h"
#include "shell/Animations.h"
#include "shell/DesktopIdle.h"
#include "shell/DesktopLocale.h"
#include "shell/FrameHost.h"
#include "shell/InputPolicy.h"
#include "shell/Navigator.h"
#include "shell/ReaderRoles.h"
#include "shell/ShellTexts.h"
#include "shell/TCaptionView.h"
#include "shell/TEmblem.h"
#include "shell/TFrame.h"
#include "shell/TInstanceGuard.h"
#include "shell/TUEdit.h"
#include "shell/TabStops.h"
#include "shell/TfShutter.h"
#include "shell/Theme.h"
#include "shell/WindowChrome.h"
#include "text/LocalizedText.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QTimer>

namespace qv {

namespace {

// The window's design size; it cannot be made smaller.
constexpr int kClientWidth = 958;
constexpr int kClientHeight = 639;
constexpr int kIdleLockSeconds = 45;

} // namespace

TfQuorvista::TfQuorvista(const QStringList& aArguments, bool aShiftHeld)
    : TfQuorvista(aArguments, aShiftHeld, TAppContext::process())
{}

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
    formDestroy();
}

void TfQuorvista::formCreate(const QStringList& aArguments, bool aShiftHeld)
{
    setMinimumSize(kClientWidth, kClientHeight);
    FLocale = getLocaleState();
    setCurrentLanguage(loadLanguage());

    FChrome = new TWindowChrome(this);
    connect(FChrome, &TWindowChrome::closeClicked, this, &QWidget::close);
    connect(FChrome, &TWindowChrome::closeButtonHeld, this, &TfQuorvista::freezeFrame);

    FLauncher = std::make_unique<TLauncherEntry>();
    FShutter = new TfShutter(this, *this);
    connect(FShutter, &TfShutter::visibilityChanged, this, &TfQuorvista::updateConstraints);
    connect(FShutter, &TfShutter::closing, this, [this]() {
        if (FMessage && FMessage->isVisible())
            FMessage->slideOut();
    });

    // Keys reach the window's rules before any control; every input restarts
    // the idle count.
    ISessionIdle* session = FContext.sessionIdle();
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
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* aNow) { activeControl(aNow); });
    TUEdit::setFocusParking(FChrome->view());
    connect(&TSystemTheme::instance(), &TSystemTheme::changed, FEvents, &TShellEvents::themeChanged);
    connect(FEvents, &TShellEvents::themeChanged, this, [this]() {
        applyControlColors(darkTheme());
        updateInk();
        update();
        if (FMessage)
            FMessage->updateTheme();
    });
    // A language chosen in the program (not the desktop's) re-texts the banner too.
    connect(FEvents, &TShellEvents::languageChanged, this, [this]() {
        FChrome->localize();
        if (FHost->maintenance())
            setWindowTitle(localizeText(shelltexts::kMaintenanceCaption));
        if (FMessage)
            FMessage->languageChanged();
    });

    FHost = new TFrameHost(this, *FChrome, *this);
    FNavigator = new TNavigator(*FHost, this);
    connect(FHost, &TFrameHost::captionLoaded, this, &TfQuorvista::captionLoaded);
    if (isMaintenanceStart(aArguments, aShiftHeld)) {
        setWindowTitle(localizeText(shelltexts::kMaintenanceCaption));
    } else {
        setWindowTitle(QStringLiteral("Quorvista"));
        FSessionTag =
            QStringLiteral("$%1").arg(randomSource().below(16777215), 8, 16, QLatin1Char('0')).toUpper();
    }
    FHost->decide(aArguments, aShiftHeld);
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

void TfQuorvista::playIntro()
{
    FHost->playIntro();
}

void TfQuorvista::replaceName(bool aAway)
{
    FChrome->replaceName(aAway);
}

void TfQuorvista::updateLogo(bool aIntro, bool aLocked)
{
    if (!FChrome->emblem()->made())
        return;
    FChrome->emblem()->setDimPanel(dimPanelArea());
    FChrome->emblem()->updateLogo(aIntro, aLocked, viewHeight());
}

QRect TfQuorvista::dimPanelArea() const
{
    // The dots lie on the window: the panel is taken where it lies on it.
    return FDimPanel && FDimPanel->isVisible() ? QRect(FDimPanel->mapTo(this, QPoint()), FDimPanel->size())
                                               : QRect();
}

void TfQuorvista::alignLogo(bool aForcibly)
{
    FChrome->emblem()->alignLogo(aForcibly, viewHeight());
}

void TfQuorvista::setImageEnabled(bool aState)
{
    FChrome->emblem()->setImageEnabled(aState);
}

void TfQuorvista::setImageAlpha(int aAlpha, int aDuration)
{
    FChrome->emblem()->setImageAlpha(aAlpha, aDuration);
}

void TfQuorvista::setEmblemDimPanel(const QWidget* aPanel)
{
    FDimPanel = aPanel;
    const QRect panel = dimPanelArea();
    TEmblem* emblem = FChrome->emblem();
    if (panel == emblem->dimPanel())
        return;
    emblem->setDimPanel(panel);
    // A new panel dims the dots under it at once; without one, the frame
    // fades them back itself.
    if (!panel.isEmpty())
        updateLogo(false, false);
}

void TfQuorvista::slideCloseButton(bool aAway, int aDuration)
{
    FChrome->slideCloseButton(aAway, aDuration);
}

void TfQuorvista::setWindowMark(TWindowMark aMark)
{
    FChrome->setWindowMark(aMark);
}

void TfQuorvista::holdWindowSize(const QObject* aHolder, bool aHold)
{
    FSizeHolders.removeIf(
        [aHolder](const QPointer<const QObject>& aEach) { return !aEach || aEach == aHolder; });
    if (aHold && aHolder)
        FSizeHolders.append(aHolder);
    updateConstraints();
}

TfMessage* TfQuorvista::makeBanner()
{
    if (!FMessage) {
        FMessage = new TfMessage(this, *this);
        FMessage->runFrame();
    }
    return FMessage;
}

void TfQuorvista::freeBanner()
{
    if (FMessage)
        FMessage->deleteLater();
    FMessage = nullptr;
}

void TfQuorvista::showBanner(const TBannerOptions& aOptions)
{
    FShutter->setBlocked(aOptions.Blocked);
    if (isVisible())
        FShutter->hideActivity();
    else
        FShutter->stopActivity();
    const bool existed = FMessage != nullptr;
    TfMessage* shown = makeBanner();
    if (existed && shown->isVisible()) {
        finishAnimations(shown);
        shown->hide();
    }
    shown->showOptions(aOptions);
}

void TfQuorvista::updateInk()
{
    // Maintenance mode's frame is white in the light theme and lies under
    // the close button and the name banner; every other frame keeps the
    // blue window behind them.
    FChrome->setDarkInk(FHost->maintenance() && !darkTheme());
}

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

bool TfQuorvista::briefBanners() const
{
    for (ISidePanel* panel : FHost->withRole<ISidePanel>())
        if (panel->settingsPanel() && panel->panelShown())
            return true;
    return false;
}

void TfQuorvista::reloadSelf(bool aClean, bool aReload)
{
    TShellState& state = FContext.shell();
    state.RestartRequested = aReload;
    state.UpdateInProgress = false;
    state.ShutdownMode = TShutdownMode::Restart;
    FShutter->stopActivity();
    if (aClean) {
        const QString settings = localFile(kSettingsFile);
        if (QFile::exists(settings))
            QFile::remove(settings);
        state.ShutdownMode = TShutdownMode::Clean;
    }
    close();
}

void TfQuorvista::removeProfile(bool aReload)
{
    reloadSelf(true, aReload);
    FContext.shell().ShutdownMode = TShutdownMode::RemoveProfile;
}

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
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TfQuorvista::activeControl(QWidget* aNow)
{
    if (aNow && aNow->window() == this)
        FWctrl = aNow;
}

void TfQuorvista::localeChanged()
{
    localeChanged(getLocaleState());
}

void TfQuorvista::localeChanged(const TLocaleState& aNow)
{
    if (aNow == FLocale)
        return;
    if (!QFile::exists(localFile(kLanguageFile))) {
        setCurrentLanguage(isLanguageCode(aNow.LanguageCode) ? aNow.LanguageCode : QStringLiteral("en"));
        if (FHost->maintenance())
            setWindowTitle(localizeText(shelltexts::kMaintenanceCaption));
        Q_EMIT FEvents->languageChanged(); // the banner follows it
    } else if (FMessage) {
        FMessage->languageChanged();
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
        if (!isMaximized())
            setFixedSize(size());
    } else {
        setMinimumSize(kClientWidth, kClientHeight);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

qint64 TfQuorvista::idleSeconds() const
{
    return FInput->idleSeconds();
}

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
        clearCredentialsClipboard();
        if (!FHost->onboarding() && !FHost->maintenance())
            Q_EMIT FEvents->lockRequested();
    } else if (ILockScreen* lock = FHost->lockScreen(); lock && lock->lockScreenShown()) {
        // Back from sleep the dots are laid out anew over the lock view.
        updateLogo(false, false);
    }
    Q_EMIT FEvents->prepareForSleep(aStart);
}

void TfQuorvista::clearCredentialsClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard->text();
    if (text.contains(QLatin1String("Quorvista")) && text.contains(QStringLiteral("🔴"))
        && text.contains(QStringLiteral("🟡")) && text.contains(QStringLiteral("🟢")))
        clipboard->clear();
}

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
    state.BannerShown = FMessage && FMessage->isVisible() && !FMessage->hiding() && !sidePanelShown();

    switch (escapeVerdict(state)) {
    case TEscapeVerdict::PassOn: return false;
    case TEscapeVerdict::DismissBanner:
        if (!FShutter->activityRunning())
            FMessage->dismiss();
        return true;
    case TEscapeVerdict::CloseTopEntry:
        if (!FEscapes.handle() && FShutter->isVisible())
            FShutter->doFake();
        return true;
    case TEscapeVerdict::ClickOverlayAway: FShutter->doFake(); return true;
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
    FShown = true;
    FHost->windowShown();
    bringToForeground();
    updateConstraints();
}

void TfQuorvista::closeEvent(QCloseEvent* aEvent)
{
    freezeFrame(true);
    const TShellState& state = FContext.shell();
    ILockScreen* lock = FHost->lockScreen();
    TCloseState close;
    close.ShuttingDown = state.ShutdownMode != TShutdownMode::Normal;
    close.WizardPresent = FHost->onboarding();
    close.OnboardingBusy = state.OnboardingBusy;
    close.ActivityRunning = FShutter->activityRunning();
    close.CatalogPresent = FHost->catalogueShown();
    close.LockScreenShown = lock && lock->lockScreenShown();
    close.AccountCodeSet = !FContext.settings().AccountCode.isEmpty();
    close.CloseButtonHidden = FChrome->closeButtonHidden();
    close.OverlayVisible = FShutter->isVisible();
    close.UpdateInProgress = state.UpdateInProgress;
    close.DatabaseExists = QFile::exists(localFile(kDatabaseFile));
    close.SettingsExists = QFile::exists(localFile(kSettingsFile));
    close.DemoUser = isDemoUser(state, FContext.settings().WebsiteAddress);

    switch (closeVerdict(close)) {
    case TCloseVerdict::Allow: aEvent->accept(); return;
    case TCloseVerdict::AllowAfterFreeingWizard:
        FHost->freeOnboarding();
        aEvent->accept();
        return;
    case TCloseVerdict::RefuseAndShake:
        if (lock)
            lock->shakeIt();
        break;
    case TCloseVerdict::Refuse: break;
    }
    aEvent->ignore();
    freezeFrame(false);
}

void TfQuorvista::formDestroy()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    FInput->stop();
    clearCredentialsClipboard();
    releaseDoLater();
    Q_EMIT FEvents->closing();
    const QString report = reportFile();
    if (!report.isEmpty() && QFile::exists(report))
        QFile::remove(report);
    const TShellState& state = FContext.shell();
    if (isDemoUser(state, FContext.settings().WebsiteAddress))
        removeDemoProfile(FContext);
    else if (state.ShutdownMode == TShutdownMode::RemoveProfile)
        runRemoval(FContext, false, false);
    QDir().rmdir(dataFolder()); // only when empty
    if (state.RestartRequested) {
        if (FGuard)
            FGuard->release();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
}

bool TfQuorvista::borderLineShown() const
{
    return windowState() == Qt::WindowNoState && !briefBanners();
}

void TfQuorvista::paintEvent(QPaintEvent*)
{
    if (!borderLineShown())
        return;
    QPainter painter(this);
    const QList<IThemeSwitch*> switches = FHost->withRole<IThemeSwitch>();
    FChrome->paintBorder(painter, !switches.isEmpty() && switches.first()->darkSwitchOn());
}

void TfQuorvista::resizeEvent(QResizeEvent* aEvent)
{
    QWidget::resizeEvent(aEvent);
    FChrome->relayout();
    FHost->fitToView();
    if (FMessage && FMessage->isVisible() && !isAnimating(FMessage))
        FMessage->relayout();
    Q_EMIT FEvents->windowResized();
    // The first run keeps its emblem in the middle of the window.
    if (FHost->onboarding())
        updateLogo(false, false);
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
    FContext.shell().Minimized = isMinimized();
    if (isMaximized()) {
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
    QWidget* to = nextTabStop(from && isAncestorOf(from) ? from : this, aNext);
    if (!to)
        return false;
    to->setFocus(aNext ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace qv
