/*
 * Runs the profile section of a settings page, whose two rows open a view in place: one removes
 * the profile, the other changes the lock code. The controls are built once as children of the
 * section and afterwards only moved in and out of sight, with FView telling which view is open.
 * Opening a view sends the head away, brings the view's controls in and asks the owner, through
 * the hooks, for a new height; leaving it does the reverse. A new lock code is checked here first,
 * then changed by a background task on the given pool, and the verdict comes back as a focus move,
 * a shake or a banner.
 */
#include "settings/ProfileSection.h"

#include "platform/ShellState.h"
#include "security/KeyStore.h"
#include "services/AppContext.h"
#include "services/LockCodeChange.h"
#include "settings/RegulatorLayout.h"
#include "settings/RegulatorTexts.h"
#include "shell/Animations.h"
#include "shell/IFrameHost.h"
#include "shell/LabelLook.h"
#include "shell/SettingControls.h"
#include "shell/TNewLabel.h"
#include "shell/TUEdit.h"
#include "text/LocalizedText.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QThreadPool>

namespace qv {

using namespace regulatortexts;
using namespace regulatorlayout;

namespace {

// Only the thumb of a switch that is off depends on the focus; the other colours are the same in
// both states.
TSwitchColors maskColors(bool aFocused)
{
    TSwitchColors colors;
    colors.OffFill = palette::kAccent;
    colors.OnFill = palette::kAccent;
    colors.OnThumb = palette::kWhite;
    colors.HoverFill = palette::kFilterSwitchHover;
    colors.OffThumb = aFocused ? palette::kDarkBlue : palette::kMidBlue;
    return colors;
}

// Where the removal notice stands in the open remove view: centred below the
// buttons, as high as its lines.
QRect noticeBounds(const TNewLabel* aNotice)
{
    // 48 on the left and 48 on the right make up the 96.
    const int width = kSectionWidth - 96;
    const int height =
        aNotice->getHeight(aNotice->text(), width) + TNewLabel::getTotal(aNotice->font(), false);
    return {48, ((kButtonHeight / 2) - height + 72) / 2 + 78 + 16, width, height};
}

} // namespace

// Takes controls out of the Tab order while they are moved out of sight, and puts them back when
// they return. Labels are passed over. Line edits also accept focus by click, the other controls
// by Tab only.
void setTabStops(const QList<QWidget*>& aControls, bool aOn)
{
    for (QWidget* each : aControls) {
        if (qobject_cast<QLabel*>(each))
            continue;
        each->setFocusPolicy(aOn ? (qobject_cast<QLineEdit*>(each) ? Qt::StrongFocus : Qt::TabFocus)
                                 : Qt::NoFocus);
    }
}

// The section is the parent, so this object goes when the section does. The labels, the host and
// the pool belong to others and have to outlive it.
TProfileSection::TProfileSection(QWidget* aSection, QLabel* aName, QLabel* aValue, IFrameHost& aHost,
                                 QThreadPool& aSaves, THooks aHooks)
    : QObject(aSection), FSection(aSection), FName(aName), FValue(aValue), FHost(aHost), FSaves(aSaves),
      FHooks(std::move(aHooks))
{
    build();
}

TProfileSection::~TProfileSection()
{
    // The worker does not read its stop flag, so a change of the code that has already begun is
    // carried through.
    FSaveTask.cancel();
}

// Creates and connects the controls but neither places nor captions them; reset and localize do
// that.
void TProfileSection::build()
{
    QWidget* section = FSection;
    auto button = [section](const QString& aName) {
        auto* made = new TThemedButton(section);
        made->setObjectName(aName);
        return made;
    };
    auto label = [section](const QString& aName, int aPoints) {
        auto* made = new QLabel(section);
        made->setObjectName(aName);
        made->setFont(pointFont(section->font(), aPoints));
        // A label lets mouse events through, so a click on it reaches the widget beneath.
        made->setAttribute(Qt::WA_TransparentForMouseEvents);
        return made;
    };
    FRemoveOpen = button(QStringLiteral("rViewAccountData"));
    FRemoveLabel = label(QStringLiteral("rViewAccountDataLabel"), 15);
    FChangeOpen = button(QStringLiteral("rViewAccountCode"));
    FChangeLabel = label(QStringLiteral("rViewAccountCodeLabel"), 15);
    // Under the rows, in the secondary colour of the 12-point texts: where
    // the lock code's key is kept, so a desktop without a keyring is known.
    FKeyNote = label(QStringLiteral("rViewAccountCodeKeyNote"), 12);
    FKeyNote->setWordWrap(true);
    // placeHead moves these together and switches their tab stops together, so a new row control
    // has to be listed here.
    FRows = {FRemoveOpen, FRemoveLabel, FChangeOpen, FChangeLabel, FKeyNote};
    connect(FRemoveOpen, &QAbstractButton::clicked, this, &TProfileSection::openRemoveView);
    connect(FChangeOpen, &QAbstractButton::clicked, this, &TProfileSection::openCodeView);

    // The remove view.
    FQuestion = label(QStringLiteral("rViewAccountDataQuestionLabel"), 15);
    FQuestion->setAlignment(Qt::AlignCenter);
    FRemoveConfirm = button(QStringLiteral("rViewAccountDataDelete"));
    FRemoveConfirm->setRemove(true);
    FRemoveCancel = button(QStringLiteral("rViewAccountDataCancel"));
    FNotice = new TNewLabel(section);
    FNotice->setObjectName(QStringLiteral("rViewAccountDataInfo"));
    FNotice->setFont(pointFont(section->font(), 12));
    FNotice->setWordWrap(true);
    FNotice->setAlignH(true);
    FNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(FRemoveCancel, &QAbstractButton::clicked, this, &TProfileSection::leaveView);
    // The settings file goes and the program ends; the next start is a first run.
    connect(FRemoveConfirm, &QAbstractButton::clicked, this, [this]() { FHost.removeProfile(false); });

    // The lock-code view: two entries with their mask switches.
    FCurrentEntry = codeEntry(QStringLiteral("rViewAccountCodeCurrentEntry"), FCurrentEdit, FCurrentMask);
    FNewEntry = codeEntry(QStringLiteral("rViewAccountCodeNewEntry"), FNewEdit, FNewMask);
    FCurrentLabel = label(QStringLiteral("rViewAccountCodeCurrentLabel"), 15);
    FNewLabel = label(QStringLiteral("rViewAccountCodeNewLabel"), 15);
    for (QLabel* each : {FCurrentLabel, FNewLabel})
        each->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FSave = button(QStringLiteral("rViewAccountCodeNewSave"));
    FCodeCancel = button(QStringLiteral("rViewAccountCodeNewCancel"));
    connect(FCurrentEdit, &QLineEdit::textChanged, this, &TProfileSection::currentCodeChanged);
    // Each change of the new code looks at the key store again; only the banner matters here, and
    // the result is dropped.
    connect(FNewEdit, &QLineEdit::textChanged, this, &TProfileSection::keysUsable);
    connect(FSave, &QAbstractButton::clicked, this, &TProfileSection::saveCode);
    connect(FCodeCancel, &QAbstractButton::clicked, this, &TProfileSection::leaveView);
    // The mask switches take no focus, so the chain runs from edit to edit to the buttons.
    QWidget::setTabOrder(FCurrentEdit, FNewEdit);
    QWidget::setTabOrder(FNewEdit, FSave);
    QWidget::setTabOrder(FSave, FCodeCancel);
}

// Builds one entry panel and returns it, passing the edit and its mask switch back through the
// reference parameters.
QWidget* TProfileSection::codeEntry(const QString& aName, TUEdit*& aEdit, TSlideSwitch*& aMask)
{
    auto* panel = new QWidget(FSection);
    panel->setObjectName(aName);
    aEdit = new TUEdit(panel);
    aEdit->setObjectName(aName + QStringLiteral("Edit"));
    aEdit->FloatingHeader = false;
    aEdit->RestColor = TRestColor::MidBlue;
    aEdit->setMaxLength(kLockCodeMaxLength);
    aEdit->setFrame(false);
    // The edit leaves out 12 + 40 + 6 = 58 of the width: a margin of 6 at each end, the switch's
    // 40 and a gap of 6. It ends 52 before the right edge, and the switch starts at 46.
    aEdit->setGeometry(6, 6, kButtonWidth - 12 - 40 - 6, kButtonHeight - 12);
    aEdit->UpdateTheme();
    aMask = new TSlideSwitch(panel);
    aMask->setObjectName(aName + QStringLiteral("SwitchView"));
    aMask->move(kButtonWidth - 6 - 40, (kButtonHeight - 20) / 2);
    aMask->setColors(maskColors(false));
    aMask->setFocusPolicy(Qt::NoFocus);
    // Local copies for the lambda, which outlives this call and must not hold on to the reference
    // parameters.
    TUEdit* edit = aEdit;
    TSlideSwitch* mask = aMask;
    connect(aMask, &QAbstractButton::toggled, this, [edit](bool aOn) { setMasked(edit, aOn); });
    aEdit->installEventFilter(this);
    // Ties the switch to its edit, so eventFilter can recolour the right one when the focus
    // changes.
    edit->setProperty("qvMask", QVariant::fromValue<QObject*>(mask));
    panel->resize(kButtonWidth, kButtonHeight);
    return panel;
}

// Height the section needs in its present state, read from FView, so FView has to be set before
// the call. aPlain is only a lower limit for the rows; a long key note makes the section higher.
int TProfileSection::openHeight(int aPlain) const
{
    if (FView == TView::Remove)
        // A notice of three lines (the longer languages) still fits.
        return std::max(kRemoveViewHeight, noticeBounds(FNotice).bottom() + 12);
    if (FView == TView::LockCode)
        return kCodeViewHeight;
    return std::max(aPlain, keyNoteBounds(true).bottom() + 16);
}

QRect TProfileSection::keyNoteBounds(bool aOpen) const
{
    // Below the second head button, as wide as the rows and as high as its lines.
    const int width = kSectionWidth - kRowLabelLeft - 24;
    // With the section open the note's top is 72 + 52 + 10 = 134 plus the button height, and 32
    // more when closed. The height follows from the wrapped text, so the text has to be set before
    // the bounds are asked for.
    return {kRowLabelLeft, (aOpen ? 72 : 104) + 52 + kButtonHeight + 10, width,
            FKeyNote->heightForWidth(width)};
}

void TProfileSection::placeKeyNote(bool aOpen, bool aAnimated)
{
    const QRect note = keyNoteBounds(aOpen);
    // On opening, the note takes two staggers longer than the plain slide; without animation it
    // jumps.
    const int time = aAnimated && FHooks.Animated() ? (aOpen ? kSlide + kStagger * 2 : kSlide) : 0;
    animateBounds(FKeyNote, true, note.x(), note.y(), note.width(), note.height(), time);
}

QString TProfileSection::keyNoteText() const
{
    switch (FKeyProtection) {
    case TKeyProtection::SecretService: return localizeText(kKeyInKeyring);
    case TKeyProtection::FileOnly: return localizeText(kKeyInFileOnly);
    // Leaves the switch for the return below, so an unavailable key store reads as the keyring
    // being away.
    case TKeyProtection::Unavailable: break;
    }
    return localizeText(kKeyringAway);
}

int TProfileSection::duration(bool aAnimated) const
{
    // Zero, an immediate move, unless both the caller and the owner's hook want animation.
    return aAnimated && FHooks.Animated() ? kSlide : 0;
}

// Puts the section at rest with no view open and without sliding. The key protection is read
// afresh each time, so the note tells the present state of the desktop's key storage.
void TProfileSection::reset()
{
    FView = TView::None;
    FKeyProtection = TKeyStore::forCurrentAccount().protection();
    FKeyNote->setText(keyNoteText());
    placeHead(false, false);
    placeRemoveView(false, false);
    placeCodeView(false, false);
}

void TProfileSection::close()
{
    // The open view is told from FView, which is therefore cleared only after these tests.
    if (FView == TView::Remove)
        placeRemoveView(false, true);
    if (FView == TView::LockCode)
        placeCodeView(false, true);
    // The head buttons stay out of view until the section opens again.
    if (FView == TView::None)
        FHooks.PlaceHead(false);
    else
        setTabStops(FRows, false);
    FView = TView::None;
    placeHead(false, true);
}

// Moves the name from 0 to -72 and the value from 36 to -36, or back. The rows are only sent away
// here; their return is left to the owner's PlaceHead hook.
void TProfileSection::placeHead(bool aAway, bool aAnimated)
{
    const int time = duration(aAnimated);
    animateBounds(FName, true, FName->x(), aAway ? -72 : 0, FName->width(), FName->height(), time);
    animateBounds(FValue, true, FValue->x(), aAway ? -36 : 36, FValue->width(), FValue->height(), time);
    if (aAway) {
        // The shift of 176 counts from where each row stands now, so two calls in a row would push
        // it up twice. The FView test in the open methods keeps that from happening.
        for (QWidget* each : FRows)
            animateBounds(each, true, each->x(), each->y() - 176, each->width(), each->height(), time);
        setTabStops(FRows, false);
    }
}

// Places the remove view, or parks it at kSubViewRest. On opening, the question, the buttons and
// the notice take one, two and three staggers longer, so they settle from top to bottom; on
// closing they leave together.
void TProfileSection::placeRemoveView(bool aOpen, bool aAnimated)
{
    const int time = duration(aAnimated);
    const int inner = kSectionWidth;
    FQuestion->setGeometry(0, FQuestion->y(), inner, 30);
    const int questionTop = aOpen ? (72 - FQuestion->height() - kButtonHeight / 2) / 2 : kSubViewRest;
    animateBounds(FQuestion, true, 0, questionTop, inner, FQuestion->height(),
                  aOpen ? time + kStagger : time);
    const int buttonsTop = aOpen ? (kRemoveViewHeight - kButtonHeight) / 2 : kSubViewRest;
    // The buttons stand 16 to each side of the middle. With an inner width of 600 and buttons 100
    // wide, Remove runs from 184 to 284 and Cancel starts at 184 + 100 + 32 = 316.
    const int removeLeft = inner / 2 - kButtonWidth - 16;
    animateBounds(FRemoveConfirm, true, removeLeft, buttonsTop, kButtonWidth, kButtonHeight,
                  aOpen ? time + 2 * kStagger : time);
    animateBounds(FRemoveCancel, true, removeLeft + kButtonWidth + 32, buttonsTop, kButtonWidth,
                  kButtonHeight, aOpen ? time + 2 * kStagger : time);
    const QRect notice = noticeBounds(FNotice);
    animateBounds(FNotice, true, 48, aOpen ? notice.top() : kSubViewRest, notice.width(), notice.height(),
                  aOpen ? time + 3 * kStagger : time);
    // Parked controls still exist in the section, so they must not keep their tab stops.
    setTabStops({FRemoveConfirm, FRemoveCancel}, aOpen);
}

void TProfileSection::placeCodeView(bool aOpen, bool aAnimated)
{
    const int time = duration(aAnimated);
    const int left = (kSectionWidth - kButtonWidth) / 2 + 60;
    QWidget* const controls[4] = {FCurrentEntry, FNewEntry, FSave, FCodeCancel};
    for (int i = 0; i < 4; ++i) {
        // Open, the four controls stand at 20, 72, 124 and 176; parked, at 208, 260, 312 and 364
        // below the rest position.
        const int top = aOpen ? 20 + 52 * i : 208 + 52 * i + kSubViewRest;
        animateBounds(controls[i], true, left, top, kButtonWidth, kButtonHeight,
                      aOpen ? time + kStagger * i : time);
    }
    for (QLabel* each : {FCurrentLabel, FNewLabel}) {
        // Each label lies 4 below the top of its entry, at 24 and 76 when open, and its right edge
        // ends 6 before the entry's left.
        const int top = (each == FCurrentLabel ? 20 : 72) + (aOpen ? 0 : kSubViewRest) + 4;
        animateBounds(each, true, 0, top, left - 6, 24, time);
    }
    setTabStops({FCurrentEdit, FNewEdit, FSave, FCodeCancel}, aOpen);
}

void TProfileSection::localize()
{
    FRemoveOpen->setText(localizeText(kRemove));
    FRemoveLabel->setText(localizeText(kAuthorizationData));
    // The visible caption is a bare verb, so the accessible name puts the row's label in front of
    // it.
    FRemoveOpen->setAccessibleName(FRemoveLabel->text() + QStringLiteral(": ") + FRemoveOpen->text());
    FChangeOpen->setText(localizeText(kChange));
    FChangeLabel->setText(localizeText(kLockCode));
    FChangeOpen->setAccessibleName(FChangeLabel->text() + QStringLiteral(": ") + FChangeOpen->text());
    FKeyNote->setText(keyNoteText());
    FQuestion->setText(localizeText(kRemoveProfile));
    FRemoveConfirm->setText(localizeText(kRemove));
    FRemoveConfirm->setAccessibleName(FQuestion->text() + QLatin1Char(' ') + FRemoveConfirm->text());
    FRemoveCancel->setText(localizeText(kCancel));
    FRemoveCancel->setAccessibleName(FRemoveCancel->text());
    // An operator secret in the shell state marks an operator, who gets a different removal notice
    // from a user.
    const bool isOperator = !FHost.context().shell().OperatorSecret.isEmpty();
    FNotice->setText(localizeText(isOperator ? kOperatorNotice : kUserNotice));
    FCurrentLabel->setText(localizeText(kCurrent));
    FNewLabel->setText(localizeText(kNew));
    FCurrentEdit->setAccessibleName(FCurrentLabel->text());
    FNewEdit->setAccessibleName(FNewLabel->text());
    FCurrentMask->setAccessibleName(FCurrentLabel->text());
    FNewMask->setAccessibleName(FNewLabel->text());
    FSave->setText(localizeText(kSave));
    FSave->setAccessibleName(FSave->text());
    FCodeCancel->setText(localizeText(kCancel));
    FCodeCancel->setAccessibleName(FCodeCancel->text());
    // The notice may wrap to another number of lines in the new language, which changes its height
    // and its place.
    if (FView == TView::Remove)
        placeRemoveView(true, false);
}

void TProfileSection::setDark(bool aDark)
{
    for (TThemedButton* each : {FRemoveOpen, FChangeOpen, FRemoveConfirm, FRemoveCancel, FSave, FCodeCancel})
        each->setDark(aDark);
}

void TProfileSection::colorText(const QColor& aMain, const QColor& aSecondary)
{
    for (QLabel* label : {FCurrentLabel, FNewLabel}) {
        TUEdit* edit = label == FCurrentLabel ? FCurrentEdit : FNewEdit;
        // The label of the field with the focus gets the main colour, so this has to run again
        // whenever the focus moves between the fields.
        setLabelColor(label, edit->hasFocus() ? aMain : aSecondary);
    }
    FNotice->setTextColor(aSecondary);
}

bool TProfileSection::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Besides limiting the filter to the two code fields, this makes the cast below valid.
    if (aWatched != FCurrentEdit && aWatched != FNewEdit)
        return false;
    auto* edit = static_cast<TUEdit*>(aWatched);
    const QEvent::Type type = aEvent->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        if (auto* mask = qobject_cast<TSlideSwitch*>(edit->property("qvMask").value<QObject*>()))
            mask->setColors(maskColors(type == QEvent::FocusIn));
        // The label colours depend on the focus as well, so the owner is asked to colour again.
        FHooks.Recolor();
    } else if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(aEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return in the current field goes on to the new one once that is open; otherwise it
            // tries to save, and saveCode points to the field still to be filled. The key is
            // consumed here and does not reach the edit.
            if (edit == FCurrentEdit && FNewEdit->isEnabled())
                FNewEdit->setFocus();
            else
                saveCode();
            return true;
        }
    }
    return false;
}

void TProfileSection::openRemoveView()
{
    // A second click during the slide must not open a view over another or move the rows up again.
    if (FView != TView::None)
        return;
    FView = TView::Remove;
    FHooks.Recolor();
    placeHead(true, true);
    placeRemoveView(true, true);
    FHooks.Resize(openHeight(kOpenHeights[2]));
    // The focus starts on Cancel, so a key pressed at once does not confirm the removal.
    FRemoveCancel->setFocus();
}

void TProfileSection::openCodeView()
{
    if (FView != TView::None)
        return;
    FView = TView::LockCode;
    {
        // Clearing the fields would otherwise raise their change handlers, which look at the key
        // store and may put up a banner before anything was typed.
        const QSignalBlocker quietCurrent(FCurrentEdit);
        const QSignalBlocker quietNew(FNewEdit);
        FCurrentEdit->clear();
        FNewEdit->clear();
    }
    // The new code stays closed until currentCodeChanged finds the current one right.
    FNewEdit->setEnabled(false);
    FNewMask->setEnabled(false);
    FCurrentMask->setChecked(true);
    FNewMask->setChecked(true);
    // Set directly as well, because a switch that is already on sends no toggled signal and the
    // field would keep its former state.
    setMasked(FCurrentEdit, true);
    setMasked(FNewEdit, true);
    placeHead(true, true);
    placeCodeView(true, true);
    FHooks.Resize(kCodeViewHeight);
    FCurrentEdit->setFocus();
}

void TProfileSection::leaveView()
{
    if (FView == TView::Remove)
        placeRemoveView(false, true);
    if (FView == TView::LockCode)
        placeCodeView(false, true);
    // Has to come before openHeight below, which would otherwise still give the height of the view
    // being left.
    FView = TView::None;
    placeHead(false, true);
    FHooks.PlaceHead(true);
    FHooks.Resize(openHeight(kOpenHeights[2]));
    FSection->setFocus();
}

// Tells whether the key store can be used, and if not, hides through the owner's hook and shows
// the matching banner. A service that is not running asks for closing, a provider that does not
// open for a restart; the second is tried only when the first test passed.
bool TProfileSection::keysUsable()
{
    const TKeyStore keys = TKeyStore::forCurrentAccount();
    if (!keys.serviceRunning()) {
        FHooks.Hide();
        FHost.showBanner(notice(keyStoreDisabledMessage(), TBannerKind::Error, TRestartCode::Close, false));
        return false;
    }
    if (!keys.openProvider()) {
        FHooks.Hide();
        FHost.showBanner(notice(keyStoreRestartMessage(), TBannerKind::Error, TRestartCode::Restart, false));
        return false;
    }
    return true;
}

void TProfileSection::currentCodeChanged()
{
    if (!keysUsable())
        return;
    {
        // Any change of the current code voids what was typed as the new one. The blocker keeps
        // this clearing from starting another look at the key store.
        const QSignalBlocker quiet(FNewEdit);
        FNewEdit->clear();
    }
    // A wrong code keeps the new field closed, without a word.
    const bool right = lockCodeMatches(FHost.context(), TKeyStore::forCurrentAccount(), FCurrentEdit->text());
    FNewEdit->setEnabled(right);
    FNewMask->setEnabled(right);
    FNewEdit->UpdateTheme();
    // The focus jumps on as soon as the last right character is typed, without Return.
    if (right)
        FNewEdit->setFocus();
}

// Checks the input from the cheapest fault on and starts the change only when all tests pass. Each
// early return leaves the view open with the typed text in place.
void TProfileSection::saveCode()
{
    if (FSaveTask.running() || FView != TView::LockCode)
        return; // a second press during the same save does nothing
    const QString current = FCurrentEdit->text();
    const QString typed = FNewEdit->text();
    if (!keysUsable())
        return;
    // Blanks alone count as empty, but a code with other characters goes on untrimmed, so its
    // outer blanks are part of it.
    if (typed.trimmed().isEmpty()) {
        // The new field is enabled only after a right current code, so this picks the field the
        // user has to fill next.
        QWidget* entry = FNewEdit->isEnabled() ? FNewEntry : FCurrentEntry;
        (FNewEdit->isEnabled() ? FNewEdit : FCurrentEdit)->setFocus();
        shakeControl(entry);
        return;
    }
    // Both entries shake, since either of them could be the one mistyped.
    if (current == typed) {
        shakeControl(FCurrentEntry);
        FNewEdit->setFocus();
        shakeControl(FNewEntry);
        return;
    }
    if (typed == FHost.context().settings().AccountCode) {
        FNewEdit->setFocus();
        shakeControl(FNewEntry);
        FHost.showBanner(notice(lockCodeMessage(TLockCodeVerdict::SameAsAccountCode)));
        return;
    }
    // Save gives up its focus policy for the length of the task; the callback puts it back along
    // with the busy state, before it looks at the verdict.
    FSave->setFocusPolicy(Qt::NoFocus);
    FHost.setBusy(true);
    // The worker gets copies of both codes and of the time, but only a pointer to the context,
    // which has to live until the change is done. It opens a key store of its own.
    TAppContext* shared = &FHost.context();
    const QDateTime now = QDateTime::currentDateTime();
    FSaveTask = TBackgroundTask::run(
        this,
        [shared, current, typed, now](const TStopFlag&) {
            return changeLockCode(*shared, TKeyStore::forCurrentAccount(), current, typed, now);
        },
        [this](TLockCodeVerdict aVerdict) {
            FHost.setBusy(false);
            FSave->setFocusPolicy(Qt::TabFocus);
            switch (aVerdict) {
            case TLockCodeVerdict::Changed:
                // leaveView comes first, so the view is already closing when the banner appears.
                leaveView();
                FHost.showBanner(notice(lockCodeMessage(aVerdict)));
                return;
            case TLockCodeVerdict::KeyStoreDisabled:
            // Looks at the key store again only for the banner that fits its present state.
            case TLockCodeVerdict::KeyStoreRestart: keysUsable(); return;
            case TLockCodeVerdict::WrongCurrent:
                FCurrentEdit->setFocus();
                shakeControl(FCurrentEntry);
                return;
            // changeLockCode can still reject a code that passed the tests above. These verdicts
            // concern the new code, so the focus returns there, with a banner only when the
            // verdict has a text.
            case TLockCodeVerdict::EmptyNew:
            case TLockCodeVerdict::TooLong:
            case TLockCodeVerdict::SameAsCurrent:
            case TLockCodeVerdict::SameAsAccountCode:
                FNewEdit->setFocus();
                shakeControl(FNewEntry);
                if (!lockCodeMessage(aVerdict).isEmpty())
                    FHost.showBanner(notice(lockCodeMessage(aVerdict)));
                return;
            case TLockCodeVerdict::BackupsNotMoved:
            case TLockCodeVerdict::NotSaved:
                // The view stays open with both codes still entered, so Save can be pressed again.
                FHost.showBanner(
                    notice(lockCodeMessage(aVerdict), TBannerKind::Error, TRestartCode::None, false));
                return;
            }
        },
        &FSaves);
}

} // namespace qv
