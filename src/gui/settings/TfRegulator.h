#pragma once

#include "platform/BackgroundTask.h"
#include "platform/Colors.h"
#include "shell/TFrame.h"

#include <QThreadPool>

#include <array>

class QLabel;

namespace qv {

class TLanguageChoice;
class TNewLabel;
class TProfileSection;
class TNewSVG;
class TSlideSwitch;
class TThemeSection;
class TThemedButton;
class TUEdit;

// The settings frame: a panel that slides down over the dimmed catalogue
// with three sections (theme, language, profile), at most one open. Its
// switches mirror the theme settings and the language file; the profile
// section removes the local profile or changes the lock code. It is made
// at the first accepted lock code and lives to the end of the run; while it
// exists its dark switch decides the program's colours.
class TfRegulator : public TFrame, public ISidePanel, public IThemeSwitch {
    Q_OBJECT
public:
    enum TSection { Theme = 0, Localization = 1, Profile = 2 };

    TfRegulator(IFrameHost& aHost, QWidget* aParent);
    ~TfRegulator() override;

    // Closes every section, mirrors the settings and slides the frame down.
    void runFrame() override;
    void localize() override;
    void setVisibility(bool aVisible);

    // ISidePanel.
    bool panelShown() const override { return isVisible() && !FHiding; }
    void hidePanel() override { setVisibility(false); }
    bool settingsPanel() const override { return true; }
    // IThemeSwitch: dark exactly when theme settings exist and the switch is on.
    bool darkSwitchOn() const override;
    bool whiteTextOn() const;

    // A click on a section's head: closes another open one, toggles this one.
    void sectionClick(TSection aSection);
    bool sectionOpen(TSection aSection) const { return FOpen[aSection]; }
    // Escape: the open section closes; with none open the frame hides.
    bool escape();

    // Controls, for the window's tests.
    TSlideSwitch* systemSwitch() const;
    TSlideSwitch* darkSwitch() const;
    TSlideSwitch* whiteSwitch() const;
    TSlideSwitch* languageSwitch(int aIndex) const;
    QLabel* sectionValue(TSection aSection) const { return FValues[aSection]; }
    QLabel* versionLabel() const { return FVersion; }
    // The profile section: removing the profile, changing the lock code.
    TProfileSection& profile() const { return *FProfile; }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;

private:
    void buildSections();
    void buildTheme();
    void buildLocalization();
    void buildProfile();
    QWidget* addRow(TSection aSection, QWidget* aControl, QLabel* aLabel);

    // Geometry.
    int openHeight(TSection aSection) const;
    void setSectionHeight(TSection aSection, int aHeight, bool aAnimated);
    void layoutFrame();
    void placeRows(TSection aSection, bool aOpen, bool aAnimated);

    // Sections and colours.
    void openSection(TSection aSection);
    void closeSection(TSection aSection);
    void recolor();
    void colorText(TSection aSection, bool aWhite, bool aOpen);
    TColor frameColor() const;
    TColor highlightColor() const;

    // The switches of both sections mirror the settings and the language file.
    void syncFromSettings();

    // Language.
    QString languageText() const;

    void showCredits();

    QLabel* FHeader;
    QLabel* FVersion;
    std::array<QWidget*, 3> FSections{};
    std::array<TNewSVG*, 3> FIcons{};
    std::array<QLabel*, 3> FNames{};
    std::array<QLabel*, 3> FValues{};
    std::array<bool, 3> FOpen{};
    std::array<int, 3> FHeights{72, 72, 72};
    std::array<QList<QWidget*>, 3> FRows; // switch and label pairs, rows in order

    TThemeSection* FTheme = nullptr;
    TLanguageChoice* FLanguage = nullptr;

    TProfileSection* FProfile = nullptr;

    bool FHiding = false; // sliding up
    QThreadPool FSaves;   // one writer at a time: saves never overtake each other
};

} // namespace qv
