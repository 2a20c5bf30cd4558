/*
 * Runs the screen that holds the language switches, the operator's address and identifier, the
 * values made from them for the server, a secure string, two links and the removal of the local
 * profile. The constructor hooks up the shell's signals; runFrame then builds the controls and
 * parks them outside the frame, and loadIntro, which must come after it, slides them in. From then
 * on FIntroDone lets resizeEvent place them directly. Editing the address or identifier clears the
 * two server values, and sidGenerateClick fills them again through a job held in FTask. localize
 * and applyTheme run again on each language or theme signal.
 */
#include "administration/TfHandling.h"

#include "BuildSettings.h"
#include "administration/HandlingTexts.h"
#include "exchange/WebsiteAddress.h"
#include "files/DataFolder.h"
#include "files/LanguageFile.h"
#include "platform/CancelableTask.h"
#include "security/OperatorKey.h"
#include "services/MaintenanceTools.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/LabelLook.h"
#include "shell/LanguageChoice.h"
#include "shell/Overlay.h"
#include "shell/SettingControls.h"
#include "shell/ShellEvents.h"
#include "shell/ShellTexts.h"
#include "shell/TUEdit.h"
#include "text/LocaleState.h"
#include "text/LocalizedText.h"

#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <tuple>

namespace qv {

using namespace handlingtexts;

namespace {

constexpr int kMargin = 24;
constexpr int kBlockWidth = 194;
constexpr int kBlockHeight = 288;
constexpr int kFieldLeft = kMargin + kBlockWidth + kMargin; // 242
constexpr int kButtonLeft = 744;
constexpr int kButtonWidth = 194;
// 744 - 24 - 242 = 478 pixels, so the fields end one margin short of the button column. The
// columns are fixed and do not follow the window's width.
constexpr int kFieldWidth = kButtonLeft - kMargin - kFieldLeft;
constexpr int kRowHeight = 64;
constexpr int kGroupHeight = 52;
constexpr int kEntryHeight = 32;
constexpr int kIntroDelay = 300;
constexpr int kIntroSlide = 900;
constexpr int kFade = 300;

// Where a section stands once the intro has slid it in.
struct TPlace {
    QWidget* Control;
    QRect Rest;
};

} // namespace

TfHandling::TfHandling(IFrameHost& aHost, QWidget* aParent)
    : TFrame(aHost, aParent), FLanguageBlock(new QWidget(this))
{
    setObjectName(QStringLiteral("TfHandling"));
    // A click on the bare background takes the focus out of a field, while Tab does not stop at
    // the frame itself.
    setFocusPolicy(Qt::ClickFocus);
    // These signals are connected before runFrame has built the controls, so both slots must cope
    // with controls that are still null.
    connect(&host().events(), &TShellEvents::languageChanged, this, &TfHandling::localize);
    connect(&host().events(), &TShellEvents::themeChanged, this, &TfHandling::applyTheme);
}

// A key generation may still be running when the frame closes. Its result handler works on this
// frame's controls, so the task is cancelled before they go.
TfHandling::~TfHandling()
{
    FTask.cancel();
}

// ---- building ----

QLabel* TfHandling::makeLabel(const QString& aName, int aPoints, bool aWrap)
{
    auto* label = new QLabel(this);
    label->setObjectName(aName);
    label->setFont(pointFont(font(), aPoints));
    label->setWordWrap(aWrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

TThemedButton* TfHandling::makeButton(const QString& aName)
{
    auto* button = new TThemedButton(this);
    button->setObjectName(aName);
    // Just the size is fixed here; the position comes from layoutFrame, which also tells buttons
    // from the other controls by their type.
    button->resize(kButtonWidth, kEntryHeight);
    return button;
}

// Builds one titled row: a header of 52 - 32 = 20 pixels above an entry of 32 that holds an
// optional fixed prefix and the edit. The widgets belong to the frame through their Qt parents, so
// the returned struct is just a set of pointers and may be copied freely. Prefix is assigned only
// when the prefix text is not empty.
TfHandling::TField TfHandling::makeField(const QString& aName, const QString& aPrefix, bool aReadOnly)
{
    TField field;
    field.Group = new QWidget(this);
    field.Group->setObjectName(aName);
    field.Group->resize(kFieldWidth, kGroupHeight);
    field.Header = new QLabel(field.Group);
    field.Header->setObjectName(aName + QStringLiteral("HeaderLabel"));
    field.Header->setFont(pointFont(font(), 10));
    field.Header->setGeometry(0, 0, kFieldWidth, kGroupHeight - kEntryHeight);
    field.Entry = new QWidget(field.Group);
    field.Entry->setObjectName(aName + QStringLiteral("Entry"));
    field.Entry->setGeometry(0, kGroupHeight - kEntryHeight, kFieldWidth, kEntryHeight);
    int left = 8;
    if (!aPrefix.isEmpty()) {
        field.Prefix = new QLabel(aPrefix, field.Entry);
        field.Prefix->setObjectName(aName + QStringLiteral("EntryLabel"));
        setLabelColor(field.Prefix, QColor(Qt::white));
        field.Prefix->adjustSize();
        // The label is as wide as its text in the current font, and the edit starts right after
        // it. The prefix is therefore never part of the edit's text and cannot be typed over.
        field.Prefix->setGeometry(left, 0, field.Prefix->width(), kEntryHeight);
        // The label would otherwise swallow the feel of one continuous field; eventFilter turns
        // clicks on it into focus and selection in the edit beside it.
        field.Prefix->installEventFilter(this);
        left += field.Prefix->width();
    }
    field.Edit = new TUEdit(field.Entry);
    field.Edit->setObjectName(aName + QStringLiteral("EntryEdit"));
    field.Edit->FloatingHeader = false;
    field.Edit->RestColor = TRestColor::MidBlue;
    field.Edit->setFrame(false);
    field.Edit->setReadOnly(aReadOnly);
    // QLineEdit applies this limit to text set by code too, so a generated value longer than 255
    // characters would be cut.
    field.Edit->setMaxLength(255);
    // Eight pixels stay free at the right. Without a prefix the edit is 478 - 8 - 8 = 462 wide; a
    // prefix takes its own width off that.
    field.Edit->setGeometry(left, 0, kFieldWidth - left - 8, kEntryHeight);
    field.Edit->UpdateTheme();
    field.Edit->installEventFilter(this);
    return field;
}

void TfHandling::runFrame()
{
    // The size must be set before layoutFrame(true) below, which uses the frame's width to park
    // controls outside the visible area.
    setGeometry(parentWidget()->rect());
    // Whatever banner goes, the tool box takes the keys again.
    host().overlay().setRefocus(this);
    // The language block: four language switches and the help switch.
    FLanguageBlock->setObjectName(QStringLiteral("hViewLocalization"));
    setBackground(FLanguageBlock, toQColor(palette::kAccentDeep));
    // The choice removes the data folder too when nothing else is in it.
    FLanguage = new TLanguageChoice(FLanguageBlock, QStringLiteral("hViewLocalization"), host().events(),
                                    [](const QString& aCode) { chooseLanguage(aCode); });
    FLanguage->mirror(QFile::exists(localFile(kLanguageFile)) ? loadLanguage() : QString());
    // Rows 0 to 3 use the switches and labels that FLanguage already owns, row 4 gets its own. The
    // tops are 24, 80, 136, 192 and 248, which all fit into the block's height of 288; a sixth row
    // at 304 would not.
    for (int i = 0; i < 5; ++i) {
        TSlideSwitch* toggle = i < 4 ? FLanguage->languageSwitch(i) : new TSlideSwitch(FLanguageBlock);
        QLabel* label = i < 4 ? FLanguage->label(i) : new QLabel(QStringLiteral("?"), FLanguageBlock);
        label->setFont(pointFont(font(), 11));
        setLabelColor(label, QColor(Qt::white));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The switch first: the language names are long in Ukrainian and Russian.
        toggle->move(12, 24 + 56 * i);
        label->setGeometry(12 + 40 + 10, 24 + 56 * i - 4, kBlockWidth - 12 - 40 - 10 - 4, 28);
        if (i == 4) {
            // The help switch never turns on: it shakes and points to the
            // localization project.
            toggle->setObjectName(QStringLiteral("hViewLocalizationSwitch"));
            // A button that is not checkable still emits clicked, so helpPressed runs without any
            // state to turn back.
            toggle->setCheckable(false);
            FHelp = toggle;
            connect(toggle, &QAbstractButton::clicked, this, &TfHandling::helpPressed);
        }
    }
    FLanguageInfo = makeLabel(QStringLiteral("hViewLocalizationInfo"), 11, true);

    FAddressField = makeField(QStringLiteral("hViewAddress"), QString::fromLatin1(kHttpsPrefix), false);
    FSidField = makeField(QStringLiteral("hViewSid"), QString::fromLatin1(kSidPrefix), false);
    FCodeField = makeField(QStringLiteral("hViewReadyKey"), QString(), true);
    FNameField = makeField(QStringLiteral("hViewReadySid"), QString(), true);
    FSecureField = makeField(QStringLiteral("hViewSafe"), QString(), true);
    // Shortcuts to widgets inside the fields, not further objects. The event filter and the slots
    // compare and use these pointers, so they must be set before the signals are connected.
    FAddress = FAddressField.Edit;
    FSid = FSidField.Edit;
    FCodeHash = FCodeField.Edit;
    FNameHash = FNameField.Edit;
    FSecure = FSecureField.Edit;
    FSecureHeader = FSecureField.Header;
    // These two headers are fixed names that localize leaves alone, so setting them once is
    // enough.
    FCodeField.Header->setText(QStringLiteral("$operCode"));
    FNameField.Header->setText(QStringLiteral("$operName"));
    FCodeHash->setAccessibleName(QStringLiteral("$operCode"));
    FNameHash->setAccessibleName(QStringLiteral("$operName"));
    FReadyInfo = makeLabel(QStringLiteral("hViewReadyInfo"), 9, true);
    FSecureInfo = makeLabel(QStringLiteral("hViewSafeInfo"), 9, true);
    FSidGenerate = makeButton(QStringLiteral("hViewSidGenerate"));
    FSecureGenerate = makeButton(QStringLiteral("hViewSafeGenerate"));
    FSourceHeader = makeLabel(QStringLiteral("hViewSource"), 13);
    FSourceInfo = makeLabel(QStringLiteral("hViewSourceInfo"), 10);
    FSourceOpen = makeButton(QStringLiteral("hViewSourceOpen"));
    FTemplateHeader = makeLabel(QStringLiteral("hViewTemplate"), 13);
    FTemplateInfo = makeLabel(QStringLiteral("hViewTemplateInfo"), 10);
    FTemplateOpen = makeButton(QStringLiteral("hViewTemplateOpen"));
    FProfileHeader = makeLabel(QStringLiteral("hViewProfile"), 13);
    FProfileInfo = makeLabel(QStringLiteral("hViewProfileInfo"), 9, true);
    FRemove = makeButton(QStringLiteral("hViewProfileDelete"));
    FRemove->setRemove(true);

    connect(FAddress, &QLineEdit::textChanged, this, &TfHandling::addressChanged);
    connect(FSid, &QLineEdit::textChanged, this, &TfHandling::sidChanged);
    connect(FSidGenerate, &QAbstractButton::clicked, this, &TfHandling::sidGenerateClick);
    connect(FSecureGenerate, &QAbstractButton::clicked, this, &TfHandling::safeGenerateClick);
    // The header of this field shows the length of its text, so each change runs localize, which
    // rewrites that header along with the other texts.
    connect(FSecure, &QLineEdit::textChanged, this, &TfHandling::localize);
    connect(FSourceOpen, &QAbstractButton::clicked, this,
            [this]() { openLink(QString::fromLatin1(build::kServerSources)); });
    connect(FTemplateOpen, &QAbstractButton::clicked, this, [this]() { openLink(FTemplateInfo->text()); });
    // The whole local profile goes and the program starts again.
    connect(FRemove, &QAbstractButton::clicked, this, [this]() { host().removeProfile(true); });

    // The chain has to be built from front to back, each call starting at the control that ended
    // the one before, because setTabOrder moves its second widget. Each Generate button follows
    // the edit beside it.
    setTabOrder(FAddress, FSid);
    setTabOrder(FSid, FSidGenerate);
    setTabOrder(FSidGenerate, FCodeHash);
    setTabOrder(FCodeHash, FNameHash);
    setTabOrder(FNameHash, FSecure);
    setTabOrder(FSecure, FSecureGenerate);
    setTabOrder(FSecureGenerate, FSourceOpen);
    setTabOrder(FSourceOpen, FTemplateOpen);
    setTabOrder(FTemplateOpen, FRemove);

    // localize checks just one label for null and then uses the other controls unconditionally, so
    // it may run only once all of them exist.
    localize();
    applyTheme();
    // Every section waits outside its place for the intro.
    layoutFrame(true);
}

// ---- geometry ----

void TfHandling::layoutFrame(bool aIntro)
{
    // The width matters only for parking controls before the intro; the resting places below are
    // fixed. The function has three outcomes: aIntro parks, a call without it before FIntroDone
    // starts the slide, and a call after that sets the places at once.
    const int w = width();
    // The tops step by 64, the value of kRowHeight, but are written out. A change to that constant
    // must be repeated here, and in the 270 of the text under the last row, which is 216 + 52 + 2.
    const int fieldTop[4] = {24, 88, 152, 216};
    QWidget* const rows[4] = {FAddressField.Group, FSidField.Group, FCodeField.Group, FNameField.Group};
    QList<TPlace> places;
    places.append({FLanguageBlock, QRect(kMargin, kMargin, kBlockWidth, kBlockHeight)});
    places.append({FLanguageInfo, QRect(kMargin, kMargin + kBlockHeight + 8, kBlockWidth, 48)});
    for (int i = 0; i < 4; ++i)
        places.append({rows[i], QRect(kFieldLeft, fieldTop[i], kFieldWidth, kGroupHeight)});
    places.append({FReadyInfo, QRect(kFieldLeft, 270, kFieldWidth, 30)});
    // The button lines up with the entry and not with the header: 88 + 52 - 32 = 108.
    places.append({FSidGenerate, QRect(kButtonLeft, fieldTop[1] + kGroupHeight - kEntryHeight, kButtonWidth,
                                       kEntryHeight)});
    const int safeTop = 302;
    places.append({FSecureField.Group, QRect(kFieldLeft, safeTop, kFieldWidth, kGroupHeight)});
    places.append({FSecureInfo, QRect(kFieldLeft, safeTop + kGroupHeight + 2, kFieldWidth, 30)});
    places.append({FSecureGenerate,
                   QRect(kButtonLeft, safeTop + kGroupHeight - kEntryHeight, kButtonWidth, kEntryHeight)});
    // 302 + 64 + 30 = 396, which clears the text under the secure string, ending at 386. The two
    // link rows then start at 396 and 448, and the profile section at 500.
    int top = safeTop + kRowHeight + 30;
    const int linkHeight = 52;
    for (const auto& [header, info, button] : {std::tuple{FSourceHeader, FSourceInfo, FSourceOpen},
                                               std::tuple{FTemplateHeader, FTemplateInfo, FTemplateOpen}}) {
        places.append({header, QRect(kFieldLeft, top, kFieldWidth, 24)});
        places.append({info, QRect(kFieldLeft, top + 26, kFieldWidth, 20)});
        places.append({button, QRect(kButtonLeft, top + 12, kButtonWidth, kEntryHeight)});
        top += linkHeight;
    }
    places.append({FProfileHeader, QRect(kFieldLeft, top, kFieldWidth, 24)});
    places.append({FProfileInfo, QRect(kFieldLeft, top + 26, kFieldWidth, 60)});
    places.append({FRemove, QRect(kButtonLeft, top + 12, kButtonWidth, kEntryHeight)});

    for (const TPlace& place : places) {
        // Starts as the resting place; for the intro just its left edge changes, so size and
        // height on screen are already right when the slide begins.
        QRect target = place.Rest;
        if (aIntro) {
            // The language block and the left column come from the left, the
            // buttons from the right, the field rows from above.
            if (place.Control == FLanguageBlock || place.Control == FLanguageInfo)
                target.moveLeft(-kBlockWidth - kMargin);
            else if (qobject_cast<TThemedButton*>(place.Control))
                target.moveLeft(w + kMargin);
            else
                target.moveLeft(-w);
        }
        // FIntroDone is still false during the one call from loadIntro, and that is what selects
        // the animation. The button next to the identifier starts 900 / 3 = 300 ms after the
        // others.
        if (!aIntro && FIntroDone == false) {
            const int delay = place.Control == FSidGenerate ? kIntroSlide / 3 : 0;
            // The control may be gone when the timer fires, hence the guarded pointer. The timer
            // itself has the frame as its context, so it does not fire once the frame is
            // destroyed.
            QPointer<QWidget> control(place.Control);
            const QRect rest = place.Rest;
            QTimer::singleShot(delay, this, [control, rest]() {
                if (control)
                    animateBounds(control, true, rest.x(), rest.y(), rest.width(), rest.height(),
                                  kIntroSlide);
            });
            // The control must stay parked until its animation starts; setting the geometry below
            // would make it jump to its place first.
            continue;
        }
        // A slide still under way is ended first, or it would go on moving the control after its
        // place has been set.
        finishAnimations(place.Control);
        place.Control->setGeometry(target);
    }
}

void TfHandling::resizeEvent(QResizeEvent* aEvent)
{
    TFrame::resizeEvent(aEvent);
    // Before the intro has started, a layout call from here would set off the slide too early, so
    // resizes are ignored until then.
    if (FIntroDone)
        layoutFrame(false);
}

// May be called by the theme signal before runFrame: labels and headers not yet built are skipped,
// and findChildren finds no buttons. runFrame calls it again once everything exists.
void TfHandling::applyTheme()
{
    const bool dark = host().darkTheme();
    const QColor back = toQColor(dark ? palette::kDarkBackground : palette::kWhite);
    const QColor text = dark ? QColor(Qt::white) : QColor(Qt::black);
    const QColor secondary = toQColor(dark ? palette::kSecondaryOnDark : palette::kSecondaryOnLight);
    setBackground(this, back);
    for (QLabel* label : {FSourceHeader, FTemplateHeader, FProfileHeader})
        if (label)
            setLabelColor(label, text);
    for (QLabel* label : {FLanguageInfo, FReadyInfo, FSecureInfo, FSourceInfo, FTemplateInfo, FProfileInfo})
        if (label)
            setLabelColor(label, secondary);
    for (const TField* field : {&FAddressField, &FSidField, &FCodeField, &FNameField, &FSecureField})
        if (field->Header)
            setLabelColor(field->Header, text);
    for (TThemedButton* button : findChildren<TThemedButton*>())
        button->setDark(dark);
}

// ---- intro ----

void TfHandling::loadIntro()
{
    // The delayed call is given no owner, so the guarded pointer is what notices that the frame
    // was closed within the 300 ms.
    QPointer<TfHandling> self(this);
    doLater(kIntroDelay, [self]() {
        if (!self)
            return;
        self->host().overlay().setVisibility(TOverlayLevel::Dim, kFade, false, false);
        self->host().showBanner(banner(TBannerKind::Attention, shelltexts::kMaintenanceCaption));
        self->layoutFrame(false);
        // Set only after layoutFrame(false). Set any earlier, that call would put the controls in
        // place at once and there would be no slide.
        self->FIntroDone = true;
    });
}

// ---- texts ----

void TfHandling::localize()
{
    // The language signal can arrive before runFrame has built the controls.
    if (!FLanguageInfo)
        return;
    // A negative index means that none of the four switches is on. The text for the system
    // language is shown then, put in lower case by the rules of the current language because it
    // stands inside brackets.
    const int checked = FLanguage->checked();
    QString chosen = checked < 0 ? QString() : kLanguageNames[checked];
    if (chosen.isEmpty())
        chosen = QLocale(currentLanguage()).toLower(localizeText(kSystemLanguage));
    FLanguageInfo->setText(localizeText(kLocalization) + QStringLiteral(" (") + chosen + QLatin1Char(')'));
    FHelp->setAccessibleName(fillPlaceholders(localizeText(kHelpLocalization),
                                              {QString::fromLatin1(build::kLocalizationProject)}));
    FAddressField.Header->setText(localizeText(kWebsiteAddress));
    // Screen readers get the header's text, so the header must be translated first. The same order
    // holds for the names below that are joined from a header and a button text.
    FAddress->setAccessibleName(FAddressField.Header->text());
    FSidField.Header->setText(localizeText(kOperatorIdentifier));
    FSid->setAccessibleName(FSidField.Header->text());
    FSid->setPlaceholderText(localizeText(kEnterSid));
    FSidGenerate->setText(localizeText(kGenerate));
    FSidGenerate->setToolTip(localizeText(kKeyFile));
    FSidGenerate->setAccessibleName(FSidGenerate->text() + QStringLiteral(": ") + FSidGenerate->toolTip());
    FReadyInfo->setText(localizeText(kBcryptInfo));
    QString secure = localizeText(kSecureString);
    // With 40 characters in the field the header ends in " [40]"; an empty field shows no count.
    // The accessible name below leaves the count out.
    if (!FSecure->text().isEmpty())
        secure += QStringLiteral(" [%1]").arg(FSecure->text().size());
    FSecureHeader->setText(secure);
    FSecure->setAccessibleName(localizeText(kSecureString));
    FSecureGenerate->setText(localizeText(kGenerate));
    FSecureGenerate->setAccessibleName(localizeText(kSecureString) + QStringLiteral(": ")
                                       + FSecureGenerate->text());
    FSecureInfo->setText(localizeText(kSecureInfo));
    FSourceHeader->setText(localizeText(kServerSide));
    FSourceInfo->setText(QString::fromLatin1(build::kServerSources));
    FSourceOpen->setText(localizeText(kOpen));
    FSourceOpen->setAccessibleName(FSourceHeader->text() + QStringLiteral(": ") + FSourceOpen->text());
    FTemplateHeader->setText(localizeText(kTableTemplate));
    // Picks the template link by the position of the current language among the four codes; a
    // language not found there gets the first link. The link's text is also what the Open button
    // opens, so both change together.
    int language = 0;
    for (int i = 0; i < 4; ++i)
        if (kLanguageCodes[i] == currentLanguage())
            language = i;
    FTemplateInfo->setText(QString::fromLatin1(build::kTemplateLinks[language]));
    FTemplateOpen->setText(localizeText(kOpen));
    FTemplateOpen->setAccessibleName(FTemplateHeader->text() + QStringLiteral(": ") + FTemplateOpen->text());
    FProfileHeader->setText(localizeText(kLocalProfile));
    FProfileInfo->setText(localizeText(kProfileInfo));
    FRemove->setText(localizeText(kRemove));
    FRemove->setAccessibleName(FProfileHeader->text() + QStringLiteral(": ") + FRemove->text());
}

// ---- language ----

TSlideSwitch* TfHandling::languageSwitch(int aIndex) const
{
    return FLanguage->languageSwitch(aIndex);
}

void TfHandling::helpPressed()
{
    shakeControl(FHelp);
    IOverlay& overlay = host().overlay();
    // An overlay that is already up is left as it is, so repeated presses only shake the switch
    // and show the banner again.
    if (!overlay.isVisible())
        overlay.setVisibility(TOverlayLevel::Dim, kFade, false, false);
    host().showBanner(
        banner(TBannerKind::Plain,
               fillPlaceholders(kHelpLocalization, {QString::fromLatin1(build::kLocalizationProject)})));
}

// ---- operator key ----

void TfHandling::clearServerValues()
{
    // Both values were made from the address and identifier together. Any edit to either drops the
    // pair, so that values of an earlier input are not copied to the server by mistake.
    if (FCodeHash->text().isEmpty() && FNameHash->text().isEmpty())
        return;
    FCodeHash->clear();
    FNameHash->clear();
}

void TfHandling::addressChanged()
{
    clearServerValues();
    const int caret = FAddress->cursorPosition();
    const TFilteredAddress filtered = settleWebsiteAddress(FAddress->text(), caret);
    if (filtered.Text != FAddress->text()) {
        // Writing the filtered text back would emit textChanged and enter this slot again, so
        // signals are blocked until the caret is set. The caret comes from the filter because
        // setText moves it to the end.
        const QSignalBlocker quiet(FAddress);
        FAddress->setText(filtered.Text);
        FAddress->setCursorPosition(filtered.Caret);
    }
}

void TfHandling::sidChanged()
{
    clearServerValues();
    // Catches what the key filter in eventFilter lets through, such as pasted text, which arrives
    // as one change.
    const TFilteredIdentifier filtered = filterIdentifier(FSid->text(), FSid->cursorPosition());
    if (filtered.Text != FSid->text()) {
        const QSignalBlocker quiet(FSid);
        FSid->setText(filtered.Text);
        FSid->setCursorPosition(filtered.Caret);
    }
}

void TfHandling::sidGenerateClick()
{
    // One generation at a time: the assignment to FTask below would otherwise replace the handle
    // of a running job.
    if (FTask.running())
        return;
    const QString hostText = FAddress->text().trimmed();
    const QString identifier = FSid->text();
    if (hostText.isEmpty()) {
        FAddress->setFocus();
        return;
    }
    if (identifier.isEmpty()) {
        FSid->setFocus();
        return;
    }
    IOverlay& overlay = host().overlay();
    // A fade or move still in progress is brought to its end before the overlay is given a new
    // state.
    if (overlay.inTransition())
        overlay.finishMoves();
    overlay.setVisibility(TOverlayLevel::Dim, kFade, true, true);
    const QString folder = dataFolder();
    // The job captures copies of the folder, address and identifier, so it does not read any
    // widget while it works. The second function receives the result and touches the controls.
    FTask = TBackgroundTask::run(
        this,
        [folder, hostText, identifier](const TStopFlag&) {
            return regenerateOperatorKey(folder, hostText, identifier);
        },
        [this](TRegeneratedKey aKey) {
            IOverlay& shown = host().overlay();
            if (aKey.Ok) {
                // On success the overlay goes, the two values appear and the data folder the job
                // was given opens in the system's file manager.
                shown.setVisibility(TOverlayLevel::Hidden, kFade, false, false);
                FCodeHash->setText(aKey.CodeHash);
                FNameHash->setText(aKey.NameHash);
                QDesktopServices::openUrl(QUrl::fromLocalFile(dataFolder()));
                return;
            }
            // A failure that does not name the identifier is shown at the address. The parent of
            // the edit is the entry, so the prefix shakes together with the edit.
            TUEdit* marked = aKey.Field == TKeyField::Identifier ? FSid : FAddress;
            marked->setFocus();
            shakeControl(marked->parentWidget());
            // Without a message there is nothing to read, so the overlay closes at once; with one
            // it stays up behind the banner.
            if (aKey.Message.isEmpty())
                shown.setVisibility(TOverlayLevel::Hidden, kFade, false, false);
            else
                host().showBanner(banner(TBannerKind::Error, aKey.Message));
        });
}

// ---- secure string ----

void TfHandling::safeGenerateClick()
{
    // Setting the text also refreshes the length in the header. The selection comes last, since
    // setText would drop it, and leaves the new string ready for Ctrl+C.
    FSecure->setText(secureString());
    FSecure->setFocus();
    FSecure->selectAll();
}

void TfHandling::openLink(const QString& aUrl)
{
    QDesktopServices::openUrl(QUrl(aUrl));
}

// ---- keys ----

bool TfHandling::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    const QEvent::Type type = aEvent->type();
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(aEvent);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
        if (aWatched == FAddress || aWatched == FSid) {
            if (enter) {
                // Goes through click(), so Enter takes the same path as the mouse and does nothing
                // while the button is disabled.
                FSidGenerate->click();
                return true;
            }
            // The identifier takes digits, "-" and "."; other characters only with Ctrl (a paste).
            if (aWatched == FSid && !ctrl && !key->text().isEmpty() && key->text().at(0).isPrint()) {
                const QChar typed = key->text().at(0);
                // A typed letter is swallowed here before it reaches the edit, so the server
                // values are not cleared by it. Backspace and the arrows have no printable text
                // and pass.
                if (!typed.isDigit() && typed != QLatin1Char('-') && typed != QLatin1Char('.'))
                    return true;
            }
        }
        if (aWatched == FCodeHash || aWatched == FNameHash || aWatched == FSecure) {
            // Must come before the navigation check, where Enter would count as a foreign key and
            // just shake the button.
            if (aWatched == FSecure && enter) {
                safeGenerateClick();
                return true;
            }
            // Keys that move the caret or the focus, or that the shell may handle, go on to the
            // edit. Up and Down are not among them and shake the button like a letter does.
            const bool navigation = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab
                                    || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Left
                                    || key->key() == Qt::Key_Right || key->key() == Qt::Key_Home
                                    || key->key() == Qt::Key_End || key->key() == Qt::Key_Shift;
            // Read-only values: Ctrl keys select and copy; anything else points at their Generate button.
            if (!ctrl && !navigation) {
                shakeControl(aWatched == FSecure ? FSecureGenerate : FSidGenerate);
                return true;
            }
        }
    }
    // Qt sends the press of the first click before this event: the caret goes to the start first,
    // then the whole text is selected.
    if (type == QEvent::MouseButtonDblClick) {
        if (aWatched == FAddressField.Prefix || aWatched == FSidField.Prefix) {
            TUEdit* edit = aWatched == FAddressField.Prefix ? FAddress : FSid;
            edit->setFocus();
            edit->selectAll();
            return true;
        }
    }
    if (type == QEvent::MouseButtonPress
        && (aWatched == FAddressField.Prefix || aWatched == FSidField.Prefix)) {
        TUEdit* edit = aWatched == FAddressField.Prefix ? FAddress : FSid;
        edit->setFocus();
        // The prefix ends where the edit begins, so a click on it puts the caret before the first
        // character.
        edit->setCursorPosition(0);
        return true;
    }
    return TFrame::eventFilter(aWatched, aEvent);
}

} // namespace qv
