#include "shell/TfQuorvista.h"

#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "files/StartDecision.h"
#include "platform/Clock.h"
#include "platform/CancelableTask.h"
#include "platform/CloseRules.h"
#include "platform/Colors.h"
#include "platform/ShellState.h"
#include "security/RandomSource.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/ShellHooks.h"
#include "shell/TCaptionButton.h"
#include "shell/TCaptionView.h"
#include "shell/TInstanceGuard.h"
#include "shell/TNameBanner.h"
#include "shell/TNewLabel.h"
#include "shell/TNewSVG.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfShutter.h"
#include "shell/Theme.h"
#include "text/LocalizedText.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QThreadPool>
#include <QUrl>
#include <QWindow>

namespace qv {

namespace {

// The window's design size; it cannot be made smaller.
constexpr int kClientWidth = 958;
constexpr int kClientHeight = 639;
constexpr int kIdleLockSeconds = 45;
constexpr int kIntroSlide = 600;

const QString kMaintenanceCaption = QStringLiteral(
    "%en[Application is running in maintenance mode]en%"
    "%kk[Қолданба қызмет көрсету режимінде жұмыс істейді]kk%"
    "%ru[Приложение работает в режиме обслуживания]ru%"
    "%uk[Додаток працює в режимі обслуговування]uk%");

// The close icon: a white diagonal cross on a wider, faint one.
const QString kCloseIcon = QStringLiteral(
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
    "<path d=\"M0.5 0.5L9.5 9.5M9.5 0.5L0.5 9.5\" stroke=\"#FFF\" stroke-opacity=\"0.2\" stroke-width=\"3\"/>"
    "<path d=\"M0.5 0.5L9.5 9.5M9.5 0.5L0.5 9.5\" stroke=\"#FFF\" stroke-width=\"1.2\"/></svg>");
// Pressed: the same cross without its outer corner pixels.
const QString kCloseIconPressed = QStringLiteral(
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
    "<path d=\"M1.5 1.5L8.5 8.5M8.5 1.5L1.5 8.5\" stroke=\"#FFF\" stroke-opacity=\"0.2\" stroke-width=\"3\"/>"
    "<path d=\"M1.5 1.5L8.5 8.5M8.5 1.5L1.5 8.5\" stroke=\"#FFF\" stroke-width=\"1.2\"/></svg>");

TfQuorvista* gMainWindow = nullptr;

bool isInputEvent(QEvent::Type aType)
{
    switch (aType) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        return true;
    default:
        return false;
    }
}

bool isFieldWithText(QWidget* aWidget)
{
    auto* edit = qobject_cast<QLineEdit*>(aWidget);
    return edit && !edit->text().isEmpty();
}

} // namespace

TfQuorvista* TfQuorvista::instance()
{
    return gMainWindow;
}

TfQuorvista::TfQuorvista(const QStringList& aArguments, bool aShiftHeld)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    gMainWindow = this;
    setObjectName(QStringLiteral("fQuorvista"));
    QFont windowFont(QStringLiteral("Segoe UI"));
    windowFont.setPixelSize(15);
    setFont(windowFont);
    resize(kClientWidth, kClientHeight);
    formCreate(aArguments, aShiftHeld);
}

TfQuorvista::~TfQuorvista()
{
    formDestroy();
    if (gMainWindow == this)
        gMainWindow = nullptr;
}

void TfQuorvista::formCreate(const QStringList& aArguments, bool aShiftHeld)
{
    setMinimumSize(kClientWidth, kClientHeight);
    FLocale = getLocaleState();
    setCurrentLanguage(loadLanguage());
    // Keys reach the window's rules before any control; every input restarts
    // the idle count.
    qApp->installEventFilter(this);
    FLastInputAt = qv::clock().steadyMilliseconds();
    FIdleTimer.setInterval(1000);
    connect(&FIdleTimer, &QTimer::timeout, this, &TfQuorvista::setIdle);
    FIdleTimer.start();

    tView = new TCaptionView(this);
    setViewColor(toQColor(palette::kAccent));
    tViewButton = new TCaptionButton(this);
    tViewButton->setObjectName(QStringLiteral("tViewButton"));
    tViewButton->NoneColor = palette::kAccent;
    tViewButton->NoneTransparent = true;
    tViewButton->HoverColor = palette::kRed;
    tViewButton->PressedColor = palette::kDarkRed;
    tViewButton->resize(48, 32);
    tViewButton->icon()->setCentered(false);
    tViewButton->icon()->setSVGText(kCloseIcon);
    tViewButton->icon()->setGeometry((48 - 10) / 2, -10, 10, 10);
    tViewButton->hide();
    connect(tViewButton, &TCaptionButton::clicked, this, &QWidget::close);
    connect(tViewButton, &TCaptionButton::pressed, this, [this]() {
        freezeFrame(true);
        tViewButton->icon()->setSVGText(kCloseIconPressed);
    });
    connect(tViewButton, &TCaptionButton::released, this, [this]() {
        freezeFrame(false);
        tViewButton->icon()->setSVGText(kCloseIcon);
    });
    placeCloseButton();

    FAdmin = isMaintenanceStart(aArguments, aShiftHeld);
    FWctrl = nullptr;
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* aNow) { activeControl(aNow); });
    FShutter = new TfShutter(this);
    TUEdit::setFocusParking(tView);
    connect(&TSystemTheme::instance(), &TSystemTheme::changed, this, &TfQuorvista::systemThemeChanged);
    QDBusConnection::systemBus().connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(onPrepareForSleep(bool)));

    if (FAdmin) {
        setWindowTitle(localizeText(kMaintenanceCaption));
        TFrame* handling = createFrame(TFrameKind::Handling);
        handling->show();
        handling->runFrame();
        return;
    }
    setWindowTitle(QStringLiteral("Quorvista"));
    FSessionTag = QStringLiteral("$%1").arg(randomSource().below(16777215), 8, 16, QLatin1Char('0')).toUpper();

    if (decideStartFromFiles(false) == TStartFrame::Catalogue) {
        startCatalog();
    } else {
        removeStartLeftovers();
        createFrame(TFrameKind::Wizard);
    }
}

void TfQuorvista::startCatalog()
{
    QPointer<TfQuorvista> self(this);
    QThreadPool::globalInstance()->start([self]() {
        runSilentInstall();
        // Hand over to the UI thread; the worker has nothing left to do.
        QMetaObject::invokeMethod(qApp, [self]() {
            if (self)
                self->createCatalog();
        }, Qt::QueuedConnection);
    });
}

void TfQuorvista::createCatalog()
{
    TFrame* catalog = createFrame(TFrameKind::Catalog);
    catalog->runFrame();
    loadCaption();
}

QWidget* TfQuorvista::view() const
{
    return tView;
}

TCatalogFrame* TfQuorvista::catalog() const
{
    return qobject_cast<TCatalogFrame*>(frame(TFrameKind::Catalog));
}

TFrame* TfQuorvista::createFrame(TFrameKind aKind)
{
    if (TFrame* existing = frame(aKind))
        return existing;
    // The frames that lie over the view belong to the window itself.
    const bool overView = aKind == TFrameKind::License || aKind == TFrameKind::Employee ||
                          aKind == TFrameKind::Regulator;
    TFrame* created = qv::createFrame(aKind, overView ? static_cast<QWidget*>(this) : tView);
    FFrames[size_t(aKind)] = created;
    if (!overView)
        created->setGeometry(tView->rect());
    return created;
}

void TfQuorvista::freeFrame(TFrameKind aKind)
{
    QPointer<TFrame>& slot = FFrames[size_t(aKind)];
    TFrame* frame = slot;
    slot = nullptr;
    if (!frame)
        return;
    frame->hide();
    frame->setParent(nullptr);
    delete frame;
}

TfMessage* TfQuorvista::message(bool aCreate)
{
    if (!FMessage && aCreate) {
        FMessage = new TfMessage(this);
        FMessage->runFrame();
    }
    return FMessage;
}

void TfQuorvista::freeMessage()
{
    if (FMessage)
        FMessage->deleteLater();
    FMessage = nullptr;
}

void TfQuorvista::formShow()
{
    if (wizardPresent()) {
        QPointer<TfQuorvista> self(this);
        doLater(300, [self]() {
            if (self)
                self->loadCaption();
        });
    } else {
        setImageName();
        if (FAdmin) {
            loadIntro();
            tViewButton->show();
            tViewButton->raise();
            // The taskbar's two-bar mark has no counterpart on this desktop.
            slideCloseIcon(kIntroSlide, [this]() {
                if (TFrame* handling = frame(TFrameKind::Handling))
                    handling->introDone();
            });
        } else {
            ensureMachineKey();
            setViewColor(toQColor(palette::kDarkBlue));
            setImageLogo(false);
        }
    }
    bringToForeground();
    updateConstraints();
}

void TfQuorvista::loadCaption()
{
    if (wizardPresent()) {
        createFrame(TFrameKind::License);
        if (TFrame* wizard = frame(TFrameKind::Wizard))
            wizard->runFrame();
        Q_EMIT captionLoaded();
        return;
    }
    TCatalogFrame* catalogFrame = catalog();
    if (!catalogFrame)
        return;
    loadIntro();
    QPointer<TfQuorvista> self(this);
    catalogFrame->setReady([self]() {
        if (!self)
            return;
        self->setViewColor(toQColor(palette::kAccent));
        self->tViewButton->raise();
        self->slideCloseIcon(0);
    });
    Q_EMIT captionLoaded();
}

void TfQuorvista::slideCloseIcon(int aDuration, std::function<void()> aDone)
{
    TNewSVG* icon = tViewButton->icon();
    animateBounds(icon, true, icon->x(), (tViewButton->height() - icon->height()) / 2, icon->width(),
                  icon->height(), aDuration, 0, TEase::InInverted, std::move(aDone));
}

void TfQuorvista::loadIntro()
{
    if (wizardPresent()) {
        tViewButton->show();
        tViewButton->raise();
        slideCloseIcon(kIntroSlide);
    }
    if (!FNameBanner)
        setImageName();
    FNameBanner->move(-FNameBanner->width(), (viewHeight() - FNameBanner->height()) / 2);
    FNameBanner->show();
    FNameBanner->raise();
    QPointer<TfQuorvista> self(this);
    animateBounds(FNameBanner, true, -2, FNameBanner->y(), FNameBanner->width(),
                  FNameBanner->height(), kIntroSlide, 0, TEase::InInverted, [self]() {
                      if (self && self->wizardPresent())
                          self->frame(TFrameKind::Wizard)->introDone();
                  });
}

void TfQuorvista::setImageName()
{
    if (FNameBanner)
        return;
    FNameBanner = new TNameBanner(this);
    FNameBanner->move(-FNameBanner->width(), (viewHeight() - FNameBanner->height()) / 2);
    FNameBanner->hide();
}

void TfQuorvista::setImageLogo(bool aIntro)
{
    // Stands in for the emblem's first flight: the first dot to arrive
    // starts the intro.
    if (!aIntro)
        return;
    QPointer<TfQuorvista> self(this);
    QTimer::singleShot(500, this, [self]() {
        if (self)
            self->loadIntro();
    });
}

int TfQuorvista::topPadding() const
{
    return isMaximized() || isFullScreen() ? 0 : 1;
}

int TfQuorvista::viewHeight() const
{
    const int padding = topPadding();
    return height() + padding + (padding == 0 ? 1 : 0);
}

void TfQuorvista::setViewColor(const QColor& aColor)
{
    setBackground(this, aColor);
    if (tView)
        setBackground(tView, aColor);
}

void TfQuorvista::placeCloseButton()
{
    tViewButton->move(width() - tViewButton->width(), 0);
}

void TfQuorvista::reloadSelf(bool aClean, bool aReload)
{
    TShellState& state = shellState();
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

void TfQuorvista::freezeFrame(bool aState)
{
    if (FShutter->activityRunning())
        return;
    if (TFrame* catalogFrame = frame(TFrameKind::Catalog))
        catalogFrame->freezeFrame(aState);
    if (TFrame* wizard = frame(TFrameKind::Wizard))
        wizard->freezeFrame(aState);
}

void TfQuorvista::sendMove()
{
    tView->startMove(QCursor::pos());
}

void TfQuorvista::setBusy(bool aBusy, bool)
{
    // The desktop has no taskbar progress to set here: the cursor tells.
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

void TfQuorvista::bringToForeground()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TfQuorvista::showInFolder(const QString& aPath)
{
    const QFileInfo file(aPath);
    if (aPath.isEmpty() || !file.exists())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

void TfQuorvista::showBanner(int aType, int aRestart, const QString& aText, bool aBlocked,
                             bool aVisible, bool aLimited)
{
    FShutter->setBlocked(aBlocked);
    if (isVisible())
        FShutter->hideActivity();
    else
        FShutter->stopActivity();
    const bool existed = FMessage != nullptr;
    TfMessage* banner = message(true);
    if (existed && banner->isVisible()) {
        finishAnimations(banner);
        banner->hide();
    }
    banner->setGivenText(aText);
    banner->setVisibility(aType, aRestart, displayText(aText), aVisible, aLimited);
}

void showBanner(int aType, int aRestart, const QString& aText, bool aBlocked, bool aVisible,
                bool aLimited)
{
    if (TfQuorvista* main = TfQuorvista::instance())
        main->showBanner(aType, aRestart, aText, aBlocked, aVisible, aLimited);
}

bool TfQuorvista::bannerDark() const
{
    if (TFrame* regulator = frame(TFrameKind::Regulator))
        return regulator->darkSwitchOn();
    return getTheme(2);
}

bool TfQuorvista::regulatorVisible() const
{
    TFrame* regulator = frame(TFrameKind::Regulator);
    return regulator && regulator->isVisible();
}

bool TfQuorvista::sidePanelVisible() const
{
    TFrame* employee = frame(TFrameKind::Employee);
    return regulatorVisible() || (employee && employee->isVisible());
}

void TfQuorvista::hideSidePanels()
{
    for (TFrameKind kind : {TFrameKind::Employee, TFrameKind::Regulator})
        if (TFrame* panel = frame(kind); panel && panel->isVisible())
            panel->setVisibility(false);
}

bool TfQuorvista::catalogSearchMarked() const
{
    TCatalogFrame* catalogFrame = catalog();
    return catalogFrame && catalogFrame->searchMarked();
}

QRect TfQuorvista::selectedRowBounds() const
{
    TCatalogFrame* catalogFrame = catalog();
    if (!catalogFrame)
        return {};
    const QRect row = catalogFrame->selectedRowRect();
    return QRect(catalogFrame->mapTo(this, row.topLeft()), row.size());
}

void TfQuorvista::overlayClickedWhileBlocked()
{
    if (wizardPresent())
        if (TCatalogFrame* catalogFrame = catalog())
            catalogFrame->relayCircle();
}

void TfQuorvista::copyRecordCard()
{
    if (TCatalogFrame* catalogFrame = catalog())
        catalogFrame->copyContacts();
}

void TfQuorvista::activeControl(QWidget* aNow)
{
    if (aNow && aNow->window() == this)
        FWctrl = aNow;
    if (TCatalogFrame* catalogFrame = catalog())
        catalogFrame->activeControlChanged(FWctrl);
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
        relocalizeShown();
    }
    // The date and time formats may have changed even when the language did not.
    if (TCatalogFrame* catalogFrame = catalog(); catalogFrame && catalogFrame->isVisible())
        catalogFrame->repaintList();
    if (TFrame* employee = frame(TFrameKind::Employee); employee && employee->isVisible())
        employee->localize();
    if (FMessage && FMessage->isVisible() && !FMessage->hiding()) {
        TCatalogFrame* catalogFrame = catalog();
        if (FMessage->type() == 4 && catalogFrame)
            catalogFrame->repeatSearchAction();
        else if (FMessage->type() == 5 && catalogFrame)
            catalogFrame->reopenRecordCard();
        else
            showBanner(FMessage->type(), FMessage->restartCode(), FMessage->givenText(),
                       FShutter->blocked(), true, FMessage->limited());
    }
    FShutter->relocalize();
    FLocale = aNow;
}

void TfQuorvista::relocalizeShown()
{
    if (FAdmin)
        setWindowTitle(localizeText(kMaintenanceCaption));
    if (TFrame* wizard = frame(TFrameKind::Wizard)) {
        wizard->localize();
        for (TFrameKind kind : {TFrameKind::Administrator, TFrameKind::Operator, TFrameKind::User}) {
            if (TFrame* role = frame(kind)) {
                role->localize();
                return;
            }
        }
        if (TFrame* license = frame(TFrameKind::License); license && license->isVisible()) {
            license->runFrame();
            license->show();
        }
        return;
    }
    if (TFrame* handling = frame(TFrameKind::Handling)) {
        handling->localize();
        return;
    }
    for (TFrameKind kind : {TFrameKind::Catalog, TFrameKind::Employee, TFrameKind::Regulator})
        if (TFrame* shown = frame(kind); shown && shown->isVisible())
            shown->localize();
}

void TfQuorvista::systemThemeChanged(bool aDark)
{
    if (TFrame* wizard = frame(TFrameKind::Wizard)) {
        wizard->systemThemeChanged(aDark);
        return;
    }
    if (TFrame* regulator = frame(TFrameKind::Regulator))
        regulator->systemThemeChanged(aDark);
    update();
}

bool TfQuorvista::sizeFrozen() const
{
    const bool minimized = shellState().Minimized;
    if (FAdmin)
        return true;
    if (FShutter && FShutter->isVisible() && !minimized)
        return true;
    if (TCatalogFrame* catalogFrame = catalog(); catalogFrame && catalogFrame->lockScreenShown() && !minimized)
        return true;
    TFrame* license = frame(TFrameKind::License);
    return wizardPresent() && license && license->isVisible() && !minimized;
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
    return (qv::clock().steadyMilliseconds() - FLastInputAt) / 1000;
}

void TfQuorvista::setIdle()
{
    if (wizardPresent() || FAdmin)
        return;
    if (idleSeconds() > kIdleLockSeconds)
        lockAsIdle();
}

void TfQuorvista::lockAsIdle()
{
    TCatalogFrame* catalogFrame = catalog();
    if (!catalogFrame || !catalogFrame->isVisible() || catalogFrame->lockScreenShown() ||
        shellState().UpdateInProgress)
        return;
    const bool mark = !catalogFrame->searchHasFocus();
    if (mark)
        catalogFrame->setSearchMarked(true);
    if (FShutter->isVisible())
        FShutter->doFake();
    catalogFrame->lockNow();
    catalogFrame->setSearchMarked(false);
    updateConstraints();
}

void TfQuorvista::onPrepareForSleep(bool aStart)
{
    prepareForSleep(aStart);
}

void TfQuorvista::prepareForSleep(bool aStart)
{
    if (aStart) {
        clearCredentialsClipboard();
        if (!wizardPresent() && !FAdmin)
            lockAsIdle();
    }
    // On resume the emblem over the lock screen is laid out again by the
    // catalogue's own resize handling.
}

void TfQuorvista::clearCredentialsClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard->text();
    if (text.contains(QLatin1String("Quorvista")) && text.contains(QStringLiteral("🔴")) &&
        text.contains(QStringLiteral("🟡")) && text.contains(QStringLiteral("🟢")))
        clipboard->clear();
}

bool TfQuorvista::formKeyDown(QKeyEvent* aEvent)
{
    const int key = aEvent->key();
    TCatalogFrame* catalogFrame = catalog();
    TFrame* regulator = frame(TFrameKind::Regulator);
    if (catalogFrame) {
        if ((aEvent->modifiers() & Qt::ControlModifier) && !catalogFrame->lockScreenShown() &&
            regulator && !regulator->isVisible())
            return catalogFrame->handleControlKey(key);
        if (key != Qt::Key_Escape || !regulator)
            return false;
        if (catalogFrame->handleEscape())
            return true;
        if (regulator->isVisible()) {
            if (!regulator->handleEscape())
                FShutter->doFake();
            return true;
        }
        if (TFrame* employee = frame(TFrameKind::Employee); employee && employee->isVisible()) {
            if (!employee->handleEscape())
                FShutter->doFake();
            return true;
        }
        if (FShutter->isVisible()) {
            FShutter->doFake();
            return true;
        }
        return false;
    }
    if (key != Qt::Key_Escape)
        return false;
    if (!FWctrl) {
        close();
        return true;
    }
    const bool editActive = qobject_cast<QLineEdit*>(FWctrl.data()) != nullptr;
    if (FAdmin) {
        if (editActive) {
            if (isFieldWithText(FWctrl))
                static_cast<QLineEdit*>(FWctrl.data())->clear();
            else if (TFrame* handling = frame(TFrameKind::Handling))
                handling->setFocus();
        } else if (FShutter->isVisible()) {
            FShutter->doFake();
        } else {
            close();
        }
        return true;
    }
    if (editActive)
        return false;
    if (TFrame* license = frame(TFrameKind::License); license && license->isVisible()) {
        license->handleEscape();
        return true;
    }
    close();
    return true;
}

bool TfQuorvista::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (isInputEvent(aEvent->type()))
        FLastInputAt = qv::clock().steadyMilliseconds();
    if (aEvent->type() == QEvent::KeyPress && aWatched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(aWatched);
        // Only the first receiver of a key: the focused control, or the window.
        QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        if (widget == first && widget->window() == this)
            return formKeyDown(static_cast<QKeyEvent*>(aEvent));
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

void TfQuorvista::showEvent(QShowEvent* aEvent)
{
    QWidget::showEvent(aEvent);
    if (FShown)
        return;
    FShown = true;
    formShow();
}

void TfQuorvista::closeEvent(QCloseEvent* aEvent)
{
    freezeFrame(true);
    const TShellState& state = shellState();
    TCatalogFrame* catalogFrame = catalog();
    TCloseState close;
    close.ShuttingDown = state.ShutdownMode != TShutdownMode::Normal;
    close.WizardPresent = wizardPresent();
    close.OnboardingBusy = state.OnboardingBusy;
    close.ActivityRunning = FShutter->activityRunning();
    close.CatalogPresent = catalogFrame != nullptr;
    close.LockScreenShown = catalogFrame && catalogFrame->lockScreenShown();
    close.AccountCodeSet = !settingsValues().AccountCode.isEmpty();
    close.CloseButtonHidden = tViewButton->isHidden();
    close.OverlayVisible = FShutter->isVisible();
    close.UpdateInProgress = state.UpdateInProgress;
    close.DatabaseExists = QFile::exists(localFile(kDatabaseFile));
    close.SettingsExists = QFile::exists(localFile(kSettingsFile));
    close.DemoUser = isDemoUser(state, settingsValues().WebsiteAddress);

    switch (closeVerdict(close)) {
    case TCloseVerdict::Allow:
        aEvent->accept();
        return;
    case TCloseVerdict::AllowAfterFreeingWizard:
        if (frame(TFrameKind::Operator))
            freeFrame(TFrameKind::Operator);
        else if (frame(TFrameKind::User))
            freeFrame(TFrameKind::User);
        freeFrame(TFrameKind::Wizard);
        aEvent->accept();
        return;
    case TCloseVerdict::RefuseAndShake:
        catalogFrame->shakeIt();
        break;
    case TCloseVerdict::Refuse:
        break;
    }
    aEvent->ignore();
    freezeFrame(false);
}

void TfQuorvista::formDestroy()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    qApp->removeEventFilter(this);
    clearCredentialsClipboard();
    releaseDoLater();
    FDroppedFiles.clear();
    if (TFrame* administrator = frame(TFrameKind::Administrator))
        administrator->byeFrame();
    const QString report = QDir::tempPath() + QStringLiteral("/quorvista.txt");
    if (QFile::exists(report))
        QFile::remove(report);
    const TShellState& state = shellState();
    if (isDemoUser(state, settingsValues().WebsiteAddress))
        runRemoval(true, true);
    else if (state.ShutdownMode == TShutdownMode::Clean)
        runRemoval(false, false);
    QDir().rmdir(dataFolder()); // only when empty
    if (state.RestartRequested) {
        if (FGuard)
            FGuard->release();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
}

bool TfQuorvista::borderLineShown() const
{
    return windowState() == Qt::WindowNoState && !regulatorVisible();
}

void TfQuorvista::paintEvent(QPaintEvent*)
{
    if (!borderLineShown())
        return;
    QPainter painter(this);
    TBorderLook look;
    TFrame* regulator = frame(TFrameKind::Regulator);
    look.Themed = true;
    look.Active = isActiveWindow();
    look.Dark = regulator && regulator->darkSwitchOn();
    look.AccentOnBorders = getTheme(1);
    painter.fillRect(0, 0, width(), 1, toQColor(borderLineColor(look)));
}

void TfQuorvista::resizeEvent(QResizeEvent* aEvent)
{
    QWidget::resizeEvent(aEvent);
    const int padding = topPadding();
    tView->setGeometry(0, padding, width(), height() - padding);
    for (TFrameKind kind : {TFrameKind::Wizard, TFrameKind::Catalog, TFrameKind::Handling})
        if (TFrame* hosted = frame(kind))
            hosted->setGeometry(tView->rect());
    if (tViewButton->isVisible())
        placeCloseButton();
    else
        tViewButton->move(width() - tViewButton->width(), 0);
    if (FNameBanner && FNameBanner->isVisible() && !isAnimating(FNameBanner))
        FNameBanner->move(FNameBanner->x(), (viewHeight() - FNameBanner->height()) / 2);
    if (TFrame* catalogFrame = frame(TFrameKind::Catalog))
        catalogFrame->resizeFrame();
    if (FMessage && FMessage->isVisible() && !isAnimating(FMessage))
        FMessage->relayout();
    if (TFrame* wizard = frame(TFrameKind::Wizard))
        wizard->resizeFrame();
    else if (!FShutter->rowMode())
        FShutter->setGeometry(0, padding, width(), viewHeight());
}

void TfQuorvista::moveEvent(QMoveEvent* aEvent)
{
    QWidget::moveEvent(aEvent);
    if (TCatalogFrame* catalogFrame = catalog())
        catalogFrame->alignLayout();
}

void TfQuorvista::changeEvent(QEvent* aEvent)
{
    QWidget::changeEvent(aEvent);
    if (aEvent->type() == QEvent::ActivationChange) {
        update(0, 0, width(), 1);
        if (isActiveWindow())
            if (TFrame* wizard = frame(TFrameKind::Wizard))
                wizard->focusDefault();
        return;
    }
    if (aEvent->type() == QEvent::LocaleChange) {
        localeChanged();
        return;
    }
    if (aEvent->type() != QEvent::WindowStateChange)
        return;
    shellState().Minimized = isMinimized();
    TCatalogFrame* catalogFrame = catalog();
    if (isMaximized()) {
        if (!catalogFrame) {
            // Only the catalogue can be maximized.
            QTimer::singleShot(0, this, [this]() { showNormal(); });
        } else if (FShutter->isVisible()) {
            FShutter->hideAtOnce();
            QTimer::singleShot(0, this, [this]() { showNormal(); });
        }
    }
    if (catalogFrame) {
        catalogFrame->alignLayout();
        const int headerWidth = catalogFrame->headerWidth();
        if (headerWidth == FLastHeaderWidth && windowState() != FLastSizeType)
            catalogFrame->hideFilterPopups();
        FLastHeaderWidth = headerWidth;
    }
    FLastSizeType = windowState();
    updateConstraints();
}

} // namespace qv
