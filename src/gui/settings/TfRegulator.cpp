/*
 * Runs the settings frame: three stacked sections that open and close in place, inside a panel
 * that slides down from above its parent window. A click or key reaches eventFilter, goes through
 * sectionClick to openSection or closeSection, and from there sets the height, the rows and the
 * colours. FOpen and FHeights hold the state that these steps share, so they are written before
 * anything is animated or coloured. The theme, language and profile parts own their controls and
 * reach the frame through hooks. Colours and texts are taken afresh by recolor and localize, which
 * need all three parts to be built.
 */
#include "settings/TfRegulator.h"

#include "BuildSettings.h"
#include "files/DataFolder.h"
#include "files/LanguageFile.h"
#include "files/SettingsFile.h"
#include "platform/ShellState.h"
#include "platform/VersionInfo.h"
#include "security/KeyStore.h"
#include "services/AppContext.h"
#include "services/LockCodeChange.h"
#include "settings/ProfileSection.h"
#include "settings/RegulatorLayout.h"
#include "settings/RegulatorTexts.h"
#include "settings/ThemeSection.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/LabelLook.h"
#include "shell/LanguageChoice.h"
#include "shell/Overlay.h"
#include "shell/SettingControls.h"
#include "shell/ShellEvents.h"
#include "shell/TNewLabel.h"
#include "shell/TNewSVG.h"
#include "shell/TUEdit.h"
#include "shell/Theme.h"
#include "text/LocaleState.h"
#include "text/LocalizedText.h"

#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace qv {

using namespace regulatortexts;
using namespace regulatorlayout;

namespace {

// With the three sections closed the frame is 80 + 3 * 72 + 20 = 316 high; an open theme section
// of 192 makes it 436.
constexpr int kFirstSectionTop = 80;
constexpr int kBottomMargin = 20;
// 760 - 40 - 24 = 696, counted from the section's left edge and not from the frame's.
constexpr int kSwitchLeft = kSectionWidth - 40 - 24;
constexpr int kHoverAlpha = 20;
// Secondary lines on an open section's blue: 5:1 against it.
constexpr TColor kSecondaryOnOpen = 0x00262626;

// Section icons: one path each, filled white and recoloured by colorText.
const char* const kIconPaths[3] = {
    "M5 0v2H2v14h3v2H0V0h5Zm13 0v18h-5v-2h3V2h-3V0h5Z",
    "M11 0H2v2h9V0Zm7 2H9v2h9V2Zm-9 8H2v2h7v-2Zm9 2H7v2h11v-2Zm0-8h-2v8h2V4ZM2 0H0v18h2V0Z",
    "M4 6h2v6H4zM0 2h2v16H0zm4 2h10v2H4zM0 0h18v2H0zm4 12h14v2H4zm-2 4h16v2H2zM12 6h2v6h-2zm4-4h2v10h-2z",
};

// The colour is written into the SVG text itself, so a new colour means a new text. Both values go
// in through one arg call, which replaces %1 and %2 in a single pass. aSection indexes kIconPaths
// unchecked and must be 0 to 2.
QString iconSvg(int aSection, TColor aColor)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 18 18\"><path fill=\"%1\" "
                          "d=\"%2\"/></svg>")
        .arg(toQColor(aColor).name(), QString::fromLatin1(kIconPaths[aSection]));
}

} // namespace

// Builds the sections before connecting anything, because localize and syncFromSettings use the
// parts that buildSections creates. The frame starts hidden and is shown through runFrame.
TfRegulator::TfRegulator(IFrameHost& aHost, QWidget* aParent)
    : TFrame(aHost, aParent), FHeader(new QLabel(this)), FVersion(new QLabel(this))
{
    setObjectName(QStringLiteral("TfRegulator"));
    // An explicit hide keeps the frame out of sight when its parent is shown later; Qt would
    // otherwise show the child along with it.
    hide();
    // One thread makes the queued saves run one at a time. The theme and profile sections share
    // this pool, so their saves do not overlap.
    FSaves.setMaxThreadCount(1);
    setFocusPolicy(Qt::StrongFocus);
    FHeader->setObjectName(QStringLiteral("rViewHeaderLabel"));
    FHeader->setFont(pointFont(font(), 21, true));
    FHeader->move(28, 19);
    FHeader->installEventFilter(this);
    FVersion->setObjectName(QStringLiteral("rViewVersionLabel"));
    FVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FVersion->setText(getVersion() + QStringLiteral("  |  1"));
    setLabelColor(FVersion, toQColor(palette::kGrey));
    // A label takes no focus by default; with Tab focus the credits can be opened from the
    // keyboard, by Enter.
    FVersion->setFocusPolicy(Qt::TabFocus);
    FVersion->installEventFilter(this);
    buildSections();

    TShellEvents& events = host().events();
    connect(&events, &TShellEvents::languageChanged, this, &TfRegulator::localize);
    connect(&events, &TShellEvents::settingsLoaded, this, &TfRegulator::syncFromSettings);
    // When the overlay closes by another route, the frame goes with it. The check leaves out a
    // frame that is not shown.
    host().overlay().onClosing(this, [this]() {
        if (panelShown())
            setVisibility(false);
    });
    syncFromSettings();
    // Not a repeat of the call inside syncFromSettings: that method returns early when
    // mirrorSettings gives false, and the labels would then have no text yet.
    localize();
}

// Cancels first, so that the result of a running save is not delivered to a frame that is going,
// then waits until the pool has finished its work.
TfRegulator::~TfRegulator()
{
    FProfile->cancelSave();
    FSaves.waitForDone();
}

// ---- building ----

void TfRegulator::buildSections()
{
    // Stems of the object names, in the order of TSection; the third differs from the enum's name.
    // The icon, name and value of a section add their own endings, as in rViewThemeIconSVG.
    static const char* const kNames[3] = {"rViewTheme", "rViewLocalization", "rViewAccount"};
    for (int i = 0; i < 3; ++i) {
        const QString stem = QString::fromLatin1(kNames[i]);
        QWidget* section = new QWidget(this);
        section->setObjectName(stem);
        section->setFocusPolicy(Qt::TabFocus);
        section->setAttribute(Qt::WA_Hover);
        // The frame handles the sections' clicks, keys and hover in its own eventFilter, so the
        // sections can stay plain widgets.
        section->installEventFilter(this);
        FSections[size_t(i)] = section;
        auto* icon = new TNewSVG(section);
        icon->setObjectName(stem + QStringLiteral("IconSVG"));
        icon->setGeometry(16, (kClosedHeight - 18) / 2, 18, 18);
        icon->setEnabled(false); // clicks reach the section
        FIcons[size_t(i)] = icon;
        auto* name = new QLabel(section);
        name->setObjectName(stem + QStringLiteral("Label"));
        name->setFont(pointFont(font(), 15));
        name->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        // The name fills 0 to 36 and is aligned to the bottom, the value fills 36 to 72 and is
        // aligned to the top, so the two lines meet in the middle of the 72 high head.
        name->setGeometry(50, 0, 500, 36);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        FNames[size_t(i)] = name;
        auto* value = new QLabel(section);
        value->setObjectName(stem + QStringLiteral("Text"));
        // Size 12 is more than looks: colorText takes it as the mark of a secondary line. Another
        // size here would give the value the main colour.
        value->setFont(pointFont(font(), 12));
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        value->setGeometry(50, 36, 500, 36);
        value->setAttribute(Qt::WA_TransparentForMouseEvents);
        FValues[size_t(i)] = value;
    }
    buildTheme();
    buildLocalization();
    buildProfile();
}

// Appends the control and then its label to one flat list. placeRows reads the list in such pairs,
// so the order matters. The 15 point font puts the label among the main texts in colorText.
QWidget* TfRegulator::addRow(TSection aSection, QWidget* aControl, QLabel* aLabel)
{
    aLabel->setFont(pointFont(font(), 15));
    aLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    FRows[aSection].append(aControl);
    FRows[aSection].append(aLabel);
    return aControl;
}

void TfRegulator::buildTheme()
{
    TThemeSection::THooks hooks;
    hooks.Recolor = [this]() { recolor(); };
    hooks.Localize = [this]() { localize(); };
    hooks.Shown = [this]() { return panelShown(); };
    FTheme = new TThemeSection(FSections[Theme], host(), FSaves, hooks);
    for (int i = 0; i < 3; ++i)
        addRow(Theme, FTheme->rowSwitch(i), FTheme->label(i));
}

void TfRegulator::buildLocalization()
{
    // The handler does no more than save the code. The frame's own texts are renewed by localize,
    // which the constructor connects to languageChanged.
    FLanguage = new TLanguageChoice(FSections[Localization], QStringLiteral("rViewLocalization"),
                                    host().events(), [](const QString& aCode) { saveLanguage(aCode); });
    for (int i = 0; i < 4; ++i)
        addRow(Localization, FLanguage->languageSwitch(i), FLanguage->label(i));
}

void TfRegulator::buildProfile()
{
    TProfileSection::THooks hooks;
    hooks.Resize = [this](int aHeight) { setSectionHeight(Profile, aHeight, true); };
    hooks.PlaceHead = [this](bool aOpen) { placeRows(Profile, aOpen, true); };
    // Recolours this one section by the same rule as recolor: an open section follows the white
    // text switch, a closed one the dark theme.
    hooks.Recolor = [this]() {
        colorText(Profile, FOpen[Profile] ? whiteTextOn() : darkSwitchOn(), FOpen[Profile]);
    };
    hooks.Hide = [this]() { setVisibility(false); };
    hooks.Animated = [this]() { return isVisible(); };
    FProfile =
        new TProfileSection(FSections[Profile], FNames[Profile], FValues[Profile], host(), FSaves, hooks);
    // Takes a copy of the list, so the section must have its head rows complete by the end of its
    // constructor. A row it added later would not be placed here.
    FRows[Profile] = FProfile->headRows();
}

// ---- geometry ----

int TfRegulator::openHeight(TSection aSection) const
{
    if (aSection == Profile)
        return FProfile->openHeight(kOpenHeights[Profile]);
    return kOpenHeights[aSection];
}

// FHeights takes the target at once, while the widget's own height follows step by step. The two
// differ during a slide, so read FHeights for where a section is going and height() for where it
// is.
void TfRegulator::setSectionHeight(TSection aSection, int aHeight, bool aAnimated)
{
    QWidget* section = FSections[aSection];
    const int from = FHeights[aSection];
    FHeights[aSection] = aHeight;
    // Each step lays out the whole frame, so the sections below move along and the frame grows or
    // shrinks with the one that slides.
    const auto apply = [this, aSection](const QVariant& aValue) {
        FSections[aSection]->resize(kSectionWidth, aValue.toInt());
        layoutFrame();
    };
    animateValue(section, true, from, aHeight, aAnimated && isVisible() ? kSlide : 0, 1, TEase::InInverted,
                 apply);
}

// Stacks the sections by their present heights and fits the frame around them. It is called for
// each step of a height animation, so it must give a correct picture at any height in between.
void TfRegulator::layoutFrame()
{
    int top = kFirstSectionTop;
    for (QWidget* section : FSections) {
        section->move(kSectionLeft, top);
        top += section->height();
    }
    const int height = top + kBottomMargin;
    resize(kFrameWidth, height);
    FHeader->adjustSize();
    FVersion->setGeometry(kFrameWidth - 30 - 200, 31 - 4, 200, 24);
    // Centred in the parent; without a parent the frame goes to 0.
    const int left = parentWidget() ? (parentWidget()->width() - kFrameWidth) / 2 : 0;
    // 2 is the number setVisibility gives its own slide. While that runs the position belongs to
    // it, and a move from here would interfere.
    if (!isAnimating(this, 2))
        move(left, y());
    for (TNewSVG* icon : FIcons)
        icon->move(16, (std::min(icon->parentWidget()->height(), kClosedHeight) - 18) / 2);
}

// Moves a section's rows between their open and closed places. Closed rows lie at 92 or lower, or
// 104 in the profile, which is past the closed height of 72, so the section clips them and they
// need no hiding. For example, the third theme row goes from 172 to 152 when the section opens.
void TfRegulator::placeRows(TSection aSection, bool aOpen, bool aAnimated)
{
    const QList<QWidget*>& rows = FRows[aSection];
    // Steps over control and label together; the bound i + 1 leaves an unpaired last entry alone.
    for (qsizetype i = 0; i + 1 < rows.size(); i += 2) {
        const int row = int(i / 2);
        QWidget* control = rows.at(i);
        QWidget* label = rows.at(i + 1);
        int top = 0, labelTop = 0, left = kSwitchLeft;
        if (aSection == Profile) {
            // The two head buttons: "Remove" then "Change", 52 apart.
            top = (aOpen ? 72 : 104) + 52 * row;
            labelTop = top + 6;
            left = kButtonRight;
            // Sets the width at once but keeps the present y, so the animation below has only the
            // vertical move to make.
            label->setGeometry(kRowLabelLeft, label->y(), kButtonRight - kRowLabelLeft - 8, 24);
        } else {
            top = (aOpen ? 72 : 92) + 40 * row;
            labelTop = top - 2;
            label->setGeometry(kRowLabelLeft, label->y(), kSwitchLeft - kRowLabelLeft - 8, 24);
        }
        // While opening, each row takes 75 longer than the one above it, so the third arrives 150
        // after the first. While closing they take the same time. A hidden frame gets 0.
        const int duration = aAnimated && isVisible() ? (aOpen ? kSlide + kStagger * row : kSlide) : 0;
        animateBounds(control, true, left, top, control->width(), control->height(), duration);
        animateBounds(label, true, kRowLabelLeft, labelTop, label->width(), label->height(), duration);
    }
    if (aSection == Profile)
        FProfile->placeKeyNote(aOpen, aAnimated);
    // Rows out of view would still take Tab, so their tab stops go when the section closes.
    setTabStops(rows, aOpen);
}

// ---- showing and hiding ----

void TfRegulator::runFrame()
{
    if (FHiding || panelShown())
        return;
    // Every section closed, every row and view at its rest place.
    for (int i = 0; i < 3; ++i) {
        FOpen[size_t(i)] = false;
        FHeights[size_t(i)] = kClosedHeight;
        FSections[size_t(i)]->resize(kSectionWidth, kClosedHeight);
        placeRows(TSection(i), false, false);
    }
    FProfile->reset();
    syncFromSettings();
    localize();
    // Must come before setVisibility, which uses the frame's height to park it above the window.
    layoutFrame();
    setVisibility(true);
}

// Slides the frame in or out and takes the overlay and the Escape handler along. Hiding has two
// stages: FHiding is true while the frame slides and is still visible, and the widget is hidden
// when the slide ends.
void TfRegulator::setVisibility(bool aVisible)
{
    QWidget* window = parentWidget();
    if (!window)
        return;
    if (aVisible) {
        FHiding = false;
        recolor();
        IOverlay& overlay = host().overlay();
        // An overlay still fading out (the catalogue's loading) would ignore the call.
        if (overlay.inTransition())
            overlay.finishMoves();
        if (!overlay.isVisible())
            overlay.setVisibility(TOverlayLevel::Dim, kSlide, false, false);
        // Starts right above the window's top edge, at minus its own height, and slides down to
        // the top padding.
        move((window->width() - width()) / 2, -height());
        show();
        raise();
        setFocus();
        animateBounds(this, true, x(), host().topPadding(), width(), height(), kSlide, 2);
        host().escapes().push(this, [this]() { return escape(); });
        window->update();
        return;
    }
    if (!isVisible() || FHiding)
        return;
    FHiding = true;
    // The handler leaves when the slide starts, not when it ends, so an Escape pressed meanwhile
    // is not taken by a frame that is already going.
    host().escapes().remove(this);
    animateBounds(this, true, x(), -height(), width(), height(), kSlide, 2, TEase::InInverted, [this]() {
        // A cleared flag means the frame was shown again during the slide; hiding it now would
        // undo that.
        if (!FHiding)
            return;
        FHiding = false;
        hide();
        if (parentWidget())
            parentWidget()->update();
    });
    IOverlay& overlay = host().overlay();
    // The overlay stays while an activity is running on it. FHiding is already set here, so a call
    // that comes back through the onClosing handler stops at the check above.
    if (overlay.isVisible() && !overlay.activityRunning())
        overlay.setVisibility(TOverlayLevel::Hidden, kSlide, false, false);
}

// Goes back one step: it closes an open section if there is one, and slides the frame away
// otherwise. The result is true either way, so the key counts as used.
bool TfRegulator::escape()
{
    for (int i = 0; i < 3; ++i)
        if (FOpen[size_t(i)]) {
            closeSection(TSection(i));
            return true;
        }
    setVisibility(false);
    return true;
}

// ---- sections ----

void TfRegulator::sectionClick(TSection aSection)
{
    for (int i = 0; i < 3; ++i)
        if (i != aSection && FOpen[size_t(i)])
            closeSection(TSection(i));
    if (FOpen[aSection])
        closeSection(aSection);
    else
        openSection(aSection);
}

void TfRegulator::openSection(TSection aSection)
{
    FOpen[aSection] = true;
    // The reset comes before openHeight is asked, because it reads the note about the key again
    // and the height may depend on it.
    if (aSection == Profile)
        FProfile->reset();
    FSections[aSection]->setFocus();
    setSectionHeight(aSection, openHeight(aSection), true);
    placeRows(aSection, true, true);
    recolor();
}

// Clears FOpen first, since recolor below picks the closed colours from it. The profile places its
// own parts in close, as one of its views may be open in place of the head rows.
void TfRegulator::closeSection(TSection aSection)
{
    FOpen[aSection] = false;
    if (aSection == Profile) {
        FProfile->close();
    } else {
        placeRows(aSection, false, true);
    }
    setSectionHeight(aSection, kClosedHeight, true);
    recolor();
    // Focus left on a control that is now out of view would keep taking keys, so it moves to the
    // section itself.
    if (FSections[aSection]->hasFocus() || FSections[aSection]->isAncestorOf(focusWidget()))
        FSections[aSection]->setFocus();
}

TColor TfRegulator::frameColor() const
{
    return darkSwitchOn() ? palette::kDarkBackground : palette::kWhite;
}

TColor TfRegulator::highlightColor() const
{
    // White text reads on the deeper shade only.
    return whiteTextOn() ? palette::kAccentDeep : palette::kAccent;
}

// An open section takes the highlight and its text follows the white text switch; a closed one
// takes the frame's colour, tinted under the mouse, and its text follows the dark theme. With the
// dark theme on and white text off, the open section therefore has black text while the closed
// ones have white.
void TfRegulator::recolor()
{
    const bool dark = darkSwitchOn();
    setBackground(this, toQColor(frameColor()));
    setLabelColor(FHeader, toQColor(dark ? palette::kWhite : palette::kSettingsHeaderLight));
    for (int i = 0; i < 3; ++i) {
        QWidget* section = FSections[size_t(i)];
        TColor back = frameColor();
        bool white = dark;
        if (FOpen[size_t(i)]) {
            back = highlightColor();
            white = whiteTextOn();
        } else if (section->underMouse()) {
            back = blend(highlightColor(), frameColor(), kHoverAlpha);
        }
        setBackground(section, toQColor(back));
        colorText(TSection(i), white, FOpen[size_t(i)]);
    }
    FProfile->setDark(dark);
}

void TfRegulator::colorText(TSection aSection, bool aWhite, bool aOpen)
{
    const TColor main = aWhite ? palette::kWhite : palette::kBlack;
    // The grey of secondary lines reads on white but not on the blue of an
    // open section (under 4.5:1): there they take a grey near black, or,
    // under white text, white itself (no grey reaches 3:1 on that blue).
    const TColor secondary = aWhite && aOpen ? palette::kWhite
                             : aWhite        ? palette::kSecondaryOnDark
                             : aOpen         ? kSecondaryOnOpen
                                             : palette::kSecondaryOnLight;
    // Finds the section's labels at any depth, which includes those in the profile's views. The
    // profile's own call has to come after it, or a focused field's label would lose its colour
    // again.
    for (QLabel* label : FSections[aSection]->findChildren<QLabel*>())
        setLabelColor(label, toQColor(label->font().pointSize() == 12 ? secondary : main));
    // A focused code field's label reads as the main text.
    if (aSection == Profile)
        FProfile->colorText(toQColor(main), toQColor(secondary));
    FIcons[aSection]->setSVGText(iconSvg(aSection, main));
    for (TSlideSwitch* each : FSections[aSection]->findChildren<TSlideSwitch*>())
        if (!FProfile->ownsMask(each))
            each->update();
}

// Handles the input of the sections, the header and the version label. True ends the event here;
// false lets the widget have it.
bool TfRegulator::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    const QEvent::Type type = aEvent->type();
    for (int i = 0; i < 3; ++i) {
        if (aWatched != FSections[size_t(i)])
            continue;
        if (type == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(aEvent);
            // Only the head (name, value, icon) toggles; the open rows are below it.
            if (press->button() == Qt::LeftButton && press->position().y() < kClosedHeight) {
                sectionClick(TSection(i));
                return true;
            }
        } else if (type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(aEvent);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) {
                sectionClick(TSection(i));
                return true;
            }
        } else if (type == QEvent::Enter || type == QEvent::Leave) {
            // Qt has already updated the under-mouse state when the filter runs, so recolor sees
            // the new hover.
            recolor();
        }
        return false;
    }
    if ((aWatched == FHeader && type == QEvent::MouseButtonPress)) {
        setVisibility(false);
        return true;
    }
    if (aWatched == FVersion) {
        const bool enter = type == QEvent::KeyPress
                           && (static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Return
                               || static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Enter);
        if (type == QEvent::MouseButtonDblClick || enter) {
            showCredits();
            return true;
        }
        return false;
    }
    return TFrame::eventFilter(aWatched, aEvent);
}

void TfRegulator::mousePressEvent(QMouseEvent* aEvent)
{
    // The background acts as Escape.
    if (aEvent->button() == Qt::LeftButton) {
        escape();
        return;
    }
    TFrame::mousePressEvent(aEvent);
}

// ---- theme ----

bool TfRegulator::darkSwitchOn() const
{
    return FTheme->darkOn();
}

bool TfRegulator::whiteTextOn() const
{
    return FTheme->whiteTextOn();
}

TSlideSwitch* TfRegulator::systemSwitch() const
{
    return FTheme->systemSwitch();
}

TSlideSwitch* TfRegulator::darkSwitch() const
{
    return FTheme->darkSwitch();
}

TSlideSwitch* TfRegulator::whiteSwitch() const
{
    return FTheme->whiteSwitch();
}

// Takes the switches from the settings. The old state of the dark switch is read first, because
// mirrorSettings may change it. When that gives false, the language, colours and texts are left as
// they are.
void TfRegulator::syncFromSettings()
{
    const bool wasDark = FTheme->darkSwitch()->isChecked();
    if (!FTheme->mirrorSettings())
        return;
    // Without a language file the choice is mirrored as an empty code, even though currentLanguage
    // may have a value.
    FLanguage->mirror(QFile::exists(localFile(kLanguageFile)) ? currentLanguage() : QString());
    recolor();
    localize();
    const bool dark = FTheme->darkSwitch()->isChecked();
    // Announces the theme when the switch has changed or is on. Only light before and light after
    // stays silent; a dark theme is announced on each sync, changed or not.
    if (wasDark != dark || dark)
        Q_EMIT host().events().themeChanged(darkSwitchOn());
}

// ---- language ----

TSlideSwitch* TfRegulator::languageSwitch(int aIndex) const
{
    return FLanguage->languageSwitch(aIndex);
}

// A negative index means that no language switch is checked.
QString TfRegulator::languageText() const
{
    const int checked = FLanguage->checked();
    return checked < 0 ? localizeText(kSystemLanguage) : kLanguageNames[checked];
}

// ---- texts ----

void TfRegulator::localize()
{
    FHeader->setText(localizeText(kSettings));
    FHeader->adjustSize();
    FVersion->setAccessibleName(FVersion->text());
    FNames[Theme]->setText(localizeText(kTheme));
    FNames[Localization]->setText(localizeText(kLocalization));
    FNames[Profile]->setText(localizeText(kProfile));
    FValues[Theme]->setText(FTheme->valueText());
    FValues[Localization]->setText(languageText());
    FValues[Profile]->setText(localizeText(kAccount));
    for (int i = 0; i < 3; ++i)
        FSections[size_t(i)]->setAccessibleName(FNames[size_t(i)]->text());
    FTheme->localize();
    FProfile->localize();
    // Comes after the profile's own localize, because the new height depends on the new text. With
    // a view open nothing is moved, since the height then belongs to that view.
    if (FOpen[Profile] && FProfile->view() == TProfileSection::TView::None) {
        // Another language may take another number of lines under the rows.
        placeRows(Profile, true, false);
        setSectionHeight(Profile, openHeight(Profile), false);
    }
}

void TfRegulator::showCredits()
{
    setVisibility(false);
    const QString people = QStringLiteral("Quorvista contributors");
    const QString services = QStringLiteral("Debian, GitHub");
    const QString footer = QString::fromLatin1(build::kVendorSite);
    // Fills the slots in the four versions at once, before a language is picked, so the people and
    // services read the same in each. The last argument lifts the limit that notice sets by
    // default.
    TBannerOptions options = notice(fillPlaceholders(kCredits, {people, services, footer}),
                                    TBannerKind::Product, TRestartCode::None, false);
    host().showBanner(options);
}

} // namespace qv
