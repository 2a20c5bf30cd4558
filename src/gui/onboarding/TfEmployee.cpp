/*
 * Shows one account on a card that slides down over the dimmed view, with a status row to open or
 * close access and a password row to copy, type or generate a password. openAccount() builds the
 * controls on first use, reads the account through fill() and slides the card in. FExpanded and
 * FChangeMode say which parts show, and layoutCard() turns them into geometry, so a change to
 * either must be followed by a call to it. Access is stored at once; a new password is prepared on
 * a worker and stored when its result comes back here.
 */
#include "onboarding/TfEmployee.h"

#include "catalogue/DisplayLocale.h"
#include "database/Datamodule.h"
#include "exchange/ExchangeTexts.h"
#include "onboarding/EmployeeAccount.h"
#include "onboarding/EmployeeTexts.h"
#include "onboarding/OnboardingControls.h"
#include "platform/Clock.h"
#include "platform/Colors.h"
#include "security/Generators.h"
#include "services/AppContext.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/LabelLook.h"
#include "shell/Overlay.h"
#include "shell/ShellEvents.h"
#include "shell/SlideTime.h"
#include "shell/TNewSVG.h"
#include "shell/TUEdit.h"
#include "text/LocalizedText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>

namespace qv {

namespace {

constexpr int kWidth = 800;
constexpr int kHeaderHeight = 64;
constexpr int kCollapsed = 72;
constexpr int kStatusExpanded = 112;
// The heights follow the buttons placed in layoutCard(). Expanded, Change ends at 72 + 32 = 104
// and 20 below it makes 124; in change mode Cancel ends at 176 + 32 = 208 and 20 more makes 228.
constexpr int kPasswordExpanded = 124;
constexpr int kPasswordChange = 228;
constexpr int kButtonWidth = 150;
constexpr int kMaxPassword = 51;
constexpr int kStepMs = 40;

// The status icon: a framed "i" when available; the dot and the bar swap
// places for the framed "!" of an unavailable account.
QString statusIcon(bool aAvailable, TColor aColor)
{
    const QString colour = toQColor(aColor).name();
    // Available: a dot at 5 above a bar from 8 to 14. Unavailable: a bar from 4 to 10 above a dot
    // at 12.
    const QString dotY = aAvailable ? QStringLiteral("5") : QStringLiteral("12");
    const QString barY = aAvailable ? QStringLiteral("8") : QStringLiteral("4");
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"18\" height=\"18\" viewBox=\"0 0 18 18\">"
               "<rect x=\"1\" y=\"1\" width=\"16\" height=\"16\" rx=\"3\" fill=\"none\" stroke=\"%1\" "
               "stroke-width=\"1.5\"/><rect x=\"8\" y=\"%2\" width=\"2\" height=\"2\" fill=\"%1\"/>"
               "<rect x=\"8\" y=\"%3\" width=\"2\" height=\"6\" fill=\"%1\"/></svg>")
        .arg(colour, dotY, barY);
}

QString keyIcon(TColor aColor)
{
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"18\" height=\"18\" viewBox=\"0 0 18 18\">"
               "<circle cx=\"6\" cy=\"9\" r=\"4\" fill=\"none\" stroke=\"%1\" stroke-width=\"1.5\"/>"
               "<path d=\"M10 9h7M14 9v3M16 9v2\" stroke=\"%1\" stroke-width=\"1.5\" fill=\"none\"/></svg>")
        .arg(toQColor(aColor).name());
}

QLabel* label(QWidget* aParent, const QString& aName, int aPoints, bool aBold)
{
    auto* shown = new QLabel(aParent);
    shown->setObjectName(aName);
    shown->setFont(pointFont(shown->font(), aPoints, aBold));
    // Clicks pass through the labels to the row behind them, whose event filter opens or closes
    // it. FHeader takes clicks itself, so runFrame() switches this off again for it.
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    return shown;
}

QString collapse(const QString& aText)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text = aText;
    // Parts joined by single blanks leave a gap where one is missing: with no middle name, "Ann"
    // and "Lee" arrive two blanks apart and come out with one. Blanks at either end are cut off.
    return text.replace(blanks, QStringLiteral(" ")).trimmed();
}

} // namespace

// Members are built in the order the class declares them, not in the order written here. A row has
// to be declared before the parts that take it as their parent. The constructor otherwise connects
// just what the shell reports; looks and buttons wait for runFrame().
TfEmployee::TfEmployee(IFrameHost& aHost, QWidget* aParent)
    : TFrame(aHost, aParent), FHeader(label(this, QStringLiteral("eViewHeaderLabel"), 21, true)),
      FNameLine(label(this, QStringLiteral("eViewVersionLabel"), 11, false)), FStatusRow(new QWidget(this)),
      FStatusIcon(new TNewSVG(FStatusRow)),
      FStatusLabel(label(FStatusRow, QStringLiteral("eViewBlockLabel"), 11, true)),
      FStatusText(label(FStatusRow, QStringLiteral("eViewBlockText"), 10, false)),
      FOpenAccess(label(FStatusRow, QStringLiteral("eViewBlockDate"), 10, false)),
      FSwitch(new TToggleSwitch(FStatusRow)), FPasswordRow(new QWidget(this)),
      FPasswordIcon(new TNewSVG(FPasswordRow)),
      FPasswordLabel(label(FPasswordRow, QStringLiteral("eViewPasswordLabel"), 11, true)),
      FPasswordDate(label(FPasswordRow, QStringLiteral("eViewPasswordText"), 10, false)),
      FCopy(new TFlatButton(FPasswordRow)), FChange(new TFlatButton(FPasswordRow)),
      FNewLabel(label(FPasswordRow, QStringLiteral("eViewPasswordChangeLabel"), 10, false)),
      FEntryPanel(new QWidget(FPasswordRow)), FEntry(new TUEdit(FEntryPanel)),
      FMaskSwitch(new TToggleSwitch(FPasswordRow)), FGenerate(new TFlatButton(FPasswordRow)),
      FSave(new TFlatButton(FPasswordRow)), FCancel(new TFlatButton(FPasswordRow))
{
    setObjectName(QStringLiteral("TfEmployee"));
    // A child widget would otherwise appear together with its parent; the card shows through
    // setVisibility() alone.
    hide();
    FSteps.setInterval(kStepMs);
    // Each tick puts one queued step into the entry, and its caption on the button if it has one.
    // The tick that finds the queue empty ends the run and gives the button its usual text back.
    connect(&FSteps, &QTimer::timeout, this, [this]() {
        if (FPendingSteps.isEmpty()) {
            FSteps.stop();
            FGenerate->setText(localizeText(employeetexts::kGenerate));
            FGenerate->setFont(FSave->font());
            return;
        }
        const auto step = FPendingSteps.takeFirst();
        FEntry->setText(step.first);
        if (step.second)
            FGenerate->setText(*step.second);
    });
    connect(&host().events(), &TShellEvents::languageChanged, this, &TfEmployee::localize);
    connect(&host().events(), &TShellEvents::formatsChanged, this, [this]() {
        // While a save is running this line shows the updating text, which a change of formats
        // must not overwrite.
        if (!FTask.running())
            FPasswordDate->setText(timeText(FPasswordTime));
    });
    connect(&host().events(), &TShellEvents::windowResized, this, [this]() {
        if (FShown)
            layoutCard();
    });
    // The overlay goes (a click on the dimmed list, the lock): so does the card.
    host().overlay().onClosing(this, [this]() {
        // setVisibility() clears FShown before it touches the overlay, so if hiding the overlay
        // leads back here, nothing runs twice.
        if (FShown)
            setVisibility(false);
    });
}

TfEmployee::~TfEmployee()
{
    // The task's result handler works on this object, so the task is cancelled before the members
    // go.
    FTask.cancel();
}

void TfEmployee::runFrame()
{
    // openAccount() comes through here each time. A second pass would connect the buttons again,
    // and one click would then act twice.
    if (FBuilt)
        return;
    FBuilt = true;
    setAutoFillBackground(true);
    FStatusRow->setObjectName(QStringLiteral("eViewBlock"));
    FPasswordRow->setObjectName(QStringLiteral("eViewPassword"));
    FStatusIcon->setObjectName(QStringLiteral("eViewBlockIconSVG"));
    FPasswordIcon->setObjectName(QStringLiteral("eViewPasswordIconSVG"));
    FSwitch->setObjectName(QStringLiteral("eViewBlockSwitch"));
    FCopy->setObjectName(QStringLiteral("eViewPasswordCopy"));
    FChange->setObjectName(QStringLiteral("eViewPasswordChange"));
    FGenerate->setObjectName(QStringLiteral("eViewPasswordChangeGenerate"));
    FSave->setObjectName(QStringLiteral("eViewPasswordChangeSave"));
    FCancel->setObjectName(QStringLiteral("eViewPasswordChangeCancel"));
    FEntry->setObjectName(QStringLiteral("eViewPasswordChangeEntryEdit"));
    // The entry colours the panel it sits in, as in every entry field.
    FEntryPanel->setObjectName(QStringLiteral("eViewPasswordChangeEntry"));
    FMaskSwitch->setObjectName(QStringLiteral("eViewPasswordChangeEntrySwitchView"));
    FEntry->setMaxLength(kMaxPassword);
    FEntry->FloatingHeader = false;
    FEntry->installEventFilter(this);
    FMaskSwitch->setField(FEntry);
    FMaskSwitch->setChecked(true);
    FNameLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setLabelColor(FNameLine, toQColor(palette::kGrey));
    setLabelColor(FStatusText, toQColor(palette::kGrey));
    setLabelColor(FPasswordDate, toQColor(palette::kGrey));
    FPasswordIcon->setSVGText(keyIcon(palette::kAccentDeep));
    // Copy in the accent colours; the row's other buttons in the light ones.
    FCopy->setColors(toQColor(palette::kAccentDeep), Qt::white);
    for (TFlatButton* button : {FChange, FGenerate, FSave, FCancel})
        button->setColors(toQColor(palette::kLightButtonPressed), toQColor(palette::kDarkBlue));
    for (QWidget* row : {FStatusRow, FPasswordRow}) {
        row->setAutoFillBackground(true);
        tintRow(row, false);
        row->setCursor(Qt::PointingHandCursor);
        row->installEventFilter(this);
        row->setAttribute(Qt::WA_Hover);
    }
    FHeader->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    FHeader->installEventFilter(this);

    // The switch acts on the user's press (mouse or keyboard), never when
    // the card sets it.
    connect(FSwitch, &QAbstractButton::clicked, this, [this](bool aOn) { setAccess(aOn); });
    connect(FCopy, &QPushButton::clicked, this, &TfEmployee::copyPassword);
    connect(FChange, &QPushButton::clicked, this, [this]() { setChangeMode(true); });
    connect(FCancel, &QPushButton::clicked, this, [this]() {
        if (FChangeMode)
            setChangeMode(false);
    });
    connect(FGenerate, &QPushButton::clicked, this, &TfEmployee::generatePassword);
    connect(FSave, &QPushButton::clicked, this, &TfEmployee::savePassword);
    connect(FMaskSwitch, &QAbstractButton::toggled, this, [this](bool aOn) { setMasked(FEntry, aOn); });
    localize();
}

void TfEmployee::localize()
{
    using namespace employeetexts;
    FHeader->setText(localizeText(kAccount));
    FStatusLabel->setText(localizeText(kStatus));
    FStatusText->setText(localizeText(FKind == 0 ? kUnavailable : kAvailable));
    FOpenAccess->setText(localizeText(kOpenAccess));
    FPasswordLabel->setText(localizeText(kPassword));
    FCopy->setText(localizeText(kCopy));
    FChange->setText(localizeText(kChange));
    FNewLabel->setText(localizeText(kNew));
    // During a run the button shows the captions of the steps; the timer restores the usual text
    // afterwards.
    if (!FSteps.isActive())
        FGenerate->setText(localizeText(kGenerate));
    FSave->setText(localizeText(kSave));
    FCancel->setText(localizeText(kCancel));
    FSwitch->setAccessibleName(FOpenAccess->text());
    FMaskSwitch->setAccessibleName(localizeText(kShowPassword));
    FEntry->setAccessibleName(localizeText(kPassword));
    // The names are read back from the buttons, so this has to follow the setText() calls above.
    for (QPushButton* button : {static_cast<QPushButton*>(FCopy), static_cast<QPushButton*>(FChange),
                                static_cast<QPushButton*>(FGenerate), static_cast<QPushButton*>(FSave),
                                static_cast<QPushButton*>(FCancel)})
        button->setAccessibleName(button->text());
    FStatusRow->setAccessibleName(FStatusLabel->text());
    FPasswordRow->setAccessibleName(FPasswordLabel->text());
    setAccessibleName(FHeader->text());
    // As with a change of formats, the updating text stays until the save has ended.
    if (!FTask.running())
        FPasswordDate->setText(timeText(FPasswordTime));
    if (FShown)
        layoutCard();
}

QString TfEmployee::timeText(qint64 aSeconds) const
{
    // Zero or less gives an empty line instead of a date at the start of 1970.
    return aSeconds > 0 ? TDisplayLocale::system().unixTimeText(aSeconds) : QString();
}

void TfEmployee::openAccount(qint64 aPin, bool aItemSelected, std::function<void()> aChanged)
{
    // The order counts: fill() needs the controls and the new FPin, and the card should slide in
    // with its contents ready. If it is open already, fill() changes the account in place and
    // setVisibility() returns at once.
    runFrame();
    FPin = aPin;
    FItemSelected = aItemSelected;
    FChanged = std::move(aChanged);
    fill();
    setVisibility(true);
}

void TfEmployee::fill()
{
    const TDbResult<TAccountRecord> account = readAccount(host().context().module(), FPin);
    if (!account)
        return;
    FKind = account.Value.Kind;
    FPasswordTime = account.Value.PasswordTime;
    // The name in the catalogue's order is what the operator just clicked;
    // the card names the person first name first.
    FNameLine->setText(collapse(account.Value.First + QLatin1Char(' ')
                                + QString(account.Value.Middle).remove(QLatin1Char('!')) + QLatin1Char(' ')
                                + account.Value.Last)
                       + QStringLiteral("  |  ") + account.Value.Pin);
    // From here on the card is put back to its starting state, so nothing of the previous
    // account's open rows or half-typed password carries over.
    FExpanded = TRow::None;
    FChangeMode = false;
    // A run left from before would go on writing passwords into the emptied entry. It also has to
    // stop before localize(), which leaves the Generate caption alone while the timer is active.
    FSteps.stop();
    FPendingSteps.clear();
    FEntry->clear();
    FMaskSwitch->setChecked(true);
    FCopy->setEnabled(true);
    // Kind 2 is the account that the messages below treat as the user's own. It gets no status
    // row, and setAccess() refuses it as well.
    FStatusRow->setVisible(FKind != 2);
    applyStatus(FKind);
    FPasswordDate->setText(timeText(FPasswordTime));
    localize();
    layoutCard();
}

void TfEmployee::applyStatus(int aKind)
{
    FKind = aKind;
    // Holds the switch's signals back until the function returns, so that showing a state is never
    // taken for a wish to change it.
    const QSignalBlocker quiet(FSwitch);
    // Only kind 0 is unavailable; 1 and 2 both show as available.
    FSwitch->setChecked(aKind != 0);
    FStatusIcon->setSVGText(statusIcon(aKind != 0, aKind != 0 ? palette::kAccentDeep : palette::kRed));
    FStatusText->setText(localizeText(aKind == 0 ? employeetexts::kUnavailable : employeetexts::kAvailable));
}

int TfEmployee::targetTop() const
{
    // The card lies in its parent's coordinates, so the view's top edge is translated into them.
    // mapTo() requires the parent to be an ancestor of the view.
    return host().view()->mapTo(parentWidget(), QPoint(0, 0)).y();
}

void TfEmployee::layoutCard()
{
    // Without a status row the height is 0, and the password row moves up to the heading by
    // itself.
    const int statusHeight = FKind == 2 ? 0 : FExpanded == TRow::Status ? kStatusExpanded : kCollapsed;
    const int passwordHeight = FChangeMode                   ? kPasswordChange
                               : FExpanded == TRow::Password ? kPasswordExpanded
                                                             : kCollapsed;
    FHeader->setGeometry(28, 12, 300, 40);
    FNameLine->setGeometry(330, 12, kWidth - 330 - 28, 40);
    FStatusRow->setGeometry(0, kHeaderHeight, kWidth, statusHeight);
    FPasswordRow->setGeometry(0, kHeaderHeight + statusHeight, kWidth, passwordHeight);

    FStatusIcon->setGeometry(28, 27, 18, 18);
    FStatusLabel->setGeometry(60, 12, 400, 24);
    FStatusText->setGeometry(60, 36, 400, 22);
    const bool statusOpen = FExpanded == TRow::Status;
    FOpenAccess->setVisible(statusOpen);
    FSwitch->setVisible(statusOpen);
    FOpenAccess->setGeometry(60, 76, 400, 24);
    FSwitch->setGeometry(kWidth - 28 - 52, 72, 52, FSwitch->height());

    // 800 - 28 - 150 = 622 is the left edge shared by the column of buttons.
    const int right = kWidth - 28 - kButtonWidth;
    FPasswordIcon->setGeometry(28, 27, 18, 18);
    FPasswordLabel->setGeometry(60, 12, 300, 24);
    FPasswordDate->setGeometry(60, 36, 300, 22);
    // Copy shows in every state but change mode; Change once expanded.
    FCopy->setVisible(!FChangeMode);
    FCopy->setGeometry(right, 20, kButtonWidth, 32);
    FChange->setVisible(FExpanded == TRow::Password && !FChangeMode);
    FChange->setGeometry(right, 72, kButtonWidth, 32);
    // The casts give the list a single element type, which a loop over a braced list needs when
    // its pointers differ.
    for (QWidget* part :
         {static_cast<QWidget*>(FNewLabel), FEntryPanel, static_cast<QWidget*>(FMaskSwitch),
          static_cast<QWidget*>(FGenerate), static_cast<QWidget*>(FSave), static_cast<QWidget*>(FCancel)})
        part->setVisible(FChangeMode);
    FNewLabel->setGeometry(right - 330, 24, 70, 24);
    // The panel runs from 362 to 712, which leaves 8 pixels before the mask switch at 720.
    FEntryPanel->setGeometry(right - 260, 20, 260 + kButtonWidth - 60, 32);
    FEntry->setGeometry(0, 0, FEntryPanel->width(), 32);
    FMaskSwitch->setGeometry(kWidth - 28 - 52, 20, 52, FMaskSwitch->height());
    FGenerate->setGeometry(right, 72, kButtonWidth, 32);
    FSave->setGeometry(right, 124, kButtonWidth, 32);
    FCancel->setGeometry(right, 176, kButtonWidth, 32);
    // Both rows collapsed give 64 + 72 + 72 + 8 = 216; change mode gives 64 + 72 + 228 + 8 = 372.
    const int height = kHeaderHeight + statusHeight + passwordHeight + 8;
    // During a slide the position belongs to the animation, so just the size is set here.
    // Otherwise the card goes to its resting place, or one full height above the parent's top edge
    // while it is not shown.
    if (!isAnimating(this))
        setGeometry((parentWidget()->width() - kWidth) / 2, FShown ? targetTop() : -height, kWidth, height);
    else
        resize(kWidth, height);
}

void TfEmployee::setVisibility(bool aVisible)
{
    if (aVisible == FShown)
        return;
    FShown = aVisible;
    QPointer<TfEmployee> self(this);
    if (aVisible) {
        IOverlay& overlay = host().overlay();
        // A transition still under way is finished first, so that the visibility test below reads
        // a settled overlay and not one that is halfway out.
        if (overlay.inTransition())
            overlay.finishMoves();
        if (!overlay.isVisible())
            overlay.setVisibility(TOverlayLevel::Dim, kSlide, false, false);
        layoutCard();
        // layoutCard() has seen FShown set and may have put the card at its resting place. It is
        // moved above the edge before show(), or it would flash there ahead of the slide.
        move(x(), -height());
        show();
        raise();
        animateBounds(this, true, x(), targetTop(), width(), height(), kSlide);
        setFocus();
        // Registered while the card is shown and removed when it leaves, so Escape leads to
        // escape() only in between.
        host().escapes().push(this, [self]() { return self && self->escape(); });
        return;
    }
    host().escapes().remove(this);
    FSteps.stop();
    // The card may be opened again before this slide ends. FShown is then true once more, and the
    // handler must not hide the card.
    animateBounds(this, true, x(), -height(), width(), height(), kSlide, 0, TEase::InInverted, [self]() {
        if (self && !self->FShown)
            self->hide();
    });
    IOverlay& overlay = host().overlay();
    // An overlay already on its way out may be what brought the call here, so it is left to
    // finish.
    if (overlay.isVisible() && !overlay.inTransition())
        overlay.setVisibility(TOverlayLevel::Hidden, kSlide, false, false);
}

// Takes back one layer per call: the typed text, then the open row together with change mode, then
// the card. With a half-typed password in the focused entry it takes three calls to close the
// card.
bool TfEmployee::escape()
{
    if (!FShown)
        return false;
    if (FChangeMode && FEntry->hasFocus() && !FEntry->text().isEmpty()) {
        FEntry->clear();
        return true;
    }
    if (FExpanded != TRow::None) {
        expandRow(TRow::None);
        return true;
    }
    setVisibility(false);
    return true;
}

void TfEmployee::expandRow(TRow aRow)
{
    // Change mode belongs to the password row, so opening the status row or closing everything
    // ends it.
    if (FChangeMode && aRow != TRow::Password)
        FChangeMode = false;
    FExpanded = aRow;
    layoutCard();
}

void TfEmployee::setChangeMode(bool aOn)
{
    FChangeMode = aOn;
    // Also set when change mode ends, so Cancel and Save leave the row open with Copy and Change
    // back in view.
    FExpanded = TRow::Password;
    if (aOn) {
        FEntry->clear();
        FMaskSwitch->setChecked(true);
    }
    layoutCard();
    // layoutCard() has just made the entry visible, so the focus is given after it.
    if (aOn)
        FEntry->setFocus();
}

bool TfEmployee::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::MouseButtonPress) {
        if (aWatched == FHeader) {
            // A click on the heading goes back one layer, as Escape does.
            escape();
            return true;
        }
        if (aWatched == FStatusRow || aWatched == FPasswordRow) {
            const TRow row = aWatched == FStatusRow ? TRow::Status : TRow::Password;
            // FExpanded holds a single row, so opening one closes the other; a click on the open
            // row closes it.
            expandRow(FExpanded == row ? TRow::None : row);
            return true;
        }
    }
    if ((aWatched == FStatusRow || aWatched == FPasswordRow)
        && (aEvent->type() == QEvent::HoverEnter || aEvent->type() == QEvent::HoverLeave)) {
        tintRow(static_cast<QWidget*>(aWatched), aEvent->type() == QEvent::HoverEnter);
    }
    if (aWatched == FEntry && aEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(aEvent);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter saves a text that passes the check and has any other replaced by a generated
            // password. The text is trimmed as in savePassword(), so both judge the same
            // characters.
            if (checkTypedPassword(FEntry->text().trimmed()).accepted)
                savePassword();
            else
                generatePassword();
            if (FEntry->hasFocus() && !FEntry->text().isEmpty())
                FEntry->setCursorPosition(int(FEntry->text().size()));
            return true;
        }
    }
    return TFrame::eventFilter(aWatched, aEvent);
}

void TfEmployee::tintRow(QWidget* aRow, bool aHot)
{
    // A row under the mouse takes the list's hot colour.
    const bool dark = host().darkTheme();
    const TColor base = dark ? palette::kDarkBackground : palette::kWhite;
    const TColor hot = dark ? palette::kDarkButtonHover : palette::kLightButtonHover;
    // Starting from the row's own palette keeps the colour roles that are not set here.
    QPalette colours = aRow->palette();
    colours.setColor(QPalette::Window, toQColor(aHot ? hot : base));
    colours.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    aRow->setPalette(colours);
}

void TfEmployee::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), host().darkTheme() ? toQColor(palette::kDarkBackground) : QColor(Qt::white));
    painter.setPen(toQColor(palette::kSilver));
    // The line takes the heading's last pixel row, 63; the rows begin at 64 and fill their own
    // background, which would cover it any lower.
    painter.drawLine(0, kHeaderHeight - 1, width(), kHeaderHeight - 1);
}

void TfEmployee::showPlain(const QString& aText)
{
    TBannerOptions options;
    options.Kind = TBannerKind::Plain;
    options.Text = aText;
    options.Limited = true;
    host().showBanner(options);
}

void TfEmployee::changed()
{
    // The callback may be empty, and calling an empty std::function throws.
    if (FChanged)
        FChanged();
}

void TfEmployee::setAccess(bool aAvailable)
{
    // Zero or a negative pin means that there is no account to store anything for.
    if (FKind == 2 || FPin <= 0)
        return;
    TAppContext& context = host().context();
    // Stored before FKind changes, so that on failure FKind still holds the old state and the
    // switch can be set back from it.
    const TDbStatus stored = setAccountAccess(context.module(), FPin, aAvailable, clock().nowLocalSeconds());
    if (!stored) {
        applyStatus(FKind); // the switch shows what is stored
        TBannerOptions options;
        options.Kind = TBannerKind::Error;
        options.Text = stored.Message;
        host().showBanner(options);
        return;
    }
    applyStatus(aAvailable ? 1 : 0);
    showPlain(aAvailable ? employeetexts::kMadeAvailable : employeetexts::kMadeUnavailable);
    changed();
}

void TfEmployee::generatePassword()
{
    // A masked entry gets its password at once, since the steps could not be read anyway. With the
    // mask off the steps are queued and the timer shows one every 40 ms: ten steps take 400 ms,
    // and the tick at 440 ms restores the caption. A press during the run does not start another.
    if (FMaskSwitch->isChecked()) {
        FEntry->setText(randomPassword());
    } else if (!FSteps.isActive()) {
        FPendingSteps.clear();
        for (const GenerationStep& step : genCodeSteps())
            FPendingSteps.append({step.password, step.caption});
        FSteps.start();
    }
    // Coming from the button, the focus moves to the entry so that typing and Enter work on the
    // new text; a caret already in the entry is left alone.
    if (!FEntry->hasFocus()) {
        FEntry->setFocus();
        FEntry->setCursorPosition(int(FEntry->text().size()));
    }
}

void TfEmployee::savePassword()
{
    const QString text = FEntry->text().trimmed();
    const PasswordVerdict verdict = checkTypedPassword(text);
    if (!verdict.accepted) {
        FEntry->setFocus();
        // An empty entry shakes without a message; a text that is refused also gets the reason.
        shakeControl(FEntry);
        if (!text.isEmpty())
            showPlain(passwordMessageText(verdict.message));
        return;
    }
    // One save at a time: while the task runs, a further one is dropped and the typed text stays
    // in the entry.
    if (FTask.running())
        return;
    TAppContext& context = host().context();
    // Time and address are read here and handed over as copies, so the worker does not reach into
    // the frame or the settings. The date stored is therefore that of the press, not of the
    // finished hash.
    const qint64 time = clock().nowLocalSeconds();
    const QString website = context.settings().WebsiteAddress;
    setChangeMode(false);
    // Leaving change mode only hides the entry, so the typed password is cleared separately.
    FEntry->clear();
    // Until the new password is stored, Copy would still hand out the old credentials. The result
    // handler turns it on again whether or not the storing worked.
    FCopy->setEnabled(false);
    FPasswordDate->setText(localizeText(texts::updating()));
    // bcrypt at cost 12 takes a while: the hash is made on a worker, and
    // the two statements run here, between the frame's other statements.
    FTask = TBackgroundTask::run(
        this, [text, website](const TStopFlag&) { return preparePassword(text, website); },
        [this, time](TPasswordChange aChange) {
            const TDbStatus stored = storePassword(host().context().module(), FPin, aChange, time);
            FCopy->setEnabled(true);
            if (!stored) {
                // FPasswordTime changes only on success, so the previous date comes back in place
                // of the updating text.
                FPasswordDate->setText(timeText(FPasswordTime));
                TBannerOptions options;
                options.Kind = TBannerKind::Error;
                options.Text = stored.Message;
                host().showBanner(options);
                changed();
                return;
            }
            FPasswordTime = time;
            FPasswordDate->setText(timeText(time));
            changed();
            FCopy->setFocus();
            showPlain(FKind == 2 ? employeetexts::kOwnPasswordChanged : employeetexts::kPasswordChanged);
        });
}

bool TfEmployee::copyCredentials(qint64 aPin)
{
    TAppContext& context = host().context();
    const TDbResult<QString> message =
        credentialsMessage(context.module(), aPin, context.settings().WebsiteAddress);
    // On failure the clipboard keeps what it held. The pin comes in as an argument, so this also
    // works without an open card.
    if (!message)
        return false;
    QGuiApplication::clipboard()->setText(message.Value);
    return true;
}

void TfEmployee::copyPassword()
{
    // Without a message to copy, the card stays open and no banner claims that anything was
    // copied.
    if (!copyCredentials(FPin))
        return;
    if (FShown) {
        const bool own = FKind == 2;
        setVisibility(false);
        showPlain(own ? employeetexts::kOwnCopied : employeetexts::kCopied);
    }
}

} // namespace qv
