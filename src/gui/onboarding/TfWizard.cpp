/*
 * Leads a first run from the agreement through the website address to a role. Each step hands over
 * by a signal or a callback, because it ends with a click, an animation or a worker: runFrame
 * shows the agreement, accepting it plays the window's intro, the intro's end brings the address
 * block in, and Next starts checkWebsite in the background, whose decision arrives in loadRole.
 * The agreement frame then returns as the role's notice, and accepting that announces the role.
 * The address field's read-only state is shared by the slide, the demo switch, the check and the
 * held close button, so a change to one has to respect the others.
 */
#include "onboarding/TfWizard.h"

#include "exchange/WebsiteAddress.h"
#include "files/SettingsFile.h"
#include "onboarding/OnboardingControls.h"
#include "onboarding/OnboardingTexts.h"
#include "onboarding/TfLicense.h"
#include "platform/AccountIdentity.h"
#include "platform/ShellState.h"
#include "services/AppContext.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/Navigator.h"
#include "shell/Overlay.h"
#include "shell/ShellEvents.h"
#include "shell/TUEdit.h"
#include "shell/WindowDecor.h"
#include "text/LocalizedText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace qv {

namespace {

constexpr int kBlockWidth = 394;
constexpr int kBlockHeight = 148;
constexpr int kAddressHeight = 52;
// The button is 32 high, so it ends at 84 + 32 = 116, inside the block's 148.
constexpr int kNextTop = 84;
constexpr int kSwitchWidth = 46;
constexpr int kMaxAddress = 255;
constexpr int kAddressSlide = 600;
// Longer than the address's slide, so the button arrives last and its end can stand for the end of
// both.
constexpr int kNextSlide = 900;
constexpr int kOverlayAgreement = 600;
constexpr int kOverlayRequest = 300;
constexpr int kOverlayIntro = 1200;
constexpr int kAddressOut = 600;
constexpr int kNextOut = 300;

} // namespace

TfWizard::TfWizard(IFrameHost& aHost, QWidget* aParent) : TFrame(aHost, aParent)
{
    wView = new QWidget(this);
    wView->setObjectName(QStringLiteral("wView"));
    wViewLayout = new QWidget(wView);
    wViewLayout->setObjectName(QStringLiteral("wViewLayout"));
    wViewLayout->resize(kBlockWidth, kBlockHeight);

    const TFieldGroup address =
        makeFieldGroup(wViewLayout, QStringLiteral("wViewLayoutAddress"), kBlockWidth);
    wViewLayoutAddress = address.Group;
    wViewLayoutAddressEntry = address.Entry;
    wViewLayoutAddressEntryEdit = address.Edit;
    wViewLayoutAddressHeader = address.Header;
    wViewLayoutAddressHeaderLabel = address.Caption;

    wViewLayoutAddressEntryLabel = new QLabel(QString::fromLatin1(kHttpsPrefix), wViewLayoutAddressEntry);
    wViewLayoutAddressEntryLabel->setObjectName(QStringLiteral("wViewLayoutAddressEntryLabel"));
    wViewLayoutAddressEntryLabel->setFont(wViewLayoutAddressEntryEdit->font());
    QPalette grey = wViewLayoutAddressEntryLabel->palette();
    grey.setColor(QPalette::WindowText, toQColor(palette::kSilver));
    wViewLayoutAddressEntryLabel->setPalette(grey);
    // A width of 0 hides the prefix while it keeps its place in the row; widenPrefix opens it.
    wViewLayoutAddressEntryLabel->setFixedWidth(0);
    wViewLayoutAddressEntryLabel->installEventFilter(this);

    wViewLayoutAddressEntrySwitchView = new TToggleSwitch(wViewLayoutAddressEntry);
    wViewLayoutAddressEntrySwitchView->setObjectName(QStringLiteral("wViewLayoutAddressEntrySwitchView"));
    wViewLayoutAddressEntrySwitchView->setField(wViewLayoutAddressEntryEdit);
    wViewLayoutAddressEntrySwitchView->setFixedWidth(0);
    // The cast is unchecked: makeFieldGroup has to give the entry a horizontal box layout. The
    // prefix goes in front of the edit and the switch behind it.
    auto* row = static_cast<QHBoxLayout*>(wViewLayoutAddressEntry->layout());
    row->insertWidget(0, wViewLayoutAddressEntryLabel);
    row->addWidget(wViewLayoutAddressEntrySwitchView);
    // The header's resize events tell eventFilter whether the caption lies over the field, which
    // decides whether the switch is shown.
    wViewLayoutAddressHeader->installEventFilter(this);

    wViewLayoutNext = new TFlatButton(wViewLayout);
    wViewLayoutNext->setObjectName(QStringLiteral("wViewLayoutNext"));
    wViewLayoutNext->setGeometry(0, kNextTop, kBlockWidth, 32);

    connect(wViewLayoutAddressEntryEdit, &QLineEdit::textChanged, this,
            &TfWizard::wViewLayoutAddressEntryEditChange);
    connect(wViewLayoutAddressEntryEdit, &QLineEdit::returnPressed, this, [this]() {
        if (wViewLayoutNext->isEnabled())
            wViewLayoutNextClick();
    });
    wViewLayoutAddressEntryEdit->installEventFilter(this);
    connect(wViewLayoutAddressEntrySwitchView, &QAbstractButton::toggled, this,
            &TfWizard::wViewLayoutAddressEntrySwitchViewChange);
    connect(wViewLayoutNext, &QPushButton::clicked, this, &TfWizard::wViewLayoutNextClick);

    connect(&aHost.events(), &TShellEvents::languageChanged, this, &TfWizard::localize);
    connect(&aHost.events(), &TShellEvents::closeButtonHeld, this, &TfWizard::freezeFrame);
    // The block stays hidden until slideAddressIn shows it.
    wViewLayout->hide();
}

// Starts the run over: no role, no address block, Next disabled. takeAgreement must have handed
// over the licence frame before this, since without one the window is only dimmed.
void TfWizard::runFrame()
{
    FRole = TChosenRole::None;
    wViewLayout->hide();
    wViewLayoutAddressEntryEdit->setMaxLength(kMaxAddress);
    wViewLayoutNext->setEnabled(false);
    localize();
    show();
    host().overlay().setVisibility(TOverlayLevel::Dim, kOverlayAgreement, false, true);
    if (TfLicense* agreement = license()) {
        agreement->setMode(TfLicense::TMode::Agreement, TChosenRole::None);
        agreement->runFrame();
        agreement->setVisibility(true);
    }
}

void TfWizard::localize()
{
    using namespace onboardingtexts;
    const QString hint = localizeText(kEnterWebsiteAddress);
    setFieldHint(wViewLayoutAddressEntryEdit, hint);
    wViewLayoutAddressEntryEdit->setAccessibleName(localizeText(kWebsiteAddress));
    wViewLayoutAddressEntryEdit->setAccessibleDescription(hint);
    wViewLayoutAddressEntryLabel->setToolTip(hint);
    wViewLayoutAddressEntrySwitchView->setToolTip(localizeText(kDemoMode));
    wViewLayoutAddressEntrySwitchView->setAccessibleName(localizeText(kDemoMode));
    // The caption follows the switch, so a language change during demo mode keeps the demo
    // caption.
    wViewLayoutAddressHeaderLabel->setText(
        localizeText(wViewLayoutAddressEntrySwitchView->isChecked() ? kDemoMode : kWebsiteAddress));
    wViewLayoutNext->setText(localizeText(kContinue));
    wViewLayoutNext->setAccessibleName(wViewLayoutNext->text());
}

// Takes the frame that serves both as agreement and as notice. Dropping the old connections first
// means that handing over the same frame twice does not make one click count twice. Null, or a
// frame of another class, leaves the wizard without a licence frame.
void TfWizard::takeAgreement(TFrame* aFrame)
{
    if (FLicense)
        disconnect(FLicense, nullptr, this, nullptr);
    FLicense = qobject_cast<TfLicense*>(aFrame);
    if (!FLicense)
        return;
    // One signal serves both uses of the frame, so its mode at the moment of the click tells which
    // step has ended.
    connect(FLicense, &TfLicense::accepted, this, [this]() {
        if (FLicense && FLicense->mode() == TfLicense::TMode::Agreement)
            agreementAccepted();
        else
            noticeAccepted();
    });
    connect(FLicense, &TfLicense::aborted, this, &TfWizard::noticeAborted);
}

void TfWizard::agreementAccepted()
{
    host().overlay().setVisibility(TOverlayLevel::Hidden, kOverlayIntro, false, false);
    // The name banner and the emblem come in; the intro's end brings the
    // address block (introDone).
    host().decor().playIntro();
}

// Puts both controls below the block's lower edge and slides them up: the address from 148 to 0,
// the button from 148 + 84 = 232 to 84. As children of the 148-high block they are clipped there
// and come into view only as they rise. aDone may be empty; otherwise it runs after the button has
// arrived.
void TfWizard::slideAddressIn(std::function<void()> aDone)
{
    wViewResize();
    wViewLayoutAddress->move(0, kBlockHeight);
    wViewLayoutNext->move(0, kBlockHeight + kNextTop);
    wViewLayout->show();
    wViewLayout->raise();
    // The field has the focus during the slide but takes no typing until the button's callback
    // lifts this.
    wViewLayoutAddressEntryEdit->setReadOnly(true);
    wViewLayoutAddressEntryEdit->setFocus();
    slideTo(wViewLayoutAddress, 0, kAddressSlide);
    // The callback can come after the frame is gone, so it goes through a guarded pointer instead
    // of a bare this.
    QPointer<TfWizard> self(this);
    slideTo(wViewLayoutNext, kNextTop, kNextSlide, [self, aDone]() {
        if (!self)
            return;
        self->wViewLayoutAddressEntryEdit->setReadOnly(self->FFrozen);
        if (aDone)
            aDone();
    });
}

void TfWizard::addressLoad()
{
    slideAddressIn({});
}

// Filters what was typed and sets Next by the result. In demo mode the filter is skipped and the
// demonstration domain stays as it was set.
void TfWizard::wViewLayoutAddressEntryEditChange()
{
    if (FFiltering)
        return;
    TUEdit* edit = wViewLayoutAddressEntryEdit;
    if (!wViewLayoutAddressEntrySwitchView->isChecked()) {
        // Putting the filtered text back raises the change again; the filter
        // runs until the text settles.
        const TFilteredAddress settled = settleWebsiteAddress(edit->text(), edit->cursorPosition());
        // The text is written back only when the filter changed it. setText raises this handler
        // again, which FFiltering turns away, and moves the caret to the end, so the settled caret
        // is put back, with 0 as its lower bound.
        if (settled.Text != edit->text()) {
            FFiltering = true;
            edit->setText(settled.Text);
            edit->setCursorPosition(std::max(0, settled.Caret));
            FFiltering = false;
        }
    }
    wViewLayoutNext->setEnabled(isPlausibleHost(edit->text()));
    edit->UpdateTheme();
}

void TfWizard::wViewLayoutAddressEntrySwitchViewChange(bool aOn)
{
    using namespace onboardingtexts;
    TUEdit* edit = wViewLayoutAddressEntryEdit;
    if (aOn) {
        // The typed address has to be kept before setText overwrites it below.
        FPutAside = edit->text();
        wViewLayoutAddressHeaderLabel->setText(localizeText(kDemoMode));
        edit->setReadOnly(true);
        edit->setText(demoDomain());
        // Opened here by hand, because the focus goes to Next and the field may never get the
        // FocusIn that would widen the prefix.
        widenPrefix(true);
        wViewLayoutNext->setFocus();
    } else {
        wViewLayoutAddressHeaderLabel->setText(localizeText(kWebsiteAddress));
        // FFrozen instead of false, so a hold of the close button noted by freezeFrame outlasts
        // the switch.
        edit->setReadOnly(FFrozen);
        // The switch is already off here, so the restored text passes through the filter again and
        // Next is set to match it.
        edit->setText(FPutAside);
        FPutAside.clear();
        edit->setFocus();
        edit->setCursorPosition(int(edit->text().size()));
    }
    edit->UpdateTheme();
}

void TfWizard::widenPrefix(bool aWide)
{
    QLabel* prefix = wViewLayoutAddressEntryLabel;
    // One pixel more than the text's advance, or nothing at all.
    prefix->setFixedWidth(aWide ? prefix->fontMetrics().horizontalAdvance(prefix->text()) + 1 : 0);
}

void TfWizard::wViewLayoutNextClick()
{
    TUEdit* edit = wViewLayoutAddressEntryEdit;
    const bool demo = wViewLayoutAddressEntrySwitchView->isChecked();
    // A read-only field means a slide, a check or a held close button, and the click is dropped.
    // In demo mode the field is read-only by design, so only the other three tests count.
    if ((edit->isReadOnly() && !demo) || WITask.running() || host().overlay().isVisible()
        || !wViewLayoutNext->isEnabled())
        return;
    TAppContext& context = host().context();
    context.shell().OnboardingBusy = true;
    host().overlay().setVisibility(TOverlayLevel::Dim, kOverlayRequest, true, true);
    edit->setReadOnly(true);

    // Address and account identifier are worked out here and copied into the worker, which so
    // never touches the widgets. The address goes into the settings before the check, and a
    // refusal does not take it back.
    const QString address = wizardWebsiteAddress(edit->text(), currentLanguage());
    context.settings().WebsiteAddress = address;
    const QString sid = currentSid();
    QPointer<TfWizard> self(this);
    // The kept handle is what checking() reads, what turns a second click away and what the
    // destructor cancels.
    WITask = TBackgroundTask::run(
        this, [address, sid](const TStopFlag& aStop) { return checkWebsite(address, sid, aStop); },
        [self](TRoleDecision aDecision) {
            if (self)
                self->loadRole(aDecision.Role, aDecision.Message);
        });
}

void TfWizard::loadRole(TChosenRole aRole, const QString& aText)
{
    TAppContext& context = host().context();
    // A decision without a role is treated like a refusal: the banner shows its text and the
    // address step stays open for another try.
    if (aRole == TChosenRole::Refused || aRole == TChosenRole::None) {
        TBannerOptions banner;
        banner.Kind = TBannerKind::Error;
        banner.Text = aText;
        host().showBanner(banner);
        // In demo mode the switch keeps the field read-only, so it is left alone.
        if (!wViewLayoutAddressEntrySwitchView->isChecked())
            wViewLayoutAddressEntryEdit->setReadOnly(FFrozen);
        context.shell().OnboardingBusy = false;
        return;
    }
    FRole = aRole;
    host().overlay().hideActivity();
    QPointer<TfWizard> self(this);
    // The way in, reversed: the button drops to 232 in half the time the address takes to reach
    // 148. The notice therefore hangs on the address's end, the later of the two.
    animateBounds(wViewLayoutNext, true, 0, kBlockHeight + kNextTop, kBlockWidth, 32, kNextOut, 0, TEase::In);
    animateBounds(wViewLayoutAddress, true, 0, kBlockHeight, kBlockWidth, kAddressHeight, kAddressOut, 0,
                  TEase::In, [self]() {
                      if (!self)
                          return;
                      // The licence frame may have been destroyed during the animation; the
                      // guarded pointer is then null and no notice opens.
                      if (TfLicense* notice = self->license()) {
                          notice->setMode(TfLicense::TMode::Notice, self->FRole);
                          notice->runFrame();
                          notice->setVisibility(true);
                      }
                  });
    context.shell().OnboardingBusy = false;
}

void TfWizard::noticeAccepted()
{
    // The wizard stays, hidden, until the catalogue's first load frees it;
    // the window opens the role's frame and lets the agreement go.
    hide();
    Q_EMIT host().navigation().roleChosen(FRole);
}

// Declining the notice returns to an empty address step with the demo switch off.
void TfWizard::noticeAborted()
{
    FRole = TChosenRole::None;
    // Without the blocker, switching off would run the toggle handler, which puts the set-aside
    // address back and moves the focus. The caption and the text are therefore reset by hand
    // below.
    QSignalBlocker blocker(wViewLayoutAddressEntrySwitchView);
    wViewLayoutAddressEntrySwitchView->setChecked(false);
    FPutAside.clear();
    wViewLayoutAddressHeaderLabel->setText(localizeText(onboardingtexts::kWebsiteAddress));
    wViewLayoutAddressEntryEdit->clear();
    QPointer<TfWizard> self(this);
    slideAddressIn([self]() {
        if (self)
            self->host().context().shell().OnboardingBusy = false;
    });
}

// Holds only a field that was writable and frees only what it held. With the demo switch on, the
// field is already read-only, FFrozen stays false, and letting the close button go leaves it
// read-only.
void TfWizard::freezeFrame(bool aState)
{
    if (!isVisible() || !wViewLayout->isVisible())
        return;
    TUEdit* edit = wViewLayoutAddressEntryEdit;
    if (aState) {
        FFrozen = !edit->isReadOnly();
        if (FFrozen)
            edit->setReadOnly(true);
    } else if (FFrozen) {
        FFrozen = false;
        edit->setReadOnly(false);
    }
}

void TfWizard::wViewResize()
{
    wView->setGeometry(rect());
    // Centred on the lower edge: in a frame of 1000 by 600 the block stands at (1000 - 394) / 2 =
    // 303 and 600 - 148 = 452.
    wViewLayout->move((width() - kBlockWidth) / 2, height() - kBlockHeight);
}

void TfWizard::resizeEvent(QResizeEvent* aEvent)
{
    TFrame::resizeEvent(aEvent);
    wViewResize();
}

bool TfWizard::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    TUEdit* edit = wViewLayoutAddressEntryEdit;
    if (aWatched == edit) {
        // The prefix shows while the field has the focus or holds text; only leaving an empty
        // field folds it away.
        if (aEvent->type() == QEvent::FocusIn)
            widenPrefix(true);
        else if (aEvent->type() == QEvent::FocusOut && edit->text().isEmpty())
            widenPrefix(false);
    } else if (aWatched == wViewLayoutAddressEntryLabel) {
        // The prefix acts as part of the field. A double click arrives after a first press, so the
        // caret goes to the start and then the whole text is selected.
        if (aEvent->type() == QEvent::MouseButtonDblClick) {
            edit->setFocus();
            edit->selectAll();
            return true;
        }
        if (aEvent->type() == QEvent::MouseButtonPress) {
            edit->setFocus();
            edit->setCursorPosition(0);
            return true;
        }
    } else if (aWatched == wViewLayoutAddressHeader && aEvent->type() == QEvent::Resize) {
        // The switch shows only while the caption is not lying over the field.
        const bool collapsed = wViewLayoutAddressHeader->height() >= wViewLayoutAddressEntry->height();
        wViewLayoutAddressEntrySwitchView->setFixedWidth(collapsed ? 0 : kSwitchWidth);
        // A width of 0 alone would leave the switch reachable by Tab, so its focus policy changes
        // with it.
        wViewLayoutAddressEntrySwitchView->setFocusPolicy(collapsed ? Qt::NoFocus : Qt::StrongFocus);
    }
    return TFrame::eventFilter(aWatched, aEvent);
}

} // namespace qv
