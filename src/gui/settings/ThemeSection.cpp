/*
 * Turns three switches into the stored theme flags and keeps both in step. A load runs from the
 * settings text to the switches. A turn of a switch runs from its toggled signal through a handler
 * to the settings text, then to the frame's hooks or the program-wide theme event. The desktop's
 * scheme enters by the same path, since it turns the dark switch and leaves the rest to that
 * switch's handler. Empty theme settings mean there is no theme to mirror or store, so they stay
 * empty here.
 */
#include "settings/ThemeSection.h"

#include "files/ThemeFlags.h"
#include "platform/BackgroundTask.h"
#include "services/AppContext.h"
#include "settings/RegulatorTexts.h"
#include "shell/Animations.h"
#include "shell/IFrameHost.h"
#include "shell/SettingControls.h"
#include "shell/ShellEvents.h"
#include "shell/Theme.h"
#include "text/LocalizedText.h"

#include <QLabel>

namespace qv {

using namespace regulatortexts;

TThemeSection::TThemeSection(QWidget* aSection, IFrameHost& aHost, QThreadPool& aSaves, THooks aHooks)
    : QObject(aSection), FHost(aHost), FSaves(aSaves), FHooks(std::move(aHooks))
{
    // The names become parts of object names, such as rViewThemeDarkSwitch, so they are not
    // translated. Their order matches the rows in rowSwitch() and localize().
    const QString names[3] = {QStringLiteral("System"), QStringLiteral("Dark"), QStringLiteral("White")};
    TSlideSwitch** targets[3] = {&FSystem, &FDark, &FWhite};
    for (int i = 0; i < 3; ++i) {
        auto* toggle = new TSlideSwitch(aSection);
        toggle->setObjectName(QStringLiteral("rViewTheme") + names[i] + QStringLiteral("Switch"));
        auto* label = new QLabel(aSection);
        label->setObjectName(QStringLiteral("rViewTheme") + names[i] + QStringLiteral("Label"));
        *targets[i] = toggle;
        FLabels[size_t(i)] = label;
    }
    // The pressed signal comes before toggled, so the flag is already set when darkChanged() runs
    // for that press.
    for (TSlideSwitch* each : {FSystem, FDark})
        connect(each, &QAbstractButton::pressed, this, [this]() { FClicked = true; });
    // A press on the dark switch while the desktop decides: the system switch
    // shakes to say who decides; the press still goes through.
    connect(FDark, &QAbstractButton::pressed, this, [this]() {
        if (FSystem->isChecked())
            shakeControl(FSystem);
    });
    connect(FSystem, &QAbstractButton::toggled, this, &TThemeSection::systemChanged);
    connect(FDark, &QAbstractButton::toggled, this, &TThemeSection::darkChanged);
    connect(FWhite, &QAbstractButton::toggled, this, &TThemeSection::whiteChanged);
    connect(&TSystemTheme::instance(), &TSystemTheme::changed, this, &TThemeSection::desktopChanged);
}

// aRow must be 0 to 2; it is not checked.
TSlideSwitch* TThemeSection::rowSwitch(int aRow) const
{
    const std::array<TSlideSwitch*, 3> rows{FSystem, FDark, FWhite};
    return rows[size_t(aRow)];
}

bool TThemeSection::darkOn() const
{
    return !FHost.context().settings().ThemeSettings.isEmpty() && FDark->isChecked();
}

bool TThemeSection::whiteTextOn() const
{
    return FWhite->isChecked();
}

// The flags are written back to the settings in memory only, since the desktop's scheme may have
// altered them; nothing is saved to disk here. FSyncing makes the toggle handlers return early, so
// loading neither stores nor announces a theme.
bool TThemeSection::mirrorSettings()
{
    TSettingsValues& values = FHost.context().settings();
    if (values.ThemeSettings.isEmpty())
        return false;
    // While the desktop decides, its scheme is read again at every load.
    const TThemeFlags flags =
        TThemeFlags::parse(values.ThemeSettings).following(getTheme(TThemeQuery::DesktopDark));
    values.ThemeSettings = flags.text();
    FSyncing = true;
    FSystem->setCheckedAtOnce(flags.FollowSystem);
    FDark->setCheckedAtOnce(flags.Dark);
    FWhite->setCheckedAtOnce(flags.WhiteText);
    FSyncing = false;
    return true;
}

// Turning the system switch on may have to turn the dark switch too. With the desktop dark and the
// dark switch off, setChecked() runs darkChanged() before it returns, and that reads the texts
// again and stores both flags, so a second store here is skipped. Turning the system switch off
// leaves the dark switch where it was.
void TThemeSection::systemChanged(bool aOn)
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
    FHooks.Localize();
    store();
}

// A change made by code, with no press before it and the system switch off, recolours the program
// but is not stored.
void TThemeSection::darkChanged()
{
    if (FSyncing)
        return;
    FHooks.Localize();
    if (FClicked || FSystem->isChecked())
        store();
    FHooks.Recolor();
    // Every frame, the banner and the window take the new colours.
    Q_EMIT FHost.events().themeChanged(darkOn());
}

// The texts are not read again, because valueText() depends only on the system and dark switches.
void TThemeSection::whiteChanged()
{
    if (FSyncing)
        return;
    FHooks.Recolor();
    store();
    Q_EMIT FHost.events().themeChanged(darkOn());
}

// If the dark switch already matches the new scheme, setChecked() emits nothing and no store or
// recolouring follows.
void TThemeSection::desktopChanged(bool aDark)
{
    if (!FSystem->isChecked() || FHost.context().settings().ThemeSettings.isEmpty())
        return;
    FClicked = false;
    FDark->setChecked(aDark);
}

// The settings in memory take the flags even while the frame is out of sight; only the write to
// disk depends on Shown.
void TThemeSection::store()
{
    TSettingsValues& values = FHost.context().settings();
    if (values.ThemeSettings.isEmpty())
        return;
    TThemeFlags flags;
    flags.FollowSystem = FSystem->isChecked();
    flags.Dark = FDark->isChecked();
    flags.WhiteText = FWhite->isChecked();
    values.ThemeSettings = flags.text();
    if (FHooks.Shown())
        save();
}

void TThemeSection::save()
{
    // Nothing waits for it; one save at a time, in the order asked. The save
    // writes a copy: the UI thread goes on changing the live values.
    TAppContext* shared = &FHost.context();
    // The capture copies the settings on the calling thread, before the task starts. The context
    // is held by a bare pointer, so it must outlive the save.
    TBackgroundTask::run(
        this,
        [shared, values = shared->settings()](const TStopFlag&) { return shared->saveSettings(values); },
        [](bool) {}, &FSaves);
}

// The system switch wins: with it on, the text names the system theme whether the dark switch is
// on or off.
QString TThemeSection::valueText() const
{
    if (FSystem->isChecked())
        return localizeText(kSystemTheme);
    return localizeText(FDark->isChecked() ? kDarkTheme : kLightTheme);
}

void TThemeSection::localize()
{
    const QString names[3] = {kSystemTheme, kDarkTheme, kWhiteText};
    for (int i = 0; i < 3; ++i) {
        FLabels[size_t(i)]->setText(localizeText(names[i]));
        rowSwitch(i)->setAccessibleName(FLabels[size_t(i)]->text());
    }
}

} // namespace qv
