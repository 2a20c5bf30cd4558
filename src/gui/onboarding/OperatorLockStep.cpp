/*
 * Takes a new lock code in a single field and keeps it for a later comparison. enter() slides the
 * field and the button up from below the step's edge and unlocks the field once the button has
 * landed. goOn() locks it again, slides both down, hides the step and then raises finished(). The
 * field is not cleared on the way, so codeMatches() can still compare against it afterwards.
 */
#include "onboarding/OperatorLockStep.h"

#include "onboarding/OnboardingTexts.h"
#include "onboarding/SignIn.h"
#include "shell/IFrameHost.h"
#include "shell/Overlay.h"
#include "shell/TUEdit.h"
#include "text/LocalizedText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

namespace qv {

namespace {

// The height is also the distance the rows travel: a row moved down by 148 lies wholly outside the
// step and is clipped.
constexpr int kWidth = 194, kHeight = 148;
constexpr int kNextTop = 84, kSwitchWidth = 46;

} // namespace

TOperatorLockStep::TOperatorLockStep(IFrameHost& aHost, QWidget* aParent)
    : TOperatorStep(aHost, QStringLiteral("oViewLayout4"), QSize(kWidth, kHeight), aParent)
{
    const TFieldGroup lock = field(QStringLiteral("oViewLayout4Lock"), kWidth, kLockCodeLength);
    oViewLayout4Lock = lock.Group;
    oViewLayout4LockHeader = lock.Header;
    oViewLayout4LockHeaderLabel = lock.Caption;
    oViewLayout4LockEntryEdit = lock.Edit;
    oViewLayout4LockEntrySwitchView =
        addMaskSwitch(oViewLayout4LockEntryEdit, QStringLiteral("oViewLayout4LockEntrySwitchView"));
    oViewLayout4Next = new TFlatButton(this);
    oViewLayout4Next->setObjectName(QStringLiteral("oViewLayout4Next"));
    oViewLayout4Next->setGeometry(0, kNextTop, kWidth, 32);
    oViewLayout4Next->setEnabled(false);
    oViewLayout4LockEntryEdit->installEventFilter(this);
    oViewLayout4LockHeader->installEventFilter(this);
    connect(oViewLayout4LockEntryEdit, &QLineEdit::textChanged, this, [this]() {
        // The text is not trimmed, so blanks count as part of the code.
        oViewLayout4Next->setEnabled(!oViewLayout4LockEntryEdit->text().isEmpty());
        oViewLayout4LockEntryEdit->UpdateTheme();
    });
    connect(oViewLayout4Next, &QPushButton::clicked, this, &TOperatorLockStep::goOn);
    hide();
}

void TOperatorLockStep::localize()
{
    using namespace onboardingtexts;
    oViewLayout4LockHeaderLabel->setText(localizeText(kLockCode));
    oViewLayout4LockEntryEdit->setAccessibleName(localizeText(kLockCode));
    setFieldHint(oViewLayout4LockEntryEdit, localizeText(kCreateLockCode));
    oViewLayout4LockEntrySwitchView->setAccessibleName(localizeText(kShowHide));
    oViewLayout4LockEntrySwitchView->setToolTip(localizeText(kShowHide));
    oViewLayout4Next->setText(localizeText(kContinue));
    oViewLayout4Next->setAccessibleName(oViewLayout4Next->text());
}

void TOperatorLockStep::enter()
{
    // The button starts at 148 + 84 = 232, the same distance below its place as the field is below
    // its own.
    oViewLayout4Lock->move(0, kHeight);
    oViewLayout4Next->move(0, kHeight + kNextTop);
    show();
    oViewLayout4LockEntrySwitchView->setChecked(true);
    oViewLayout4LockEntryEdit->setReadOnly(true);
    oViewLayout4LockEntryEdit->setFocus();
    slideTo(oViewLayout4Lock, 0, 600);
    QPointer<TOperatorLockStep> self(this);
    // The button takes 900 against the field's 600, so its callback is the one that marks the end
    // of the entrance.
    slideTo(oViewLayout4Next, kNextTop, 900, [self]() {
        if (self)
            self->oViewLayout4LockEntryEdit->setReadOnly(false);
    });
    askOverDimmedView(onboardingtexts::kCreateSecureCode);
}

bool TOperatorLockStep::codeMatches(const QString& aCode) const
{
    // An empty code is refused even while the field itself is empty. The comparison is exact, with
    // case and blanks counted.
    return !aCode.isEmpty() && aCode == oViewLayout4LockEntryEdit->text();
}

void TOperatorLockStep::goOn()
{
    TUEdit* lock = oViewLayout4LockEntryEdit;
    // Read-only means that the rows are sliding in or already leaving, so a second click or Enter
    // cannot start the exit twice.
    if (lock->isReadOnly() || !oViewLayout4Next->isEnabled())
        return;
    lock->setReadOnly(true);
    host().overlay().setRefocus(nullptr);
    QPointer<TOperatorLockStep> self(this);
    slideTo(oViewLayout4Next, kHeight + kNextTop, 300);
    // The field leaves last, 450 against 300, so hiding the step in its callback cuts off neither
    // slide.
    slideTo(oViewLayout4Lock, kHeight, 450, [self]() {
        if (!self)
            return;
        self->hide();
        Q_EMIT self->finished();
    });
}

bool TOperatorLockStep::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // A header height of 32 or more counts as lying over the field: the switch then gets no width
    // and no focus, so Tab cannot land on something unseen. At 31 it is 46 wide again.
    if (aEvent->type() == QEvent::Resize && aWatched == oViewLayout4LockHeader) {
        // The mask switch shows only while its caption is not lying over the field.
        const bool collapsed = oViewLayout4LockHeader->height() >= 32;
        oViewLayout4LockEntrySwitchView->setFixedWidth(collapsed ? 0 : kSwitchWidth);
        oViewLayout4LockEntrySwitchView->setFocusPolicy(collapsed ? Qt::NoFocus : Qt::StrongFocus);
    } else if (aEvent->type() == QEvent::KeyPress && aWatched == oViewLayout4LockEntryEdit) {
        const int key = static_cast<QKeyEvent*>(aEvent)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && oViewLayout4Next->isEnabled())
            goOn();
        // Enter is swallowed even when the field is empty and nothing follows; Escape is swallowed
        // too.
        if (enter || key == Qt::Key_Escape)
            return true;
    }
    return TOperatorStep::eventFilter(aWatched, aEvent);
}

} // namespace qv
