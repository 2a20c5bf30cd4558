#pragma once

#include <QObject>

#include <array>
#include <functional>

class QLabel;
class QThreadPool;
class QWidget;

namespace qv {

class IFrameHost;
class TSlideSwitch;

// The settings frame's theme section: three switches with their labels (the
// desktop decides, dark, white text on the open sections). They mirror the
// theme settings; a switch the user turns stores them (written at once while
// the frame is in sight) and every frame takes the new colours. While the
// desktop decides, its scheme turns the dark switch.
class TThemeSection : public QObject {
    Q_OBJECT
public:
    // What the section asks of the frame around it.
    struct THooks {
        std::function<void()> Recolor;  // the frame takes its colours again
        std::function<void()> Localize; // the frame's texts (this section's value too) read again
        std::function<bool()> Shown;    // the frame is in sight: a change is written at once
    };

    // Makes the switches and labels on aSection; aSaves: the frame's one
    // writer, so that saves never overtake each other.
    TThemeSection(QWidget* aSection, IFrameHost& aHost, QThreadPool& aSaves, THooks aHooks);

    TSlideSwitch* systemSwitch() const { return FSystem; }
    TSlideSwitch* darkSwitch() const { return FDark; }
    TSlideSwitch* whiteSwitch() const { return FWhite; }
    // The rows in order: system, dark, white text.
    TSlideSwitch* rowSwitch(int aRow) const;
    QLabel* label(int aRow) const { return FLabels[size_t(aRow)]; }

    // Dark exactly when theme settings exist and the dark switch is on.
    bool darkOn() const;
    bool whiteTextOn() const;
    // The switches take the theme settings, the desktop's scheme read again
    // while it decides; false (and nothing changes) when there are none.
    bool mirrorSettings();
    // The theme that is on, as the section's value shows it (localized).
    QString valueText() const;
    // The rows' labels in the current language.
    void localize();

private:
    void systemChanged(bool aOn);
    void darkChanged();
    void whiteChanged();
    void desktopChanged(bool aDark);
    void store();
    void save();

    IFrameHost& FHost;
    QThreadPool& FSaves;
    THooks FHooks;
    TSlideSwitch* FSystem = nullptr;
    TSlideSwitch* FDark = nullptr;
    TSlideSwitch* FWhite = nullptr;
    std::array<QLabel*, 3> FLabels{};
    bool FClicked = false; // a switch was pressed by the user
    bool FSyncing = false; // switches set by the program, not the user
};

} // namespace qv
