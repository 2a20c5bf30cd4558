/*
 * Leads an administrator through preparing the website: an identifier is entered, five steps are
 * ticked off in order, the identifier is typed again for a final check, and a last button closes
 * the window. The constructor only connects events; runFrame builds the widgets and shows the
 * first stage. Slow work runs in FTask, one task at a time, and its result comes back to a
 * callback that updates the widgets. FScriptText, FOperatorCode and FRobots carry results from one
 * step to a later one, so the order of the steps matters.
 */
#include "administration/TfAdministrator.h"

#include "administration/AdministratorTexts.h"
#include "exchange/AdministratorBase.h"
#include "exchange/Publisher.h"
#include "exchange/ServerScript.h"
#include "exchange/WebsiteAddress.h"
#include "files/DataFolder.h"
#include "platform/ShellState.h"
#include "security/Generators.h"
#include "security/OperatorKey.h"
#include "services/AdministratorSetup.h"
#include "services/AppContext.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/LabelLook.h"
#include "shell/Overlay.h"
#include "shell/SettingControls.h"
#include "shell/ShellEvents.h"
#include "shell/TUEdit.h"
#include "shell/WindowDecor.h"
#include "text/LocalizedText.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>

namespace qv {

using namespace administratortexts;

namespace {

constexpr int kColumnWidth = 600;
constexpr int kEntryHeight = 32;
constexpr int kButtonWidth = 194;
// Steps are stacked with a gap of 8, so each takes 80 and the five together 400.
constexpr int kStepHeight = 72;
constexpr int kSlide = 600;
constexpr int kFade = 300;
constexpr int kImageAfterSteps = 900;   // the emblem back to full once the step list is done
constexpr int kImageAfterFailure = 300; // and after a failed check

} // namespace

// The three stage containers exist from the start, but their contents are made in runFrame. The
// events connected here can arrive before that, which is why localize and applyTheme test for
// widgets that are not there yet.
TfAdministrator::TfAdministrator(IFrameHost& aHost, QWidget* aParent)
    : TFrame(aHost, aParent), FLayout1(new QWidget(this)), FLayout2(new QWidget(this)),
      FLayout3(new QWidget(this))
{
    setObjectName(QStringLiteral("TfAdministrator"));
    connect(&host().events(), &TShellEvents::languageChanged, this, &TfAdministrator::localize);
    connect(&host().events(), &TShellEvents::themeChanged, this, &TfAdministrator::applyTheme);
    connect(&host().events(), &TShellEvents::closing, this, [this]() { FTask.cancel(); });
}

// The task's callbacks use this frame, so a running task is cancelled before the frame goes.
TfAdministrator::~TfAdministrator()
{
    FTask.cancel();
}

// Read from the settings at each call; the background steps take a copy before they start.
QString TfAdministrator::website() const
{
    return host().context().settings().WebsiteAddress;
}

// ---- building ----

QWidget* TfAdministrator::makeIdentifier(QWidget* aParent, const QString& aName, TUEdit*& aEdit,
                                         QLabel*& aHeader)
{
    auto* entry = new QWidget(aParent);
    entry->setObjectName(aName + QStringLiteral("Entry"));
    auto* prefix = new QLabel(QString::fromLatin1(kSidPrefix), entry);
    prefix->setObjectName(aName + QStringLiteral("EntryLabel"));
    setLabelColor(prefix, QColor(Qt::white));
    prefix->adjustSize();
    prefix->setGeometry(8, 0, prefix->width(), kEntryHeight);
    aEdit = new TUEdit(entry);
    aEdit->setObjectName(aName + QStringLiteral("EntryEdit"));
    aEdit->FloatingHeader = false;
    aEdit->RestColor = TRestColor::MidBlue;
    aEdit->setFrame(false);
    aEdit->setMaxLength(64);
    // The edit starts where the prefix ends and leaves a margin of 8 at the right: with a prefix
    // 60 wide it starts at 68 and is 600 - 16 - 60 = 524 wide.
    aEdit->setGeometry(8 + prefix->width(), 0, kColumnWidth - 16 - prefix->width(), kEntryHeight);
    aEdit->UpdateTheme();
    // The filter handles Enter and refuses unsuitable keys before the edit sees them.
    aEdit->installEventFilter(this);
    aHeader = new QLabel(aParent);
    aHeader->setObjectName(aName + QStringLiteral("HeaderLabel"));
    aHeader->setFont(pointFont(font(), 11));
    // aEdit is a reference to the caller's pointer, so the lambda captures a copy of the pointer
    // and not the reference.
    TUEdit* edit = aEdit;
    connect(aEdit, &QLineEdit::textChanged, this, [this, edit]() { identifierChanged(edit); });
    return entry;
}

// Builds all stages at once and shows only the first. It needs a parent widget, whose area it
// fills, and it makes FExit last, because resizeEvent takes that pointer as the sign that the
// frame can be laid out.
void TfAdministrator::runFrame()
{
    setGeometry(parentWidget()->rect());
    // This computer publishes once, for the check: it acts as the operator.
    host().context().shell().OperatorSecret = makeOperatorSecret(website());
    // Made once per frame, so a repeated check uses the same tag.
    FSessionTag = randomText(12, true);

    FLayout1->setObjectName(QStringLiteral("aViewLayout1"));
    FAddressHeader = new QLabel(FLayout1);
    FAddressHeader->setObjectName(QStringLiteral("aViewLayout1AddressHeader"));
    FAddressHeader->setFont(pointFont(font(), 11));
    FAddress = new QLabel(website(), FLayout1);
    FAddress->setObjectName(QStringLiteral("aViewLayout1AddressLabel"));
    FAddress->setFont(pointFont(font(), 15, true));
    QWidget* entry =
        makeIdentifier(FLayout1, QStringLiteral("aViewLayout1Identifier"), FIdentifier, FIdentifierHeader);
    FContinue = new TThemedButton(FLayout1);
    FContinue->setObjectName(QStringLiteral("aViewLayout1Next"));
    // identifierChanged enables it once the identifier is valid.
    FContinue->setEnabled(false);
    connect(FContinue, &QAbstractButton::clicked, this, &TfAdministrator::continueClick);
    FAddressHeader->setGeometry(0, 0, kColumnWidth, 24);
    FAddress->setGeometry(0, 24, kColumnWidth, 32);
    FIdentifierHeader->setGeometry(0, 76, kColumnWidth, 24);
    entry->setGeometry(0, 100, kColumnWidth, kEntryHeight);
    setBackground(entry, toQColor(palette::kMidBlue));
    FContinue->setGeometry(kColumnWidth - kButtonWidth, 156, kButtonWidth, kEntryHeight);
    FLayout1->resize(kColumnWidth, 200);

    FLayout2->setObjectName(QStringLiteral("aViewLayout2"));
    for (int i = 0; i < 5; ++i) {
        TStepPanel& step = FSteps[size_t(i)];
        const QString name = QStringLiteral("aViewLayout2%1").arg(i + 1);
        step.Panel = new QWidget(FLayout2);
        step.Panel->setObjectName(name);
        step.Box = new QCheckBox(step.Panel);
        step.Box->setObjectName(name + QStringLiteral("CheckBox"));
        step.Box->setGeometry(12, (kStepHeight - 24) / 2, 24, 24);
        // Boxes stay hidden until their turn: continueClick shows the first and stepDoneAt each
        // following one. That is what keeps the steps in order.
        step.Box->hide();
        step.Header = new QLabel(step.Panel);
        step.Header->setObjectName(name + QStringLiteral("Header"));
        step.Header->setFont(pointFont(font(), 13));
        step.Header->setGeometry(48, 10, kColumnWidth - 60, 26);
        step.Text = new QLabel(step.Panel);
        step.Text->setObjectName(name + QStringLiteral("Text"));
        step.Text->setFont(pointFont(font(), 10));
        step.Text->setGeometry(48, 38, kColumnWidth - 60, 22);
        step.Text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        step.Panel->setGeometry(0, i * (kStepHeight + 8), kColumnWidth, kStepHeight);
        // Only ticking starts an action; unticking does nothing.
        connect(step.Box, &QCheckBox::toggled, this, [this, i](bool aOn) {
            if (aOn)
                stepChecked(i);
        });
    }
    FLayout2->resize(kColumnWidth, 5 * (kStepHeight + 8));
    FLayout2->hide();

    FLayout3->setObjectName(QStringLiteral("aViewLayout3"));
    QWidget* checkEntry =
        makeIdentifier(FLayout3, QStringLiteral("aViewLayout3Identifier"), FCheckIdentifier, FCheckHeader);
    setBackground(checkEntry, toQColor(palette::kMidBlue));
    FCheck = new TThemedButton(FLayout3);
    FCheck->setObjectName(QStringLiteral("aViewLayout3Next"));
    FCheck->setEnabled(false);
    connect(FCheck, &QAbstractButton::clicked, this, &TfAdministrator::checkClick);
    FCheckHeader->setGeometry(0, 0, kColumnWidth, 24);
    checkEntry->setGeometry(0, 24, kColumnWidth, kEntryHeight);
    FCheck->setGeometry(kColumnWidth - kButtonWidth, 80, kButtonWidth, kEntryHeight);
    FLayout3->resize(kColumnWidth, 120);
    FLayout3->hide();

    FExit = new TThemedButton(this);
    FExit->setObjectName(QStringLiteral("aViewExit"));
    FExit->hide();
    // Complete ends the program: the window closes.
    connect(FExit, &QAbstractButton::clicked, this, [this]() { window()->close(); });

    localize();
    applyTheme();
    // Must come before the resting position is read below, since it puts the container in the
    // centre.
    layoutFrame();
    show();
    // The identity slides in: the address, the identifier, then Continue.
    const QRect rest = FLayout1->geometry();
    // The container starts just below the visible area and moves up to its resting place.
    FLayout1->move(rest.x(), height());
    animateBounds(FLayout1, true, rest.x(), rest.y(), rest.width(), rest.height(), kSlide);
    FIdentifier->setFocus();
}

// Centres the three containers, keeping them at least 24 from the top: in a height of 420 the step
// list of 400 would start at 10, so it is put at 24.
void TfAdministrator::layoutFrame()
{
    const int left = (width() - kColumnWidth) / 2;
    for (QWidget* layout : {FLayout1, FLayout2, FLayout3}) {
        // A container that is sliding is left alone, or a resize would pull it away from its
        // animation.
        if (isAnimating(layout))
            continue;
        layout->move(left, std::max(24, (height() - layout->height()) / 2));
    }
    // The step list lies over the emblem: the dots under it stay faint.
    host().decor().setEmblemDimPanel(FLayout2->isVisible() ? FLayout2 : nullptr);
    if (FExit)
        FExit->setGeometry((width() - kButtonWidth) / 2, height() / 2 - kEntryHeight, kButtonWidth,
                           kEntryHeight);
}

void TfAdministrator::resizeEvent(QResizeEvent* aEvent)
{
    TFrame::resizeEvent(aEvent);
    // Resizes that come before runFrame has built the widgets are passed over.
    if (FExit)
        layoutFrame();
}

// Colours everything from the current theme and from each step's Done flag. It therefore also runs
// after a step is finished, not only when the theme changes.
void TfAdministrator::applyTheme()
{
    const bool dark = host().darkTheme();
    setBackground(this, toQColor(dark ? palette::kDarkBackground : palette::kWhite));
    const QColor text = dark ? QColor(Qt::white) : QColor(Qt::black);
    const QColor secondary = toQColor(dark ? palette::kSecondaryOnDark : palette::kSecondaryOnLight);
    // The labels are unset until runFrame has made them, and a theme change can come earlier.
    for (QLabel* label : {FAddressHeader, FIdentifierHeader, FCheckHeader})
        if (label)
            setLabelColor(label, secondary);
    if (FAddress)
        setLabelColor(FAddress, text);
    for (TStepPanel& step : FSteps) {
        if (!step.Panel)
            continue;
        // A done step is coloured; the others lie on the frame.
        if (step.Done)
            setBackground(step.Panel, toQColor(palette::kAccentDeep));
        else
            setBackground(step.Panel,
                          toQColor(dark ? palette::kDarkButtonSelected : palette::kLightButtonSelected));
        setLabelColor(step.Header, step.Done ? QColor(Qt::white) : text);
        setLabelColor(step.Text, step.Done ? QColor(Qt::white) : secondary);
    }
    // The search goes through all descendants, so the buttons inside hidden stages are recoloured
    // too.
    for (TThemedButton* button : findChildren<TThemedButton*>())
        button->setDark(dark);
}

void TfAdministrator::localize()
{
    // FContinue stands for the whole set of widgets: runFrame makes the others before it returns
    // to the event loop, so a later language change finds them all.
    if (!FContinue)
        return;
    FAddressHeader->setText(localizeText(kWebsiteAddress));
    FAddress->setAccessibleName(FAddressHeader->text());
    FIdentifierHeader->setText(localizeText(kOperatorIdentifier));
    FIdentifier->setAccessibleName(FIdentifierHeader->text());
    FCheckHeader->setText(localizeText(kOperatorIdentifier));
    FCheckIdentifier->setAccessibleName(FCheckHeader->text());
    FContinue->setText(localizeText(kContinue));
    FContinue->setAccessibleName(FContinue->text());
    FCheck->setText(localizeText(kCheck));
    FCheck->setAccessibleName(FCheck->text());
    FExit->setText(localizeText(kComplete));
    FExit->setAccessibleName(FExit->text());
    for (int i = 0; i < 5; ++i) {
        TStepPanel& step = FSteps[size_t(i)];
        step.Header->setText(localizeText(kStepHeaders[i]));
        // The part is picked first and filled second. The text is taken anew from kStepTexts at
        // each language change, so the "%1" is there to fill again.
        QString text = localizeText(kStepTexts[i]);
        if (i == 2)
            text = fillPlaceholders(text, {website()});
        step.Text->setText(text);
        step.Box->setAccessibleName(step.Header->text());
    }
}

// Makes one stage visible and hides the other three. The layout comes last because it looks at
// whether the step list is visible to decide on dimming the emblem.
void TfAdministrator::showStage(TStage aStage)
{
    FStage = aStage;
    FLayout1->setVisible(aStage == TStage::Identity);
    FLayout2->setVisible(aStage == TStage::Steps);
    FLayout3->setVisible(aStage == TStage::Check);
    FExit->setVisible(aStage == TStage::Done);
    layoutFrame();
}

// A folder is opened itself; for a file the folder around it is opened.
void TfAdministrator::showInFolder(const QString& aPath)
{
    // The desktop's file manager shows the folder that holds the file.
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QFileInfo(aPath).isDir() ? aPath : QFileInfo(aPath).path()));
}

void TfAdministrator::showError(const QString& aMessage)
{
    host().showBanner(banner(TBannerKind::Error, aMessage));
}

// ---- identity ----

void TfAdministrator::identifierChanged(TUEdit* aEdit)
{
    const TFilteredIdentifier filtered = filterIdentifier(aEdit->text(), aEdit->cursorPosition());
    if (filtered.Text != aEdit->text()) {
        // Without the blocker setText would send textChanged and enter this method again. The
        // caret is set afterwards because setText moves it to the end.
        const QSignalBlocker quiet(aEdit);
        aEdit->setText(filtered.Text);
        aEdit->setCursorPosition(filtered.Caret);
    }
    if (aEdit == FIdentifier)
        FContinue->setEnabled(isValidIdentifier(FIdentifier->text()));
    else
        FCheck->setEnabled(!FCheckIdentifier->isReadOnly()
                           && FCheckIdentifier->text() == FIdentifier->text());
}

// Enter acts as a click on the field's button and is swallowed even when that button is disabled.
// Returning true keeps a key from the edit.
bool TfAdministrator::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if ((aWatched == FIdentifier || aWatched == FCheckIdentifier) && aEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(aEvent);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            TThemedButton* next = aWatched == FIdentifier ? FContinue : FCheck;
            if (next->isEnabled())
                next->click();
            return true;
        }
        // Digits, "-" and "."; anything else only with Ctrl (a paste).
        const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
        // Backspace and similar keys carry no printable text and pass through.
        if (!ctrl && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            const QChar typed = key->text().at(0);
            if (!typed.isDigit() && typed != QLatin1Char('-') && typed != QLatin1Char('.'))
                return true;
        }
    }
    return TFrame::eventFilter(aWatched, aEvent);
}

// Locks the identifier and creates the server files in the background. The read-only flag doubles
// as the sign that this has been done, so a second click or Enter changes nothing.
void TfAdministrator::continueClick()
{
    if (FIdentifier->isReadOnly() || FTask.running() || !isValidIdentifier(FIdentifier->text()))
        return;
    FIdentifier->setReadOnly(true);
    FContinue->setEnabled(false);
    host().setBusy(true);
    // The values are copied here so that the worker does not touch widgets or settings.
    const QString address = website();
    const QString identifier = FIdentifier->text();
    const QString language = currentLanguage();
    FTask = TBackgroundTask::run(
        this,
        [address, identifier, language](const TStopFlag&) {
            return generateServerFiles(address, identifier, language);
        },
        [this](TServerFiles aFiles) {
            host().setBusy(false);
            // Kept for later stages: the script text is saved when the first step is ticked, and
            // the operator code goes into the final check.
            FScriptText = aFiles.ScriptText;
            FKeyFileText = aFiles.KeyFileText;
            FOperatorCode = aFiles.OperatorCode;
            showStage(TStage::Steps);
            const QString key = writeOperatorKeyFile(dataFolder(), FKeyFileText);
            if (key.isEmpty()) {
                showError(QStringLiteral("%1 cannot be written")
                              .arg(localFile(QLatin1String(kOperatorKeyFileName))));
                return;
            }
            // The first box appears only after the key file has been written and its folder
            // opened, so the step cannot be ticked before there is a key to save.
            showInFolder(key);
            FSteps[0].Box->show();
            FSteps[0].Box->setFocus();
        });
}

// ---- the five steps ----

void TfAdministrator::stepDoneAt(int aStep)
{
    TStepPanel& step = FSteps[size_t(aStep)];
    step.Done = true;
    {
        // Setting the tick from code must not start the step's action again.
        const QSignalBlocker quiet(step.Box);
        step.Box->setChecked(true);
    }
    step.Box->setEnabled(false);
    applyTheme();
    if (aStep + 1 < 5) {
        FSteps[size_t(aStep + 1)].Box->show();
        FSteps[size_t(aStep + 1)].Box->setFocus();
    }
}

// Takes the tick back and leaves the box enabled with Done unset, so ticking it again repeats the
// step.
void TfAdministrator::stepFailed(int aStep, const QString& aMessage)
{
    TStepPanel& step = FSteps[size_t(aStep)];
    {
        const QSignalBlocker quiet(step.Box);
        step.Box->setChecked(false);
    }
    showError(aMessage);
}

// Runs the action behind a newly ticked box. Steps 0, 1 and 3 finish within this call; steps 2 and
// 4 ask the website in the background and finish in their callbacks.
void TfAdministrator::stepChecked(int aStep)
{
    // While a task runs, or for a finished step, the tick is put back to match Done and nothing
    // else happens.
    if (FTask.running() || FSteps[size_t(aStep)].Done) {
        const QSignalBlocker quiet(FSteps[size_t(aStep)].Box);
        FSteps[size_t(aStep)].Box->setChecked(FSteps[size_t(aStep)].Done);
        return;
    }
    const QString folder = dataFolder();
    const QString address = website();
    const QString identifier = FIdentifier->text();
    switch (aStep) {
    case 0: {
        // The text comes from continueClick. If saving fails the step stays open and another tick
        // tries again.
        const QString script = saveScriptForUpload(folder, FScriptText);
        if (script.isEmpty()) {
            stepFailed(aStep, QStringLiteral("%1 cannot be written").arg(folder));
            return;
        }
        showInFolder(QFileInfo(script).path());
        stepDoneAt(aStep);
        return;
    }
    case 1:
        removeUploadFolder(folder);
        stepDoneAt(aStep);
        return;
    case 2: {
        removeUploadFolder(folder);
        // The overlay lies over the frame while the website is checked, and the callback hides it
        // once the check succeeds.
        host().overlay().setVisibility(TOverlayLevel::Dim, kFade, true, true);
        FTask = TBackgroundTask::run(
            this, [address, identifier](const TStopFlag&) { return checkUpload(address, identifier); },
            [this, aStep](TSetupStep aResult) {
                // Stored even when the check fails; a later attempt overwrites it. Step 3 takes
                // its advice from this value, so it depends on step 2 having run.
                FRobots = aResult.Robots;
                if (!aResult.Done) {
                    stepFailed(aStep, aResult.Message);
                    return;
                }
                host().overlay().setVisibility(TOverlayLevel::Hidden, kFade, false, false);
                stepDoneAt(aStep);
            });
        return;
    }
    case 3: {
        // This step is done as soon as it is ticked. What follows only prepares the next one:
        // depending on the answer from step 2, a robots file is written for the administrator and
        // its folder opened.
        stepDoneAt(aStep);
        const TRobotsAdvice advice = adviceAfterRights(FRobots);
        if (advice.File == TRobotsFile::None)
            return;
        const QString robots = writeRobotsFile(folder, advice.File);
        if (!robots.isEmpty())
            showInFolder(robots);
        if (!advice.Message.isEmpty()) {
            host().overlay().setVisibility(TOverlayLevel::Dim, kFade, false, false);
            showError(advice.Message);
        }
        return;
    }
    case 4: {
        host().overlay().setVisibility(TOverlayLevel::Dim, kFade, true, true);
        FTask = TBackgroundTask::run(
            this, [address, identifier](const TStopFlag&) { return checkIndexing(address, identifier); },
            [this, aStep, folder](TIndexingCheck aResult) {
                if (!aResult.Done) {
                    stepFailed(aStep, aResult.Message);
                    // The failed check also says which robots file is needed. It is written and
                    // shown, so the administrator can upload it and tick the box again.
                    const QString robots = writeRobotsFile(folder, aResult.File);
                    if (!robots.isEmpty())
                        showInFolder(robots);
                    return;
                }
                host().overlay().setVisibility(TOverlayLevel::Hidden, kFade, false, false);
                // The site has passed the check, so the local copy is no longer needed.
                // QFile::remove just returns false when there is none.
                QFile::remove(QDir(folder).filePath(QStringLiteral("robots.txt")));
                // The step list goes: the emblem's dots it dimmed shine again.
                host().decor().setImageAlpha(255, kImageAfterSteps);
                stepDoneAt(aStep);
                // The step is marked done first; showStage then hides the whole list and brings up
                // the second identifier field.
                showStage(TStage::Check);
                FCheckIdentifier->setFocus();
            });
        return;
    }
    default: return;
    }
}

// ---- the check ----

void TfAdministrator::checkClick()
{
    if (FTask.running() || FCheckIdentifier->text() != FIdentifier->text())
        return;
    FCheckIdentifier->setReadOnly(true);
    FCheck->setEnabled(false);
    IOverlay& overlay = host().overlay();
    overlay.setVisibility(TOverlayLevel::Dim, kFade, true, true);
    // The input is filled here and captured by value, so the worker reads nothing from the
    // widgets.
    TSetupCheckInput input;
    input.Folder = dataFolder();
    input.WebsiteAddress = website();
    input.Identifier = FIdentifier->text();
    input.OperatorCode = FOperatorCode;
    input.OperatorSecret = host().context().shell().OperatorSecret;
    input.SessionTag = FSessionTag;
    // Only the address of the context goes to the worker, so the context has to outlive the task.
    TAppContext* shared = &host().context();
    // The worker says which stage runs; the overlay's label shows it on the
    // UI thread while this frame lives. The worker only carries the frame's
    // address: it is used on the UI thread, after the hand-off's guard.
    const TUiHandOff handOff(this);
    FTask = TBackgroundTask::run(
        this,
        [shared, input, handOff, frame = this](const TStopFlag&) {
            return checkAdministratorSetup(shared->module(), input, [handOff, frame](const QString& aLabel) {
                handOff.post([frame, aLabel] { frame->host().overlay().setLabel(aLabel, false, true); });
            });
        },
        [this](TSetupCheckResult aResult) {
            // The last progress label is cleared first, whichever way the check ended.
            host().overlay().setLabel(QString(), false, false);
            if (!aResult.Ok) {
                checkFailed(aResult.Message);
                return;
            }
            // Reached only after a successful check; a failed one has returned above and left the
            // data folder to the next attempt.
            finishSetup(dataFolder());
            showStage(TStage::Done);
            FExit->setFocus();
            host().showBanner(banner(TBannerKind::Plain, aResult.Message));
        });
}

// Reopens the field and the button for another try. Enabling the button directly is right because
// the field was read-only during the check, so its text still equals the first identifier.
void TfAdministrator::checkFailed(const QString& aMessage)
{
    host().decor().setImageAlpha(255, kImageAfterFailure);
    FCheckIdentifier->setReadOnly(false);
    FCheck->setEnabled(true);
    showError(aMessage);
}

} // namespace qv
