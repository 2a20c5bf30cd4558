/*
 * Signs a user in over two panels that slide up from the bottom: PIN and password first, then a
 * new lock code. The click on the first button runs signIn in the background, and signInDone
 * either reports the failure and reopens the fields or slides the panel out and goes on to
 * reload2. The change handlers enable the buttons, and clicks and the Enter key both respect that
 * state. A read-only field also tells the click handlers that a slide or a request is under way.
 * The lock code is kept only in its field, where lockCodeMatches looks it up after firstRunDone.
 */
#include "onboarding/TfUser.h"

#include "BuildSettings.h"
#include "exchange/LocalDirectory.h"
#include "exchange/WebsiteAddress.h"
#include "files/SettingsFile.h"
#include "onboarding/OnboardingControls.h"
#include "onboarding/OnboardingTexts.h"
#include "onboarding/SignIn.h"
#include "onboarding/WizardRules.h"
#include "platform/AccountIdentity.h"
#include "platform/ShellState.h"
#include "services/AppContext.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/Navigator.h"
#include "shell/Overlay.h"
#include "shell/ShellEvents.h"
#include "shell/TUEdit.h"
#include "text/LocalizedText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>

namespace qv {

namespace {

// The button of each panel ends 32 pixels above its bottom edge, which uViewResize puts on the
// window's: 212 - 148 - 32 in step 1 and 148 - 84 - 32 in step 2. A change of one height needs the
// matching top changed too.
constexpr int kStep1Width = 394, kStep1Height = 212;
constexpr int kStep2Width = 194, kStep2Height = 148;
constexpr int kLoginTop = 64, kNext1Top = 148, kNext2Top = 84;
constexpr int kPinWidth = 53, kPasswordWidth = 340;
constexpr int kSwitchWidth = 46;

} // namespace

TfUser::TfUser(IFrameHost& aHost, QWidget* aParent) : TFrame(aHost, aParent)
{
    uView = new QWidget(this);
    uView->setObjectName(QStringLiteral("uView"));

    // Step 1: the address (shown, not edited), PIN and password.
    uViewLayout1 = new QWidget(uView);
    uViewLayout1->setObjectName(QStringLiteral("uViewLayout1"));
    uViewLayout1->resize(kStep1Width, kStep1Height);
    const TFieldGroup address =
        makeFieldGroup(uViewLayout1, QStringLiteral("uViewLayout1Address"), kStep1Width);
    uViewLayout1Address = address.Group;
    // The address is plain text: a label takes the field's place, under its
    // raised caption.
    address.Edit->hide();
    uViewLayout1AddressEntryLabel = new QLabel(address.Entry);
    uViewLayout1AddressEntryLabel->setObjectName(QStringLiteral("uViewLayout1AddressEntryLabel"));
    uViewLayout1AddressEntryLabel->setFont(address.Edit->font());
    QPalette white = uViewLayout1AddressEntryLabel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    uViewLayout1AddressEntryLabel->setPalette(white);
    uViewLayout1AddressEntryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The cast is not checked, so makeFieldGroup must keep giving the entry a QHBoxLayout; the
    // stretch of 1 lets the label take the spare width.
    static_cast<QHBoxLayout*>(address.Entry->layout())->addWidget(uViewLayout1AddressEntryLabel, 1);
    setBackground(address.Entry, toQColor(palette::kMidBlue));
    uViewLayout1AddressHeaderLabel = address.Caption;
    address.Header->setGeometry(0, 0, kStep1Width, 20);
    QFont small = address.Caption->font();
    small.setPointSize(9);
    address.Caption->setFont(small);
    QPalette captionWhite = address.Caption->palette();
    captionWhite.setColor(QPalette::WindowText, Qt::white);
    address.Caption->setPalette(captionWhite);

    uViewLayout1Login = new QWidget(uViewLayout1);
    uViewLayout1Login->setObjectName(QStringLiteral("uViewLayout1Login"));
    uViewLayout1Login->setGeometry(0, kLoginTop, kStep1Width, 52);
    const TFieldGroup pin =
        makeFieldGroup(uViewLayout1Login, QStringLiteral("uViewLayout1LoginPIN"), kPinWidth);
    uViewLayout1LoginPINEntryEdit = pin.Edit;
    uViewLayout1LoginPINHeader = pin.Header;
    uViewLayout1LoginPINHeaderLabel = pin.Caption;
    uViewLayout1LoginPINEntryEdit->setAlignment(Qt::AlignCenter);
    uViewLayout1LoginPINEntryEdit->setMaxLength(kPinLength);
    // The validator holds back typed characters other than digits, but setText passes it by;
    // uViewLayout1LoginPINEntryEditChange cleans what arrives that way.
    uViewLayout1LoginPINEntryEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), uViewLayout1LoginPINEntryEdit));
    uViewLayout1LoginPINEntryEdit->PasteKind = TPasteKind::SignInPin;
    uViewLayout1LoginPINEntryEdit->PinCleaner = cleanPinPaste;
    pin.Entry->layout()->setContentsMargins(0, 0, 0, 0);

    const TFieldGroup password =
        makeFieldGroup(uViewLayout1Login, QStringLiteral("uViewLayout1LoginPassword"), kPasswordWidth);
    password.Group->move(kStep1Width - kPasswordWidth, 0);
    uViewLayout1LoginPasswordEntry = password.Entry;
    uViewLayout1LoginPasswordHeader = password.Header;
    uViewLayout1LoginPasswordHeaderLabel = password.Caption;
    uViewLayout1LoginPasswordEntryEdit = password.Edit;
    uViewLayout1LoginPasswordEntryEdit->setMaxLength(kPasswordLength);
    uViewLayout1LoginPasswordEntrySwitchView = addMaskSwitch(
        uViewLayout1LoginPasswordEntryEdit, QStringLiteral("uViewLayout1LoginPasswordEntrySwitchView"));

    uViewLayout1Next = new TFlatButton(uViewLayout1);
    uViewLayout1Next->setObjectName(QStringLiteral("uViewLayout1Next"));
    uViewLayout1Next->setGeometry(0, kNext1Top, kStep1Width, 32);

    // Step 2: the lock code.
    uViewLayout2 = new QWidget(uView);
    uViewLayout2->setObjectName(QStringLiteral("uViewLayout2"));
    uViewLayout2->resize(kStep2Width, kStep2Height);
    const TFieldGroup lock = makeFieldGroup(uViewLayout2, QStringLiteral("uViewLayout2Lock"), kStep2Width);
    uViewLayout2Lock = lock.Group;
    uViewLayout2LockEntry = lock.Entry;
    uViewLayout2LockHeader = lock.Header;
    uViewLayout2LockHeaderLabel = lock.Caption;
    uViewLayout2LockEntryEdit = lock.Edit;
    uViewLayout2LockEntryEdit->setMaxLength(kLockCodeLength);
    uViewLayout2LockEntrySwitchView =
        addMaskSwitch(uViewLayout2LockEntryEdit, QStringLiteral("uViewLayout2LockEntrySwitchView"));
    uViewLayout2Next = new TFlatButton(uViewLayout2);
    uViewLayout2Next->setObjectName(QStringLiteral("uViewLayout2Next"));
    uViewLayout2Next->setGeometry(0, kNext2Top, kStep2Width, 32);

    // The edits are watched for key presses, the two headers below for their height, from which
    // eventFilter tells whether a caption lies over its field.
    for (TUEdit* each :
         {uViewLayout1LoginPINEntryEdit, uViewLayout1LoginPasswordEntryEdit, uViewLayout2LockEntryEdit})
        each->installEventFilter(this);
    for (QWidget* each : {uViewLayout1LoginPasswordHeader, uViewLayout2LockHeader})
        each->installEventFilter(this);

    connect(uViewLayout1LoginPINEntryEdit, &QLineEdit::textChanged, this,
            &TfUser::uViewLayout1LoginPINEntryEditChange);
    connect(uViewLayout1LoginPasswordEntryEdit, &QLineEdit::textChanged, this,
            &TfUser::uViewLayout1LoginPasswordEntryEditChange);
    connect(uViewLayout2LockEntryEdit, &QLineEdit::textChanged, this,
            &TfUser::uViewLayout2LockEntryEditChange);
    connect(uViewLayout1Next, &QPushButton::clicked, this, &TfUser::uViewLayout1NextClick);
    connect(uViewLayout2Next, &QPushButton::clicked, this, &TfUser::uViewLayout2NextClick);
    connect(&aHost.events(), &TShellEvents::languageChanged, this, &TfUser::localize);
    connect(&aHost.events(), &TShellEvents::closeButtonHeld, this, &TfUser::freezeFrame);
    uViewLayout1->hide();
    uViewLayout2->hide();
}

void TfUser::runFrame()
{
    uViewLayout1->hide();
    uViewLayout2->hide();
    uViewLayout1AddressEntryLabel->setText(host().context().settings().WebsiteAddress);
    // Disabled before addressLoad runs, because that may enable the first button again for the
    // demonstration account; the other order would leave it locked.
    uViewLayout1Next->setEnabled(false);
    uViewLayout2Next->setEnabled(false);
    localize();
    show();
    addressLoad();
}

// Runs at the start and after each language change. It sets captions, hints and accessible names
// and leaves the entered text alone, so it may run in the middle of a step.
void TfUser::localize()
{
    using namespace onboardingtexts;
    uViewLayout1AddressHeaderLabel->setText(localizeText(kWebsiteAddress));
    uViewLayout1AddressEntryLabel->setAccessibleName(localizeText(kWebsiteAddress));
    uViewLayout1LoginPINHeaderLabel->setText(localizeText(kPin));
    setFieldHint(uViewLayout1LoginPINEntryEdit, localizeText(kEnterPin));
    uViewLayout1LoginPINEntryEdit->setAccessibleName(localizeText(kPin));
    uViewLayout1LoginPasswordHeaderLabel->setText(localizeText(kPassword));
    setFieldHint(uViewLayout1LoginPasswordEntryEdit, localizeText(kEnterPassword));
    uViewLayout1LoginPasswordEntryEdit->setAccessibleName(localizeText(kPassword));
    uViewLayout1LoginPasswordEntrySwitchView->setAccessibleName(localizeText(kShowHide));
    uViewLayout1LoginPasswordEntrySwitchView->setToolTip(localizeText(kShowHide));
    uViewLayout1Next->setText(localizeText(kContinue));
    uViewLayout1Next->setAccessibleName(uViewLayout1Next->text());
    uViewLayout2LockHeaderLabel->setText(localizeText(kLockCode));
    setFieldHint(uViewLayout2LockEntryEdit, localizeText(kCreateLockCode));
    uViewLayout2LockEntryEdit->setAccessibleName(localizeText(kLockCode));
    uViewLayout2LockEntrySwitchView->setAccessibleName(localizeText(kShowHide));
    uViewLayout2LockEntrySwitchView->setToolTip(localizeText(kShowHide));
    uViewLayout2Next->setText(localizeText(kContinue));
    uViewLayout2Next->setAccessibleName(uViewLayout2Next->text());
}

QString TfUser::websiteAddress() const
{
    return host().context().settings().WebsiteAddress;
}

void TfUser::addressLoad()
{
    uViewResize();
    // The parts start a panel's height, 212, too low and are clipped by the panel until they slide
    // up: 212 to 0, 276 to 64 and 360 to 148. The times of 300, 600 and 900 ms make them arrive
    // one after the other.
    uViewLayout1Address->move(0, kStep1Height);
    uViewLayout1Login->move(0, kStep1Height + kLoginTop);
    uViewLayout1Next->move(0, kStep1Height + kNext1Top);
    uViewLayout1->show();
    TUEdit* pin = uViewLayout1LoginPINEntryEdit;
    TUEdit* password = uViewLayout1LoginPasswordEntryEdit;
    pin->setReadOnly(true);

    // The demonstration site: its account is filled in and stays read-only.
    TSettingsValues& settings = host().context().settings();
    if (isDemoWebsite(settings.WebsiteAddress)) {
        settings.WebsiteAddress = QString::fromLatin1(kHttpsPrefix) + demoHost(currentLanguage());
        // A value of 0 or more marks the demonstration account. The length is compared again in
        // uViewLayout1NextClick, so the mark holds there only while the address keeps it.
        FDemoLength = int(settings.WebsiteAddress.size());
        uViewLayout1AddressEntryLabel->setText(settings.WebsiteAddress);
        pin->setText(QString::fromUtf8(build::kDemoPin));
    }
    pin->setFocus();
    QPointer<TfUser> self(this);
    // Only an empty PIN opens the fields after the slide; a PIN already there, such as the
    // demonstration one, keeps them read-only.
    slideTo(uViewLayout1Address, 0, 300, [self]() {
        if (self && self->uViewLayout1LoginPINEntryEdit->text().isEmpty())
            self->setCredentialsWritable(true);
    });
    uViewLayout1LoginPasswordEntrySwitchView->setChecked(true);
    password->setReadOnly(true);
    if (FDemoLength >= 0) {
        password->setText(QString::fromUtf8(build::kDemoPassword));
        // The PIN was filled in before the password, so the button is judged again with both in
        // place. It has to be enabled by then, as a disabled widget does not take the focus.
        uViewLayout1LoginPINEntryEditChange();
        uViewLayout1Next->setFocus();
    }
    slideTo(uViewLayout1Login, kLoginTop, 600);
    slideTo(uViewLayout1Next, kNext1Top, 900);
}

void TfUser::setCredentialsWritable(bool aWritable)
{
    uViewLayout1LoginPINEntryEdit->setReadOnly(!aWritable);
    uViewLayout1LoginPasswordEntryEdit->setReadOnly(!aWritable);
}

void TfUser::uViewLayout1LoginPINEntryEditChange()
{
    TUEdit* pin = uViewLayout1LoginPINEntryEdit;
    // cleanPinText must return its own result unchanged, or the setText below would call this
    // handler without end. The button is judged only in the pass that finds nothing to clean.
    const QString cleaned = cleanPinText(pin->text());
    if (cleaned != pin->text()) {
        pin->setText(cleaned); // raises the change again
        return;
    }
    uViewLayout1Next->setEnabled(
        signInEnabled(pin->text(), uViewLayout1LoginPasswordEntryEdit->text(), TSignInChange::Pin));
    pin->UpdateTheme();
}

void TfUser::uViewLayout1LoginPasswordEntryEditChange()
{
    uViewLayout1Next->setEnabled(signInEnabled(uViewLayout1LoginPINEntryEdit->text(),
                                               uViewLayout1LoginPasswordEntryEdit->text(),
                                               TSignInChange::Password));
    uViewLayout1LoginPasswordEntryEdit->UpdateTheme();
}

// Enter in either field of step 1. With the button disabled it moves on to an empty field, the
// password first: with a PIN typed and no password, or with neither, the cursor goes to the
// password. If both hold text it stays where it is.
void TfUser::keyDown1()
{
    if (uViewLayout1Next->isEnabled()) {
        uViewLayout1NextClick();
        return;
    }
    if (uViewLayout1LoginPasswordEntryEdit->text().trimmed().isEmpty())
        uViewLayout1LoginPasswordEntryEdit->setFocus();
    else if (uViewLayout1LoginPINEntryEdit->text().trimmed().isEmpty())
        uViewLayout1LoginPINEntryEdit->setFocus();
}

void TfUser::uViewLayout1NextClick()
{
    TUEdit* pin = uViewLayout1LoginPINEntryEdit;
    TUEdit* password = uViewLayout1LoginPasswordEntryEdit;
    TAppContext& context = host().context();
    const bool demo = FDemoLength >= 0 && context.settings().WebsiteAddress.size() == FDemoLength;
    // A read-only PIN normally means that the panel is still sliding or a sign-in is under way, so
    // the click is ignored. The demonstration PIN is read-only as well and has to be let through;
    // for it the running task and the overlay are what stop a second sign-in.
    if (!(demo || !pin->isReadOnly()) || pin->text().isEmpty() || password->text().isEmpty()
        || !uViewLayout1Next->isEnabled() || UITask.running() || host().overlay().isVisible())
        return;
    // Cleared by signInDone on a failure and otherwise by reload2, once the second panel is on its
    // way.
    context.shell().OnboardingBusy = true;
    host().overlay().setVisibility(TOverlayLevel::Dim, 300, true, true);
    setCredentialsWritable(false);

    // The held credentials: later requests of the catalogue send them.
    context.settings().AccountCode = pin->text();
    context.settings().Password = password->text();
    const QString account = pin->text(), secret = password->text(), sid = currentSid();
    TLocalDirectory local = context.localDirectory();
    QPointer<TfUser> self(this);
    // The stop flag is not handed to signIn, so a started sign-in runs to its end; the guarded
    // pointer drops a result that comes after the frame has gone.
    UITask = TBackgroundTask::run(
        this,
        [local, sid, account, secret](const TStopFlag&) mutable {
            return signIn(local, sid, account, secret);
        },
        [self](TSignInResult aResult) {
            if (self)
                self->signInDone(aResult);
        });
}

void TfUser::signInDone(const TSignInResult& aResult)
{
    TAppContext& context = host().context();
    if (!aResult.Ok) {
        TBannerOptions banner;
        banner.Kind = TBannerKind::Error;
        banner.Text = aResult.Message;
        // An unknown reply: dismissing the message starts the program anew.
        if (aResult.Reload)
            banner.Restart = TRestartCode::Restart;
        host().showBanner(banner);
        setCredentialsWritable(true);
        context.shell().OnboardingBusy = false;
        return;
    }
    QPointer<TfUser> self(this);
    // The panel leaves in the reverse order of its arrival, the button first. reload2 hangs on the
    // address, the slowest at 600 ms, so the panel is not hidden before the other parts are out.
    animateBounds(uViewLayout1Next, true, 0, kStep1Height + kNext1Top, kStep1Width, 32, 300, 0, TEase::In);
    animateBounds(uViewLayout1Login, true, 0, kStep1Height + kLoginTop, kStep1Width, 52, 450, 0, TEase::In);
    animateBounds(uViewLayout1Address, true, 0, kStep1Height, kStep1Width, 52, 600, 0, TEase::In, [self]() {
        if (self)
            self->reload2();
    });
}

void TfUser::reload2()
{
    uViewLayout1->hide();
    uViewResize();
    uViewLayout2Lock->move(0, kStep2Height);
    uViewLayout2Next->move(0, kStep2Height + kNext2Top);
    uViewLayout2->show();
    uViewLayout2LockEntrySwitchView->setChecked(true);
    TUEdit* lock = uViewLayout2LockEntryEdit;
    // Read-only until the button, the slower of the two, has arrived after 900 ms; the click
    // handler refuses a read-only field, so the step cannot be left before it is fully in.
    lock->setReadOnly(true);
    lock->setFocus();
    slideTo(uViewLayout2Lock, 0, 600);
    QPointer<TfUser> self(this);
    slideTo(uViewLayout2Next, kNext2Top, 900, [self]() {
        if (self)
            self->uViewLayout2LockEntryEdit->setReadOnly(false);
    });
    // The banner goes with the overlay the sign-in left; the code is typed
    // into this field next.
    host().overlay().setRefocus(lock);
    TBannerOptions banner;
    banner.Kind = TBannerKind::Warning;
    banner.Text = onboardingtexts::withHideNote(onboardingtexts::kCreateSecureCode);
    host().showBanner(banner);
    host().context().shell().OnboardingBusy = false;
}

// The lock code is judged against the PIN held as AccountCode and the password still in the hidden
// first panel, so that field must not be cleared after the sign-in.
void TfUser::uViewLayout2LockEntryEditChange()
{
    uViewLayout2Next->setEnabled(lockCodeAccepted(uViewLayout2LockEntryEdit->text(),
                                                  host().context().settings().AccountCode,
                                                  uViewLayout1LoginPasswordEntryEdit->text()));
    uViewLayout2LockEntryEdit->UpdateTheme();
}

void TfUser::uViewLayout2NextClick()
{
    TUEdit* lock = uViewLayout2LockEntryEdit;
    // Read-only covers both ends of the step: the panel still sliding in, and a second click after
    // the first, since the first one sets it below. That keeps firstRunDone from being emitted
    // twice.
    if (lock->isReadOnly() || !uViewLayout2Next->isEnabled())
        return;
    lock->setReadOnly(true);
    host().overlay().setRefocus(nullptr);
    QPointer<TfUser> self(this);
    animateBounds(uViewLayout2Next, true, 0, kStep2Height + kNext2Top, kStep2Width, 32, 300, 0, TEase::In);
    animateBounds(uViewLayout2Lock, true, 0, kStep2Height, kStep2Width, 52, 450, 0, TEase::In, [self]() {
        if (!self)
            return;
        // Hidden but not emptied: lockCodeMatches compares with the text of this field.
        self->uViewLayout2->hide();
        // The catalogue takes over; its first load finishes the setup and
        // frees this frame and the wizard.
        Q_EMIT self->host().navigation().firstRunDone();
    });
}

bool TfUser::lockCodeMatches(const QString& aCode) const
{
    // An empty code is refused outright, so it cannot match a field that is empty too. The
    // comparison is exact, upper and lower case included.
    return !aCode.isEmpty() && aCode == uViewLayout2LockEntryEdit->text();
}

void TfUser::freezeFrame(bool aState)
{
    if (!aState) {
        FFrozen.thaw();
        return;
    }
    QList<TUEdit*> shown;
    if (uViewLayout1->isVisible())
        shown.append(uViewLayout1LoginPINEntryEdit);
    if (uViewLayout2->isVisible())
        shown.append(uViewLayout2LockEntryEdit);
    FFrozen.freeze(shown);
}

void TfUser::uViewResize()
{
    uView->setGeometry(rect());
    // The panels are centred and stand on the bottom edge: in a window of 1000 by 600 the first
    // goes to 303, 388 and the second to 403, 452.
    uViewLayout1->move((width() - kStep1Width) / 2, height() - kStep1Height);
    uViewLayout2->move((width() - kStep2Width) / 2, height() - kStep2Height);
}

void TfUser::resizeEvent(QResizeEvent* aEvent)
{
    TFrame::resizeEvent(aEvent);
    // Only the view and the panels move here; the slides run on the panels' children in panel
    // coordinates, so a resize in the middle of one does not disturb it.
    uViewResize();
}

bool TfUser::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::Resize) {
        // A mask switch shows only while its caption is not lying over the field.
        if (aWatched == uViewLayout1LoginPasswordHeader || aWatched == uViewLayout2LockHeader) {
            auto* header = static_cast<QWidget*>(aWatched);
            TToggleSwitch* view = aWatched == uViewLayout2LockHeader
                                      ? uViewLayout2LockEntrySwitchView
                                      : uViewLayout1LoginPasswordEntrySwitchView;
            // At 32 pixels or more the caption lies over the field, and the switch shrinks to
            // nothing and drops out of the Tab order; at 20, say, the caption is raised and the
            // switch gets its 46 pixels.
            const bool collapsed = header->height() >= 32;
            view->setFixedWidth(collapsed ? 0 : kSwitchWidth);
            view->setFocusPolicy(collapsed ? Qt::NoFocus : Qt::StrongFocus);
        }
        return TFrame::eventFilter(aWatched, aEvent);
    }
    if (aEvent->type() != QEvent::KeyPress)
        return TFrame::eventFilter(aWatched, aEvent);
    auto* key = static_cast<QKeyEvent*>(aEvent);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (aWatched == uViewLayout1LoginPINEntryEdit || aWatched == uViewLayout1LoginPasswordEntryEdit) {
        if (enter) {
            keyDown1();
            return true;
        }
        // Keys without text, such as the arrows, and paste pass by here. Of the rest only
        // printable characters are tested: Backspace carries a control character and so still
        // reaches the field. pinKeyAccepted is also told whether the field is empty and whether
        // Ctrl is down.
        if (aWatched == uViewLayout1LoginPINEntryEdit && !key->text().isEmpty()
            && !key->matches(QKeySequence::Paste)) {
            const QChar typed = key->text().at(0);
            if (typed.isPrint()
                && !pinKeyAccepted(typed, uViewLayout1LoginPINEntryEdit->text().isEmpty(),
                                   key->modifiers().testFlag(Qt::ControlModifier)))
                return true;
        }
    } else if (aWatched == uViewLayout2LockEntryEdit && enter) {
        // Enter is swallowed here even when the button is disabled, so nothing else reacts to it.
        if (uViewLayout2Next->isEnabled())
            uViewLayout2NextClick();
        return true;
    }
    return TFrame::eventFilter(aWatched, aEvent);
}

} // namespace qv
