/*
 * Asks for two texts, a company name and an address, and lets the user go on once both hold more
 * than blanks. enter() slides the rows in over read-only fields and unlocks them in the slide's
 * callback. Typing runs textChange(), which governs the button; a click on it, or Enter by way of
 * keyDown(), reaches goOn(), which tidies and locks the fields and slides the rows out. The
 * read-only state thus doubles as the mark that the rows are moving. fill() copies out whatever
 * the fields hold when it is called.
 */
#include "onboarding/OperatorCompanyStep.h"

#include "exchange/OperatorAccount.h"
#include "onboarding/OnboardingTexts.h"
#include "onboarding/OperatorOnboarding.h"
#include "platform/ShellState.h"
#include "services/AppContext.h"
#include "shell/IFrameHost.h"
#include "shell/TUEdit.h"
#include "text/LocalizedText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

namespace qv {

namespace {

// The height is the button's resting top plus its own height: 148 + 32 = 180.
constexpr int kWidth = 800, kHeight = 180;
constexpr int kTextLength = 255;
// Where the rows come to rest, and how long each takes.
constexpr int kRowsTop[] = {0, 64, 148};
// These arrays and kRowsTop go with FRows by index, so a new row needs an entry in all three.
// Coming in, the company row has the shortest time; going out, the button has.
constexpr int kRowsIn[] = {600, 900, 1200};
constexpr int kRowsOut[] = {600, 450, 300};

} // namespace

TOperatorCompanyStep::TOperatorCompanyStep(IFrameHost& aHost, QWidget* aParent)
    : TOperatorStep(aHost, QStringLiteral("oViewLayout3"), QSize(kWidth, kHeight), aParent)
{
    const TFieldGroup company = field(QStringLiteral("oViewLayout3Company"), kWidth, kTextLength);
    const TFieldGroup address = field(QStringLiteral("oViewLayout3Address"), kWidth, kTextLength);
    oViewLayout3CompanyEntryEdit = company.Edit;
    oViewLayout3CompanyHeaderLabel = company.Caption;
    oViewLayout3AddressEntryEdit = address.Edit;
    oViewLayout3AddressHeaderLabel = address.Caption;
    oViewLayout3Next = new TFlatButton(this);
    oViewLayout3Next->setObjectName(QStringLiteral("oViewLayout3Next"));
    oViewLayout3Next->resize(kWidth, 32);
    oViewLayout3Next->setEnabled(false);
    FRows = {company.Group, address.Group, oViewLayout3Next};
    for (TUEdit* each : {oViewLayout3CompanyEntryEdit, oViewLayout3AddressEntryEdit}) {
        each->installEventFilter(this);
        // The field is captured by value, since the loop variable is gone by the time the signal
        // is raised.
        connect(each, &QLineEdit::textChanged, this, [this, each]() { textChange(each); });
    }
    connect(oViewLayout3Next, &QPushButton::clicked, this, &TOperatorCompanyStep::goOn);
    hide();
}

void TOperatorCompanyStep::localize()
{
    using namespace onboardingtexts;
    oViewLayout3CompanyHeaderLabel->setText(localizeText(kCompanyName));
    oViewLayout3AddressHeaderLabel->setText(localizeText(kCompanyAddress));
    oViewLayout3CompanyEntryEdit->setAccessibleName(localizeText(kCompanyName));
    setFieldHint(oViewLayout3CompanyEntryEdit, localizeText(kCompanyNameHint));
    oViewLayout3AddressEntryEdit->setAccessibleName(localizeText(kCompanyAddress));
    setFieldHint(oViewLayout3AddressEntryEdit, localizeText(kCompanyAddressHint));
    oViewLayout3Next->setText(localizeText(kContinue));
    oViewLayout3Next->setAccessibleName(oViewLayout3Next->text());
}

void TOperatorCompanyStep::enter()
{
    show();
    setEditable(false);
    oViewLayout3CompanyEntryEdit->setFocus();
    // The slide can outlast the step, so its callback holds a guarded pointer instead of this.
    QPointer<TOperatorCompanyStep> self(this);
    slideRowsIn(FRows, kRowsTop, kRowsIn, [self]() {
        if (self)
            self->setEditable(true);
    });
    askOverDimmedView(onboardingtexts::kOrganisationProfile);
}

void TOperatorCompanyStep::fill(TOperatorProfile& aProfile) const
{
    aProfile.CompanyName = oViewLayout3CompanyEntryEdit->text().trimmed();
    aProfile.CompanyAddress = oViewLayout3AddressEntryEdit->text().trimmed();
}

void TOperatorCompanyStep::setEditable(bool aEditable)
{
    oViewLayout3CompanyEntryEdit->setReadOnly(!aEditable);
    oViewLayout3AddressEntryEdit->setReadOnly(!aEditable);
}

void TOperatorCompanyStep::textChange(TUEdit* aEdit)
{
    // On true this pass ends here, with neither the theme nor the button touched. The second
    // argument is false for both fields; the position field of the record step passes true.
    if (tidyPositionText(aEdit, false))
        return;
    aEdit->UpdateTheme();
    oViewLayout3Next->setEnabled(!oViewLayout3CompanyEntryEdit->text().trimmed().isEmpty()
                                 && !oViewLayout3AddressEntryEdit->text().trimmed().isEmpty());
}

// Enter goes on when it can; otherwise it leads to the first field that is still blank, the
// company name before the address.
void TOperatorCompanyStep::keyDown()
{
    if (oViewLayout3Next->isEnabled())
        goOn();
    else if (oViewLayout3CompanyEntryEdit->text().trimmed().isEmpty())
        oViewLayout3CompanyEntryEdit->setFocus();
    else
        oViewLayout3AddressEntryEdit->setFocus();
}

void TOperatorCompanyStep::goOn()
{
    // Enter can arrive while the rows still slide, and the button may be enabled then, so both
    // conditions are tested. The same test stops a second run once the fields are locked below.
    if (oViewLayout3CompanyEntryEdit->isReadOnly() || !oViewLayout3Next->isEnabled())
        return;
    host().context().shell().OnboardingBusy = true;
    for (TUEdit* each : {oViewLayout3CompanyEntryEdit, oViewLayout3AddressEntryEdit}) {
        // The text is tidied here as well because Enter leaves the focus in the field, so no
        // FocusOut has done it yet.
        each->setText(positionOnExit(each->text()));
        each->setReadOnly(true);
    }
    slideRowsOut(FRows, kRowsTop, kRowsOut);
}

bool TOperatorCompanyStep::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::FocusOut) {
        // Leaving a field tidies its text.
        auto* edit = static_cast<TUEdit*>(aWatched);
        // A locked field keeps its text: goOn() has tidied it already.
        if (!edit->isReadOnly()) {
            const QString tidy = positionOnExit(edit->text());
            if (tidy != edit->text())
                edit->setText(tidy);
        }
        return TOperatorStep::eventFilter(aWatched, aEvent);
    }
    if (aEvent->type() != QEvent::KeyPress)
        return TOperatorStep::eventFilter(aWatched, aEvent);
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter)
        keyDown();
    // Enter and Escape end here whether or not keyDown() could go on, so neither reaches the edit.
    if (enter || key == Qt::Key_Escape)
        return true;
    return TOperatorStep::eventFilter(aWatched, aEvent);
}

} // namespace qv
