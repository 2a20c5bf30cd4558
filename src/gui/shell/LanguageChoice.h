#pragma once

#include "shell/SettingControls.h"

#include <QObject>

#include <array>
#include <functional>

class QLabel;

namespace qv {

class TShellEvents;

// The language section of the settings and maintenance screens: four
// switches with their labels, at most one on. A switch the user turns
// stores the choice (none: the desktop's language), sets the program's
// language and tells every frame; switches set by the program store nothing.
class TLanguageChoice : public QObject {
    Q_OBJECT
public:
    // How the choice is kept (an empty code: the desktop's language).
    using TStore = std::function<void(const QString& aCode)>;

    // Makes the switches and labels on aParent, named aStem + "Switch" /
    // "Label" + "EN", "KK", "RU" or "UK"; the screen lays them out.
    TLanguageChoice(QWidget* aParent, const QString& aStem, TShellEvents& aEvents, TStore aStore);

    const TLanguageSwitches& switches() const { return FSwitches; }
    TSlideSwitch* languageSwitch(int aIndex) const { return FSwitches[size_t(aIndex)]; }
    QLabel* label(int aIndex) const { return FLabels[size_t(aIndex)]; }
    // The switches show the language file's code (empty: none on).
    void mirror(const QString& aCode);
    // The chosen switch, -1 for the desktop's language.
    int checked() const { return checkedLanguage(FSwitches); }

private:
    void changed(int aIndex);
    void apply();

    TShellEvents& FEvents;
    TStore FStore;
    TLanguageSwitches FSwitches{};
    std::array<QLabel*, 4> FLabels{};
    bool FClicked = false; // a switch was pressed by the user
    bool FSyncing = false; // switches set by the program
};

} // namespace qv
