#include "settings/TfRegulator.h"

#include "BuildSettings.h"
#include "files/DataFolder.h"
#include "files/LanguageFile.h"
#include "files/SettingsFile.h"
#include "files/ThemeFlags.h"
#include "platform/ShellState.h"
#include "platform/VersionInfo.h"
#include "security/KeyStore.h"
#include "services/AppContext.h"
#include "services/LockCodeChange.h"
#include "settings/RegulatorTexts.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/LabelLook.h"
#include "shell/SettingControls.h"
#include "shell/ShellEvents.h"
#include "shell/TNewLabel.h"
#include "shell/TNewSVG.h"
#include "shell/TUEdit.h"
#include "shell/TfShutter.h"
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

namespace {

constexpr int kFrameWidth = 800;
constexpr int kSectionLeft = 20;
constexpr int kSectionWidth = kFrameWidth - 2 * kSectionLeft;
constexpr int kFirstSectionTop = 80;
constexpr int kBottomMargin = 20;
constexpr int kClosedHeight = 72;
constexpr int kSlide = 300;
constexpr int kStagger = 75;
constexpr int kButtonWidth = 194;
constexpr int kButtonHeight = 32;
constexpr int kButtonRight = kSectionWidth - kButtonWidth - 24;
constexpr int kSwitchLeft = kSectionWidth - 40 - 24;
constexpr int kRowLabelLeft = 50;
constexpr int kHoverAlpha = 20;
constexpr int kSubViewRest = 400; // below the open section: out of view

// Section icons: one path each, filled white and recoloured by colorText.
const char* const kIconPaths[3] = {
    "M5 0v2H2v14h3v2H0V0h5Zm13 0v18h-5v-2h3V2h-3V0h5Z",
    "M11 0H2v2h9V0Zm7 2H9v2h9V2Zm-9 8H2v2h7v-2Zm9 2H7v2h11v-2Zm0-8h-2v8h2V4ZM2 0H0v18h2V0Z",
    "M4 6h2v6H4zM0 2h2v16H0zm4 2h10v2H4zM0 0h18v2H0zm4 12h14v2H4zm-2 4h16v2H2zM12 6h2v6h-2zm4-4h2v10h-2z",
};
// Open heights: Theme, Localization, Profile; the profile's two views.
constexpr int kOpenHeights[3] = {192, 232, 176};
constexpr int kRemoveViewHeight = 156;
constexpr int kCodeViewHeight = 228;

QString iconSvg(int aSection, TColor aColor)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 18 18\"><path fill=\"%1\" "
                          "d=\"%2\"/></svg>")
        .arg(toQColor(aColor).name(), QString::fromLatin1(kIconPaths[aSection]));
}

// Where the removal notice stands in the open remove view: centred below the
// buttons, as high as its lines.
QRect noticeBounds(const TNewLabel* aNotice)
{
    const int width = kSectionWidth - 96;
    const int height =
        aNotice->getHeight(aNotice->text(), width) + TNewLabel::getTotal(aNotice->font(), false);
    return {48, ((kButtonHeight / 2) - height + 72) / 2 + 78 + 16, width, height};
}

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

TBannerOptions notice(const QString& aText, TBannerKind aKind = TBannerKind::Plain,
                      TRestartCode aRestart = TRestartCode::None, bool aLimited = true)
{
    TBannerOptions options;
    options.Kind = aKind;
    options.Text = aText;
    options.Restart = aRestart;
    options.Limited = aLimited;
    return options;
}

} // namespace

TfRegulator::TfRegulator(IFrameHost& aHost, QWidget* aParent)
    : TFrame(aHost, TFrameKind::Regulator, aParent), FHeader(new QLabel(this)), FVersion(new QLabel(this))
{
    setObjectName(QStringLiteral("TfRegulator"));
    hide();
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
    FVersion->setFocusPolicy(Qt::TabFocus);
    FVersion->installEventFilter(this);
    buildSections();

    TShellEvents& events = host().events();
    connect(&events, &TShellEvents::languageChanged, this, &TfRegulator::localize);
    connect(&events, &TShellEvents::settingsLoaded, this, &TfRegulator::syncFromSettings);
    connect(&TSystemTheme::instance(), &TSystemTheme::changed, this, &TfRegulator::desktopThemeChanged);
    connect(&host().overlay(), &TfShutter::closing, this, [this]() {
        if (panelShown())
            setVisibility(false);
    });
    syncFromSettings();
    localize();
}

TfRegulator::~TfRegulator()
{
    FSaveTask.cancel();
    FSaves.waitForDone();
}

// ---- building ----

void TfRegulator::buildSections()
{
    static const char* const kNames[3] = {"rViewTheme", "rViewLocalization", "rViewAccount"};
    for (int i = 0; i < 3; ++i) {
        const QString stem = QString::fromLatin1(kNames[i]);
        QWidget* section = new QWidget(this);
        section->setObjectName(stem);
        section->setFocusPolicy(Qt::TabFocus);
        section->setAttribute(Qt::WA_Hover);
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
        name->setGeometry(50, 0, 500, 36);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        FNames[size_t(i)] = name;
        auto* value = new QLabel(section);
        value->setObjectName(stem + QStringLiteral("Text"));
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
    QWidget* section = FSections[Theme];
    const QString names[3] = {QStringLiteral("System"), QStringLiteral("Dark"), QStringLiteral("White")};
    TSlideSwitch** targets[3] = {&FSystem, &FDark, &FWhite};
    for (int i = 0; i < 3; ++i) {
        auto* toggle = new TSlideSwitch(section);
        toggle->setObjectName(QStringLiteral("rViewTheme") + names[i] + QStringLiteral("Switch"));
        auto* label = new QLabel(section);
        label->setObjectName(QStringLiteral("rViewTheme") + names[i] + QStringLiteral("Label"));
        addRow(Theme, toggle, label);
        *targets[i] = toggle;
    }
    for (TSlideSwitch* each : {FSystem, FDark})
        connect(each, &QAbstractButton::pressed, this, [this]() { FClicked = true; });
    // A press on the dark switch while the desktop decides: the system switch
    // shakes to say who decides; the press still goes through.
    connect(FDark, &QAbstractButton::pressed, this, [this]() {
        if (FSystem->isChecked())
            shakeControl(FSystem);
    });
    connect(FSystem, &QAbstractButton::toggled, this, &TfRegulator::systemSwitchChanged);
    connect(FDark, &QAbstractButton::toggled, this, &TfRegulator::darkSwitchChanged);
    connect(FWhite, &QAbstractButton::toggled, this, &TfRegulator::whiteSwitchChanged);
}

void TfRegulator::buildLocalization()
{
    QWidget* section = FSections[Localization];
    const QString suffixes[4] = {QStringLiteral("EN"), QStringLiteral("KK"), QStringLiteral("RU"),
                                 QStringLiteral("UK")};
    for (int i = 0; i < 4; ++i) {
        auto* toggle = new TSlideSwitch(section);
        toggle->setObjectName(QStringLiteral("rViewLocalizationSwitch") + suffixes[i]);
        auto* label = new QLabel(kLanguageNames[i], section);
        label->setObjectName(QStringLiteral("rViewLocalizationLabel") + suffixes[i]);
        toggle->setAccessibleName(kLanguageNames[i]);
        addRow(Localization, toggle, label);
        FLanguages[size_t(i)] = toggle;
        connect(toggle, &QAbstractButton::pressed, this, [this]() { FClicked = true; });
        connect(toggle, &QAbstractButton::toggled, this, [this, i]() { localizationChange(i); });
    }
}

void TfRegulator::buildProfile()
{
    QWidget* section = FSections[Profile];
    auto button = [section](const QString& aName) {
        auto* made = new TThemedButton(section);
        made->setObjectName(aName);
        return made;
    };
    auto label = [section, this](const QString& aName, int aPoints) {
        auto* made = new QLabel(section);
        made->setObjectName(aName);
        made->setFont(pointFont(font(), aPoints));
        made->setAttribute(Qt::WA_TransparentForMouseEvents);
        return made;
    };
    FRemoveOpen = button(QStringLiteral("rViewAccountData"));
    FRemoveLabel = label(QStringLiteral("rViewAccountDataLabel"), 15);
    FChangeOpen = button(QStringLiteral("rViewAccountCode"));
    FChangeLabel = label(QStringLiteral("rViewAccountCodeLabel"), 15);
    FRows[Profile] = {FRemoveOpen, FRemoveLabel, FChangeOpen, FChangeLabel};
    connect(FRemoveOpen, &QAbstractButton::clicked, this, &TfRegulator::openRemoveView);
    connect(FChangeOpen, &QAbstractButton::clicked, this, &TfRegulator::openCodeView);

    // The remove view.
    FQuestion = label(QStringLiteral("rViewAccountDataQuestionLabel"), 15);
    FQuestion->setAlignment(Qt::AlignCenter);
    FRemoveConfirm = button(QStringLiteral("rViewAccountDataDelete"));
    FRemoveConfirm->setRemove(true);
    FRemoveCancel = button(QStringLiteral("rViewAccountDataCancel"));
    FNotice = new TNewLabel(section);
    FNotice->setObjectName(QStringLiteral("rViewAccountDataInfo"));
    FNotice->setFont(pointFont(font(), 12));
    FNotice->setWordWrap(true);
    FNotice->setAlignH(true);
    FNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(FRemoveCancel, &QAbstractButton::clicked, this, &TfRegulator::leaveProfileView);
    // The settings file goes and the program ends; the next start is a first run.
    connect(FRemoveConfirm, &QAbstractButton::clicked, this, [this]() { host().removeProfile(false); });

    // The lock-code view: two entries with their mask switches.
    auto entry = [section, this](const QString& aName, TUEdit*& aEdit, TSlideSwitch*& aMask) {
        auto* panel = new QWidget(section);
        panel->setObjectName(aName);
        aEdit = new TUEdit(panel);
        aEdit->setObjectName(aName + QStringLiteral("Edit"));
        aEdit->FloatingHeader = false;
        aEdit->RestColor = TRestColor::MidBlue;
        aEdit->setMaxLength(kLockCodeMaxLength);
        aEdit->setFrame(false);
        aEdit->setGeometry(6, 6, kButtonWidth - 12 - 40 - 6, kButtonHeight - 12);
        aEdit->UpdateTheme();
        aMask = new TSlideSwitch(panel);
        aMask->setObjectName(aName + QStringLiteral("SwitchView"));
        aMask->move(kButtonWidth - 6 - 40, (kButtonHeight - 20) / 2);
        aMask->setColors(maskColors(false));
        aMask->setFocusPolicy(Qt::NoFocus);
        TUEdit* edit = aEdit;
        TSlideSwitch* mask = aMask;
        connect(aMask, &QAbstractButton::toggled, this, [edit](bool aOn) { setMasked(edit, aOn); });
        aEdit->installEventFilter(this);
        edit->setProperty("qvMask", QVariant::fromValue<QObject*>(mask));
        panel->resize(kButtonWidth, kButtonHeight);
        return panel;
    };
    FCurrentEntry = entry(QStringLiteral("rViewAccountCodeCurrentEntry"), FCurrentEdit, FCurrentMask);
    FNewEntry = entry(QStringLiteral("rViewAccountCodeNewEntry"), FNewEdit, FNewMask);
    FCurrentLabel = label(QStringLiteral("rViewAccountCodeCurrentLabel"), 15);
    FNewLabel = label(QStringLiteral("rViewAccountCodeNewLabel"), 15);
    for (QLabel* each : {FCurrentLabel, FNewLabel})
        each->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FSave = button(QStringLiteral("rViewAccountCodeNewSave"));
    FCodeCancel = button(QStringLiteral("rViewAccountCodeNewCancel"));
    connect(FCurrentEdit, &QLineEdit::textChanged, this, &TfRegulator::currentCodeChanged);
    connect(FNewEdit, &QLineEdit::textChanged, this, &TfRegulator::newCodeChanged);
    connect(FSave, &QAbstractButton::clicked, this, &TfRegulator::saveCode);
    connect(FCodeCancel, &QAbstractButton::clicked, this, &TfRegulator::leaveProfileView);
    setTabOrder(FCurrentEdit, FNewEdit);
    setTabOrder(FNewEdit, FSave);
    setTabOrder(FSave, FCodeCancel);
}

// ---- geometry ----

int TfRegulator::openHeight(TSection aSection) const
{
    if (aSection == Profile && FProfileView == TProfileView::Remove)
        // A notice of three lines (the longer languages) still fits.
        return std::max(kRemoveViewHeight, noticeBounds(FNotice).bottom() + 12);
    if (aSection == Profile && FProfileView == TProfileView::LockCode)
        return kCodeViewHeight;
    return kOpenHeights[aSection];
}

void TfRegulator::setSectionHeight(TSection aSection, int aHeight, bool aAnimated)
{
    QWidget* section = FSections[aSection];
    const int from = FHeights[aSection];
    FHeights[aSection] = aHeight;
    const auto apply = [this, aSection](const QVariant& aValue) {
        FSections[aSection]->resize(kSectionWidth, aValue.toInt());
        layoutFrame();
    };
    animateValue(section, true, from, aHeight, aAnimated && isVisible() ? kSlide : 0, 1, TEase::InInverted,
                 apply);
}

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
    const int left = parentWidget() ? (parentWidget()->width() - kFrameWidth) / 2 : 0;
    if (!isAnimating(this, 2))
        move(left, y());
    for (TNewSVG* icon : FIcons)
        icon->move(16, (std::min(icon->parentWidget()->height(), kClosedHeight) - 18) / 2);
}

void TfRegulator::placeRows(TSection aSection, bool aOpen, bool aAnimated)
{
    const QList<QWidget*>& rows = FRows[aSection];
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
            label->setGeometry(kRowLabelLeft, label->y(), kButtonRight - kRowLabelLeft - 8, 24);
        } else {
            top = (aOpen ? 72 : 92) + 40 * row;
            labelTop = top - 2;
            label->setGeometry(kRowLabelLeft, label->y(), kSwitchLeft - kRowLabelLeft - 8, 24);
        }
        const int duration = aAnimated && isVisible() ? (aOpen ? kSlide + kStagger * row : kSlide) : 0;
        animateBounds(control, true, left, top, control->width(), control->height(), duration);
        animateBounds(label, true, kRowLabelLeft, labelTop, label->width(), label->height(), duration);
    }
    setTabStops(rows, aOpen);
}

void TfRegulator::placeProfileHead(bool aAway, bool aAnimated)
{
    const int duration = aAnimated && isVisible() ? kSlide : 0;
    QLabel* name = FNames[Profile];
    QLabel* value = FValues[Profile];
    animateBounds(name, true, name->x(), aAway ? -72 : 0, name->width(), name->height(), duration);
    animateBounds(value, true, value->x(), aAway ? -36 : 36, value->width(), value->height(), duration);
    if (aAway) {
        for (QWidget* each : FRows[Profile])
            animateBounds(each, true, each->x(), each->y() - 176, each->width(), each->height(), duration);
        setTabStops(FRows[Profile], false);
    }
}

void TfRegulator::placeRemoveView(bool aOpen, bool aAnimated)
{
    const int duration = aAnimated && isVisible() ? kSlide : 0;
    const int inner = kSectionWidth;
    FQuestion->setGeometry(0, FQuestion->y(), inner, 30);
    const int questionTop = aOpen ? (72 - FQuestion->height() - kButtonHeight / 2) / 2 : kSubViewRest;
    animateBounds(FQuestion, true, 0, questionTop, inner, FQuestion->height(),
                  aOpen ? duration + kStagger : duration);
    const int buttonsTop = aOpen ? (kRemoveViewHeight - kButtonHeight) / 2 : kSubViewRest;
    const int removeLeft = inner / 2 - kButtonWidth - 16;
    animateBounds(FRemoveConfirm, true, removeLeft, buttonsTop, kButtonWidth, kButtonHeight,
                  aOpen ? duration + 2 * kStagger : duration);
    animateBounds(FRemoveCancel, true, removeLeft + kButtonWidth + 32, buttonsTop, kButtonWidth,
                  kButtonHeight, aOpen ? duration + 2 * kStagger : duration);
    const int noticeWidth = inner - 96;
    const int noticeHeight =
        FNotice->getHeight(FNotice->text(), noticeWidth) + TNewLabel::getTotal(FNotice->font(), false);
    const int noticeTop = aOpen ? ((kButtonHeight / 2) - noticeHeight + 72) / 2 + 78 + 16 : kSubViewRest;
    animateBounds(FNotice, true, 48, noticeTop, noticeWidth, noticeHeight,
                  aOpen ? duration + 3 * kStagger : duration);
    setTabStops({FRemoveConfirm, FRemoveCancel}, aOpen);
}

void TfRegulator::placeCodeView(bool aOpen, bool aAnimated)
{
    const int duration = aAnimated && isVisible() ? kSlide : 0;
    const int left = (kSectionWidth - kButtonWidth) / 2 + 60;
    QWidget* const controls[4] = {FCurrentEntry, FNewEntry, FSave, FCodeCancel};
    for (int i = 0; i < 4; ++i) {
        const int top = aOpen ? 20 + 52 * i : 208 + 52 * i + kSubViewRest;
        animateBounds(controls[i], true, left, top, kButtonWidth, kButtonHeight,
                      aOpen ? duration + kStagger * i : duration);
    }
    for (QLabel* each : {FCurrentLabel, FNewLabel}) {
        const int top = (each == FCurrentLabel ? 20 : 72) + (aOpen ? 0 : kSubViewRest) + 4;
        animateBounds(each, true, 0, top, left - 6, 24, duration);
    }
    setTabStops({FCurrentEdit, FNewEdit, FSave, FCodeCancel}, aOpen);
}

// ---- showing and hiding ----

void TfRegulator::runFrame()
{
    if (FHiding || panelShown())
        return;
    // Every section closed, every row and view at its rest place.
    FProfileView = TProfileView::None;
    for (int i = 0; i < 3; ++i) {
        FOpen[size_t(i)] = false;
        FHeights[size_t(i)] = kClosedHeight;
        FSections[size_t(i)]->resize(kSectionWidth, kClosedHeight);
        placeRows(TSection(i), false, false);
    }
    placeProfileHead(false, false);
    placeRemoveView(false, false);
    placeCodeView(false, false);
    syncFromSettings();
    localize();
    layoutFrame();
    setVisibility(true);
}

void TfRegulator::setVisibility(bool aVisible)
{
    QWidget* window = parentWidget();
    if (!window)
        return;
    if (aVisible) {
        FHiding = false;
        recolor();
        TfShutter& overlay = host().overlay();
        // An overlay still fading out (the catalogue's loading) would ignore the call.
        if (overlay.inTransition())
            finishAnimations(&overlay);
        if (!overlay.isVisible())
            overlay.setVisibility(TOverlayLevel::Dim, kSlide, false, false);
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
    host().escapes().remove(this);
    animateBounds(this, true, x(), -height(), width(), height(), kSlide, 2, TEase::InInverted, [this]() {
        if (!FHiding)
            return;
        FHiding = false;
        hide();
        if (parentWidget())
            parentWidget()->update();
    });
    TfShutter& overlay = host().overlay();
    if (overlay.isVisible() && !overlay.activityRunning())
        overlay.setVisibility(TOverlayLevel::Hidden, kSlide, false, false);
}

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
    if (aSection == Profile) {
        FProfileView = TProfileView::None;
        placeProfileHead(false, false);
    }
    FSections[aSection]->setFocus();
    setSectionHeight(aSection, openHeight(aSection), true);
    placeRows(aSection, true, true);
    recolor();
}

void TfRegulator::closeSection(TSection aSection)
{
    FOpen[aSection] = false;
    if (aSection == Profile) {
        if (FProfileView == TProfileView::Remove)
            placeRemoveView(false, true);
        if (FProfileView == TProfileView::LockCode)
            placeCodeView(false, true);
        // The head buttons stay out of view until the section opens again.
        if (FProfileView == TProfileView::None)
            placeRows(aSection, false, true);
        else
            setTabStops(FRows[Profile], false);
        FProfileView = TProfileView::None;
        placeProfileHead(false, true);
    } else {
        placeRows(aSection, false, true);
    }
    setSectionHeight(aSection, kClosedHeight, true);
    recolor();
    if (FSections[aSection]->hasFocus() || FSections[aSection]->isAncestorOf(focusWidget()))
        FSections[aSection]->setFocus();
}

TColor TfRegulator::frameColor() const
{
    return darkSwitchOn() ? palette::kDarkBackground : palette::kWhite;
}

TColor TfRegulator::highlightColor() const
{
    return palette::kAccent;
}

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
        colorText(TSection(i), white);
    }
    QWidget* const buttons[6] = {FRemoveOpen, FChangeOpen, FRemoveConfirm, FRemoveCancel, FSave, FCodeCancel};
    for (QWidget* each : buttons)
        static_cast<TThemedButton*>(each)->setDark(dark);
}

void TfRegulator::colorText(TSection aSection, bool aWhite)
{
    const TColor main = aWhite ? palette::kWhite : palette::kBlack;
    const TColor secondary = aWhite ? palette::kSecondaryOnDark : palette::kSecondaryOnLight;
    for (QLabel* label : FSections[aSection]->findChildren<QLabel*>())
        setLabelColor(label, toQColor(label->font().pointSize() == 12 ? secondary : main));
    // A focused code field's label reads as the main text.
    for (QLabel* label : {FCurrentLabel, FNewLabel}) {
        TUEdit* edit = label == FCurrentLabel ? FCurrentEdit : FNewEdit;
        if (aSection == Profile)
            setLabelColor(label, toQColor(edit->hasFocus() ? main : secondary));
    }
    if (aSection == Profile)
        FNotice->setTextColor(toQColor(secondary));
    FIcons[aSection]->setSVGText(iconSvg(aSection, main));
    for (TSlideSwitch* each : FSections[aSection]->findChildren<TSlideSwitch*>())
        if (each != FCurrentMask && each != FNewMask)
            each->update();
}

void TfRegulator::setTabStops(const QList<QWidget*>& aControls, bool aOn)
{
    for (QWidget* each : aControls) {
        if (qobject_cast<QLabel*>(each))
            continue;
        each->setFocusPolicy(aOn ? (qobject_cast<QLineEdit*>(each) ? Qt::StrongFocus : Qt::TabFocus)
                                 : Qt::NoFocus);
    }
}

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
    if (aWatched == FCurrentEdit || aWatched == FNewEdit) {
        auto* edit = static_cast<TUEdit*>(aWatched);
        if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
            auto* mask = qobject_cast<TSlideSwitch*>(edit->property("qvMask").value<QObject*>());
            if (mask)
                mask->setColors(maskColors(type == QEvent::FocusIn));
            colorText(Profile, FOpen[Profile] ? whiteTextOn() : darkSwitchOn());
        } else if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(aEvent)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (edit == FCurrentEdit && FNewEdit->isEnabled())
                    FNewEdit->setFocus();
                else
                    saveCode();
                return true;
            }
        }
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
    return !host().context().settings().ThemeSettings.isEmpty() && FDark->isChecked();
}

bool TfRegulator::whiteTextOn() const
{
    return FWhite->isChecked();
}

void TfRegulator::syncFromSettings()
{
    TSettingsValues& values = host().context().settings();
    if (values.ThemeSettings.isEmpty())
        return;
    // While the desktop decides, its scheme is read again at every load.
    const TThemeFlags flags =
        TThemeFlags::parse(values.ThemeSettings).following(getTheme(TThemeQuery::DesktopDark));
    values.ThemeSettings = flags.text();
    const bool wasDark = FDark->isChecked();
    FSyncing = true;
    FSystem->setCheckedAtOnce(flags.FollowSystem);
    FDark->setCheckedAtOnce(flags.Dark);
    FWhite->setCheckedAtOnce(flags.WhiteText);
    const QString code = QFile::exists(localFile(kLanguageFile)) ? currentLanguage() : QString();
    for (int i = 0; i < 4; ++i)
        FLanguages[size_t(i)]->setCheckedAtOnce(code == kLanguageCodes[i]);
    FSyncing = false;
    recolor();
    localize();
    if (wasDark != flags.Dark || flags.Dark)
        Q_EMIT host().events().themeChanged(darkSwitchOn());
}

void TfRegulator::systemSwitchChanged(bool aOn)
{
    if (FSyncing)
        return;
    if (aOn) {
        const bool desktop = getTheme(TThemeQuery::DesktopDark);
        if (FDark->isChecked() != desktop) {
            FDark->setChecked(desktop); // its change stores the flags
            return;
        }
    }
    localize();
    settingsTheme();
}

void TfRegulator::darkSwitchChanged(bool)
{
    if (FSyncing)
        return;
    localize();
    if (FClicked || FSystem->isChecked())
        settingsTheme();
    recolor();
    // Every frame, the banner and the window take the new colours.
    Q_EMIT host().events().themeChanged(darkSwitchOn());
}

void TfRegulator::whiteSwitchChanged(bool)
{
    if (FSyncing)
        return;
    recolor();
    settingsTheme();
    Q_EMIT host().events().themeChanged(darkSwitchOn());
}

void TfRegulator::desktopThemeChanged(bool aDark)
{
    if (!FSystem->isChecked() || host().context().settings().ThemeSettings.isEmpty())
        return;
    FClicked = false;
    FDark->setChecked(aDark);
}

void TfRegulator::settingsTheme()
{
    TSettingsValues& values = host().context().settings();
    if (values.ThemeSettings.isEmpty())
        return;
    TThemeFlags flags;
    flags.FollowSystem = FSystem->isChecked();
    flags.Dark = FDark->isChecked();
    flags.WhiteText = FWhite->isChecked();
    values.ThemeSettings = flags.text();
    if (panelShown())
        saveSettings();
}

void TfRegulator::saveSettings()
{
    // Nothing waits for it; one save at a time, in the order asked. The save
    // writes a copy: the UI thread goes on changing the live values.
    TAppContext* shared = &host().context();
    TBackgroundTask::run(
        this,
        [shared, values = shared->settings()](const TStopFlag&) { return shared->saveSettings(values); },
        [](bool) {}, &FSaves);
}

QString TfRegulator::themeText() const
{
    if (FSystem->isChecked())
        return kSystemTheme;
    return FDark->isChecked() ? kDarkTheme : kLightTheme;
}

// ---- language ----

void TfRegulator::localizationChange(int aChanged)
{
    if (!FClicked || FSyncing)
        return;
    FClicked = false;
    FSyncing = true;
    keepOneLanguage(FLanguages, aChanged);
    FSyncing = false;
    settingsLocalization();
}

void TfRegulator::settingsLocalization()
{
    const int checked = checkedLanguage(FLanguages);
    const QString code = checked < 0 ? QString() : kLanguageCodes[checked];
    if (code.isEmpty()) {
        saveLanguage(QString());
        const QString system = getLocaleState().LanguageCode;
        setCurrentLanguage(isLanguageCode(system) ? system : QStringLiteral("en"));
    } else {
        saveLanguage(code);
        setCurrentLanguage(code);
    }
    // Every frame, the overlay and the banner set their texts anew.
    Q_EMIT host().events().languageChanged();
}

QString TfRegulator::languageText() const
{
    const int checked = checkedLanguage(FLanguages);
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
    FValues[Theme]->setText(localizeText(themeText()));
    FValues[Localization]->setText(languageText());
    FValues[Profile]->setText(localizeText(kAccount));
    for (int i = 0; i < 3; ++i)
        FSections[size_t(i)]->setAccessibleName(FNames[size_t(i)]->text());
    const QString themeNames[3] = {kSystemTheme, kDarkTheme, kWhiteText};
    for (int i = 0; i < 3; ++i) {
        auto* label = static_cast<QLabel*>(FRows[Theme].at(2 * i + 1));
        label->setText(localizeText(themeNames[i]));
        FRows[Theme].at(2 * i)->setAccessibleName(label->text());
    }
    FRemoveOpen->setText(localizeText(kRemove));
    FRemoveLabel->setText(localizeText(kAuthorizationData));
    FRemoveOpen->setAccessibleName(FRemoveLabel->text() + QStringLiteral(": ") + FRemoveOpen->text());
    FChangeOpen->setText(localizeText(kChange));
    FChangeLabel->setText(localizeText(kLockCode));
    FChangeOpen->setAccessibleName(FChangeLabel->text() + QStringLiteral(": ") + FChangeOpen->text());
    FQuestion->setText(localizeText(kRemoveProfile));
    FRemoveConfirm->setText(localizeText(kRemove));
    FRemoveConfirm->setAccessibleName(FQuestion->text() + QLatin1Char(' ') + FRemoveConfirm->text());
    FRemoveCancel->setText(localizeText(kCancel));
    FRemoveCancel->setAccessibleName(FRemoveCancel->text());
    const bool isOperator = !host().context().shell().OperatorSecret.isEmpty();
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
    if (FProfileView == TProfileView::Remove)
        placeRemoveView(true, false);
}

// ---- profile ----

void TfRegulator::openRemoveView()
{
    if (FProfileView != TProfileView::None)
        return;
    FProfileView = TProfileView::Remove;
    colorText(Profile, whiteTextOn());
    placeProfileHead(true, true);
    placeRemoveView(true, true);
    setSectionHeight(Profile, openHeight(Profile), true);
    FRemoveCancel->setFocus();
}

void TfRegulator::openCodeView()
{
    if (FProfileView != TProfileView::None)
        return;
    FProfileView = TProfileView::LockCode;
    {
        const QSignalBlocker quietCurrent(FCurrentEdit);
        const QSignalBlocker quietNew(FNewEdit);
        FCurrentEdit->clear();
        FNewEdit->clear();
    }
    FNewEdit->setEnabled(false);
    FNewMask->setEnabled(false);
    FCurrentMask->setChecked(true);
    FNewMask->setChecked(true);
    setMasked(FCurrentEdit, true);
    setMasked(FNewEdit, true);
    placeProfileHead(true, true);
    placeCodeView(true, true);
    setSectionHeight(Profile, kCodeViewHeight, true);
    FCurrentEdit->setFocus();
}

void TfRegulator::leaveProfileView()
{
    if (FProfileView == TProfileView::Remove)
        placeRemoveView(false, true);
    if (FProfileView == TProfileView::LockCode)
        placeCodeView(false, true);
    FProfileView = TProfileView::None;
    placeProfileHead(false, true);
    placeRows(Profile, true, true);
    setSectionHeight(Profile, kOpenHeights[Profile], true);
    FSections[Profile]->setFocus();
}

bool TfRegulator::keysUsable()
{
    const TKeyStore keys = TKeyStore::forCurrentAccount();
    if (!keys.serviceRunning()) {
        setVisibility(false);
        host().showBanner(notice(keyStoreDisabledMessage(), TBannerKind::Error, TRestartCode::Close, false));
        return false;
    }
    if (!keys.openProvider()) {
        setVisibility(false);
        host().showBanner(notice(keyStoreRestartMessage(), TBannerKind::Error, TRestartCode::Restart, false));
        return false;
    }
    return true;
}

void TfRegulator::currentCodeChanged()
{
    if (!keysUsable())
        return;
    {
        const QSignalBlocker quiet(FNewEdit);
        FNewEdit->clear();
    }
    // A wrong code keeps the new field closed, without a word.
    const bool right =
        lockCodeMatches(host().context(), TKeyStore::forCurrentAccount(), FCurrentEdit->text());
    FNewEdit->setEnabled(right);
    FNewMask->setEnabled(right);
    FNewEdit->UpdateTheme();
    if (right)
        FNewEdit->setFocus();
}

void TfRegulator::newCodeChanged()
{
    keysUsable();
}

void TfRegulator::saveCode()
{
    if (FSaveTask.running() || FProfileView != TProfileView::LockCode)
        return; // a second press during the same save does nothing
    const QString current = FCurrentEdit->text();
    const QString typed = FNewEdit->text();
    if (!keysUsable())
        return;
    if (typed.trimmed().isEmpty()) {
        QWidget* entry = FNewEdit->isEnabled() ? FNewEntry : FCurrentEntry;
        (FNewEdit->isEnabled() ? FNewEdit : FCurrentEdit)->setFocus();
        shakeControl(entry);
        return;
    }
    if (current == typed) {
        shakeControl(FCurrentEntry);
        FNewEdit->setFocus();
        shakeControl(FNewEntry);
        return;
    }
    if (typed == host().context().settings().AccountCode) {
        FNewEdit->setFocus();
        shakeControl(FNewEntry);
        host().showBanner(notice(lockCodeMessage(TLockCodeVerdict::SameAsAccountCode)));
        return;
    }
    FSave->setFocusPolicy(Qt::NoFocus);
    host().setBusy(true);
    TAppContext* shared = &host().context();
    const QDateTime now = QDateTime::currentDateTime();
    FSaveTask = TBackgroundTask::run(
        this,
        [shared, current, typed, now](const TStopFlag&) {
            return changeLockCode(*shared, TKeyStore::forCurrentAccount(), current, typed, now);
        },
        [this](TLockCodeVerdict aVerdict) {
            host().setBusy(false);
            FSave->setFocusPolicy(Qt::TabFocus);
            switch (aVerdict) {
            case TLockCodeVerdict::Changed:
                leaveProfileView();
                host().showBanner(notice(lockCodeMessage(aVerdict)));
                return;
            case TLockCodeVerdict::KeyStoreDisabled:
            case TLockCodeVerdict::KeyStoreRestart: keysUsable(); return;
            case TLockCodeVerdict::WrongCurrent:
                FCurrentEdit->setFocus();
                shakeControl(FCurrentEntry);
                return;
            case TLockCodeVerdict::EmptyNew:
            case TLockCodeVerdict::TooLong:
            case TLockCodeVerdict::SameAsCurrent:
            case TLockCodeVerdict::SameAsAccountCode:
                FNewEdit->setFocus();
                shakeControl(FNewEntry);
                if (!lockCodeMessage(aVerdict).isEmpty())
                    host().showBanner(notice(lockCodeMessage(aVerdict)));
                return;
            case TLockCodeVerdict::BackupsNotMoved:
            case TLockCodeVerdict::NotSaved:
                host().showBanner(
                    notice(lockCodeMessage(aVerdict), TBannerKind::Error, TRestartCode::None, false));
                return;
            }
        },
        &FSaves);
}

void TfRegulator::showCredits()
{
    setVisibility(false);
    const QString people = QStringLiteral("Quorvista contributors");
    const QString services = QStringLiteral("Debian, GitHub");
    const QString footer = QString::fromLatin1(build::kVendorSite);
    TBannerOptions options = notice(fillPlaceholders(kCredits, {people, services, footer}),
                                    TBannerKind::Product, TRestartCode::None, false);
    host().showBanner(options);
}

} // namespace qv
