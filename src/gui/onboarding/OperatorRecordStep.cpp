/*
 * Takes the operator's names, position, hire date and birth date, and goes on only when all are
 * filled in and the two dates agree. Changes in the texts and dates meet in changed(), which
 * governs the button, while Enter meets in keyDown(), which goes on or leads to the first gap.
 * goOn() checks the dates, then tidies and locks the fields and slides the rows out. Text is
 * cleaned at three points: keys are filtered before they reach a name, changes are corrected as
 * they happen, and leaving a field tidies it. enter() holds the fields read-only while the rows
 * arrive.
 */
#include "onboarding/OperatorRecordStep.h"

#include "exchange/OperatorAccount.h"
#include "onboarding/OnboardingTexts.h"
#include "onboarding/OperatorOnboarding.h"
#include "onboarding/TDateFields.h"
#include "platform/Clock.h"
#include "platform/ShellState.h"
#include "services/AppContext.h"
#include "shell/IFrameHost.h"
#include "shell/Overlay.h"
#include "shell/TUEdit.h"
#include "shell/WindowDecor.h"
#include "text/LocaleState.h"
#include "text/LocalizedText.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

namespace qv {

namespace {

// The height is the button's top plus its height: 340 + 32 = 372.
constexpr int kRowWidth = 394, kHeight = 372;
constexpr int kNameLength = 50, kPositionLength = 255;
// Where the rows come to rest, and how long each takes.
constexpr int kRowsTop[] = {0, 64, 128, 192, 256, 340};
// Matched with FRows by index, as are the tops and the times out. The first name arrives first,
// after 600, and the button last, after 2100; on the way out the button leads with 300 and the
// first name takes 1050.
constexpr int kRowsIn[] = {600, 900, 1200, 1500, 1800, 2100};
constexpr int kRowsOut[] = {1050, 900, 750, 600, 450, 300};
constexpr int kImageAfterRows = 900; // the emblem back to full as the rows leave

} // namespace

TOperatorRecordStep::TOperatorRecordStep(IFrameHost& aHost, QWidget* aParent)
    : TOperatorStep(aHost, QStringLiteral("oViewLayout2"), QSize(kRowWidth, kHeight), aParent)
{
    const TFieldGroup first = field(QStringLiteral("oViewLayout2First"), kRowWidth, kNameLength);
    const TFieldGroup last = field(QStringLiteral("oViewLayout2Last"), kRowWidth, kNameLength);
    const TFieldGroup position = field(QStringLiteral("oViewLayout2Position"), kRowWidth, kPositionLength);
    oViewLayout2FirstEntryEdit = first.Edit;
    oViewLayout2FirstHeaderLabel = first.Caption;
    oViewLayout2LastEntryEdit = last.Edit;
    oViewLayout2LastHeaderLabel = last.Caption;
    oViewLayout2PositionEntryEdit = position.Edit;
    oViewLayout2PositionHeaderLabel = position.Caption;
    oViewLayout2Hire = new TDateFields(QStringLiteral("oViewLayout2Hire"), TDateKind::Hire, this);
    oViewLayout2Birth = new TDateFields(QStringLiteral("oViewLayout2Birth"), TDateKind::Birth, this);
    oViewLayout2Next = new TFlatButton(this);
    oViewLayout2Next->setObjectName(QStringLiteral("oViewLayout2Next"));
    oViewLayout2Next->resize(kRowWidth, 32);
    oViewLayout2Next->setEnabled(false);
    // The order here must follow the arrays above, since a row finds its place and its times by
    // index.
    FRows = {first.Group, last.Group, position.Group, oViewLayout2Hire, oViewLayout2Birth, oViewLayout2Next};
    for (TDateFields* each : {oViewLayout2Hire, oViewLayout2Birth}) {
        // The date rules read today on the program's clock.
        each->Today = []() {
            // The clock's seconds are local already. Reading them as UTC keeps Qt from adding the
            // zone a second time, which two hours east of UTC would turn 23:00 into the next day.
            return QDateTime::fromSecsSinceEpoch(clock().nowLocalSeconds(), Qt::UTC).date();
        };
        connect(each, &TDateFields::changed, this, &TOperatorRecordStep::changed);
        connect(each, &TDateFields::enterPressed, this, &TOperatorRecordStep::keyDown);
    }
    // A full hire date asks for the birth date while the record is not complete.
    connect(oViewLayout2Hire, &TDateFields::filled, this, [this]() {
        // In a complete record the focus stays put, so that correcting the hire date does not
        // throw the user into the birth date.
        if (!oViewLayout2Next->isEnabled())
            oViewLayout2Birth->fieldAt(0)->setFocus();
    });
    for (TUEdit* each :
         {oViewLayout2FirstEntryEdit, oViewLayout2LastEntryEdit, oViewLayout2PositionEntryEdit})
        each->installEventFilter(this);
    for (TUEdit* each : {oViewLayout2FirstEntryEdit, oViewLayout2LastEntryEdit})
        connect(each, &QLineEdit::textChanged, this, [this, each]() { nameChange(each); });
    connect(oViewLayout2PositionEntryEdit, &QLineEdit::textChanged, this,
            [this]() { positionChange(oViewLayout2PositionEntryEdit); });
    connect(oViewLayout2Next, &QPushButton::clicked, this, &TOperatorRecordStep::goOn);
    hide();
}

void TOperatorRecordStep::localize()
{
    using namespace onboardingtexts;
    const std::pair<QLabel*, const QString*> captions[] = {
        {oViewLayout2FirstHeaderLabel, &kFirstName},
        {oViewLayout2LastHeaderLabel, &kLastName},
        {oViewLayout2PositionHeaderLabel, &kPosition},
    };
    for (const auto& [label, text] : captions)
        label->setText(localizeText(*text));
    oViewLayout2FirstEntryEdit->setAccessibleName(localizeText(kFirstName));
    oViewLayout2LastEntryEdit->setAccessibleName(localizeText(kLastName));
    oViewLayout2PositionEntryEdit->setAccessibleName(localizeText(kPosition));
    oViewLayout2Next->setText(localizeText(kContinue));
    oViewLayout2Next->setAccessibleName(oViewLayout2Next->text());
    // The date fields follow the locale's short-date order, taken anew.
    oViewLayout2Hire->setCaption(kHireDate);
    oViewLayout2Birth->setCaption(kBirthDate);
    const QString order = getDateOrder();
    oViewLayout2Hire->setOrder(order);
    oViewLayout2Birth->setOrder(order);
    // The tab links come after setOrder(), so that they join the dates as they stand in the order
    // just given. They run from position to hire date, birth date and button; the links inside a
    // date are not made here.
    setTabOrder(oViewLayout2PositionEntryEdit, oViewLayout2Hire->fieldAt(0));
    setTabOrder(oViewLayout2Hire->fieldAt(2), oViewLayout2Birth->fieldAt(0));
    setTabOrder(oViewLayout2Birth->fieldAt(2), oViewLayout2Next);
}

void TOperatorRecordStep::enter()
{
    show();
    setEditable(false);
    oViewLayout2FirstEntryEdit->setFocus();
    QPointer<TOperatorRecordStep> self(this);
    // goOn() refuses read-only fields, so Enter has no way past this step while the rows are still
    // arriving.
    slideRowsIn(FRows, kRowsTop, kRowsIn, [self]() {
        if (self)
            self->setEditable(true);
    });
    host().overlay().setRefocus(oViewLayout2FirstEntryEdit);
    TBannerOptions banner;
    banner.Kind = TBannerKind::Warning;
    banner.Text = onboardingtexts::withHideNote(onboardingtexts::kFirstAccount);
    host().showBanner(banner);
}

// The texts are trimmed here too, so the result does not depend on a field having been left first.
// The dates are taken as they stand, without a check of their own.
void TOperatorRecordStep::fill(TOperatorProfile& aProfile) const
{
    aProfile.FirstName = oViewLayout2FirstEntryEdit->text().trimmed();
    aProfile.LastName = oViewLayout2LastEntryEdit->text().trimmed();
    aProfile.Position = oViewLayout2PositionEntryEdit->text().trimmed();
    aProfile.HireDate = oViewLayout2Hire->triple().text();
    aProfile.BirthDate = oViewLayout2Birth->triple().text();
}

void TOperatorRecordStep::setEditable(bool aEditable)
{
    for (TUEdit* each :
         {oViewLayout2FirstEntryEdit, oViewLayout2LastEntryEdit, oViewLayout2PositionEntryEdit})
        each->setReadOnly(!aEditable);
    oViewLayout2Hire->setReadOnly(!aEditable);
    oViewLayout2Birth->setReadOnly(!aEditable);
}

void TOperatorRecordStep::nameChange(TUEdit* aEdit)
{
    // A selection is being typed over: the rules wait for the next change.
    if (!aEdit->hasSelectedText()) {
        const TNameEdit cleaned = nameAfterChange(aEdit->text(), aEdit->cursorPosition());
        if (cleaned.Text != aEdit->text()) {
            // The nested change does the rest, theme and button included, which is why this pass
            // returns. It relies on cleaned text coming back unchanged; otherwise the calls would
            // go on nesting.
            aEdit->setText(cleaned.Text); // raises the change again
            // setText() puts the caret at the end, so it is moved back to where the typing was.
            aEdit->setCursorPosition(cleaned.Caret);
            return;
        }
    }
    aEdit->UpdateTheme();
    changed();
}

void TOperatorRecordStep::positionChange(TUEdit* aEdit)
{
    // On true the pass ends early, before the theme and the button are brought up to date.
    if (tidyPositionText(aEdit, true))
        return;
    aEdit->UpdateTheme();
    changed();
}

void TOperatorRecordStep::changed()
{
    // Blanks alone do not fill a text field. Whether the dates fit together is not asked here but
    // in goOn().
    oViewLayout2Next->setEnabled(!oViewLayout2FirstEntryEdit->text().trimmed().isEmpty()
                                 && !oViewLayout2LastEntryEdit->text().trimmed().isEmpty()
                                 && !oViewLayout2PositionEntryEdit->text().trimmed().isEmpty()
                                 && oViewLayout2Hire->full() && oViewLayout2Birth->full());
}

void TOperatorRecordStep::keyDown()
{
    if (oViewLayout2Next->isEnabled()) {
        goOn();
        return;
    }
    // The search runs in the order of the rows, texts before dates, and stops at the first gap.
    for (TUEdit* each :
         {oViewLayout2FirstEntryEdit, oViewLayout2LastEntryEdit, oViewLayout2PositionEntryEdit}) {
        if (each->text().trimmed().isEmpty()) {
            each->setFocus();
            return;
        }
    }
    for (TDateFields* dates : {oViewLayout2Hire, oViewLayout2Birth}) {
        for (int index = 0; index < 3; ++index) {
            TUEdit* each = dates->fieldAt(index);
            // A date part counts as a gap until it has its full length: with room for two digits,
            // a lone 5 still draws the focus. If no part is short, the focus stays where it is.
            if (each->text().size() != each->maxLength()) {
                each->setFocus();
                return;
            }
        }
    }
}

void TOperatorRecordStep::goOn()
{
    // Also keeps a second Enter or click from starting the exit again, since the fields are locked
    // further down.
    if (oViewLayout2FirstEntryEdit->isReadOnly() || !oViewLayout2Next->isEnabled())
        return;
    const TDatesCheck check = checkHireAndBirth(oViewLayout2Hire->triple(), oViewLayout2Birth->triple());
    if (check != TDatesCheck::Ok) {
        // The record is full but its dates clash, so the button is turned off by hand. The next
        // change to a field runs changed(), which turns it on again, and the dates are then
        // checked anew.
        oViewLayout2Next->setEnabled(false);
        host().overlay().setVisibility(TOverlayLevel::Dim, 300, false, false);
        showOperatorError(host(),
                          check == TDatesCheck::HireNotLater ? onboardingtexts::kHireNotLater
                                                             : onboardingtexts::kDatesTooClose,
                          false);
        return;
    }
    host().context().shell().OnboardingBusy = true;
    // Enter leaves the focus in its field, so the tidying done on FocusOut may not have happened
    // yet. fill() reads these same fields and gets the tidied text.
    oViewLayout2FirstEntryEdit->setText(nameOnExit(oViewLayout2FirstEntryEdit->text()));
    oViewLayout2LastEntryEdit->setText(nameOnExit(oViewLayout2LastEntryEdit->text()));
    oViewLayout2PositionEntryEdit->setText(positionOnExit(oViewLayout2PositionEntryEdit->text()));
    setEditable(false);
    // The rows leave the emblem's dots they dimmed.
    host().decor().setImageAlpha(255, kImageAfterRows);
    // The times out go down the rows from 1050 to 300, so the rows clear from the bottom up.
    slideRowsOut(FRows, kRowsTop, kRowsOut);
}

bool TOperatorRecordStep::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    const bool name = aWatched == oViewLayout2FirstEntryEdit || aWatched == oViewLayout2LastEntryEdit;
    if (aEvent->type() == QEvent::FocusOut) {
        // Leaving a field tidies its text.
        auto* edit = static_cast<TUEdit*>(aWatched);
        // Locked fields are passed over, so losing the focus during a slide changes no text.
        if (!edit->isReadOnly()) {
            const QString tidy = name ? nameOnExit(edit->text()) : positionOnExit(edit->text());
            if (tidy != edit->text())
                edit->setText(tidy);
        }
        return TOperatorStep::eventFilter(aWatched, aEvent);
    }
    if (aEvent->type() != QEvent::KeyPress)
        return TOperatorStep::eventFilter(aWatched, aEvent);
    auto* key = static_cast<QKeyEvent*>(aEvent);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        keyDown();
        return true;
    }
    // For the names Escape goes on to the base filter: its text is not printable, so the test
    // below lets it through.
    if (key->key() == Qt::Key_Escape && !name)
        return true;
    // Arrow keys carry no text and Backspace no printable one, so both pass. Paste passes as well,
    // since its first character says nothing about the rest; nameChange() cleans what it brings
    // in.
    if (name && !key->text().isEmpty() && !key->matches(QKeySequence::Paste)) {
        const QChar typed = key->text().at(0);
        // A refused character is swallowed before the edit sees it, so the text does not change
        // and the caret stays put.
        if (typed.isPrint() && !nameKeyAccepted(typed, key->modifiers().testFlag(Qt::ControlModifier)))
            return true;
    }
    return TOperatorStep::eventFilter(aWatched, aEvent);
}

} // namespace qv
