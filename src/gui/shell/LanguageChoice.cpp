/*
 * Four switches act as one choice that may also be none. A press sets FClicked, the toggle after
 * it reaches changed(), the other switches go off, and apply() stores the code, sets the language
 * and emits languageChanged. Toggles caused by mirror() end at the guard in changed().
 */
#include "shell/LanguageChoice.h"

#include "shell/ShellEvents.h"
#include "text/LocaleState.h"
#include "text/LocalizedText.h"

#include <QLabel>

namespace qv {

TLanguageChoice::TLanguageChoice(QWidget* aParent, const QString& aStem, TShellEvents& aEvents, TStore aStore)
    : QObject(aParent), FEvents(aEvents), FStore(std::move(aStore))
{
    const QString suffixes[4] = {QStringLiteral("EN"), QStringLiteral("KK"), QStringLiteral("RU"),
                                 QStringLiteral("UK")};
    // One index ties a switch to its suffix, its name and its code, so the three arrays must keep
    // the same order.
    for (int i = 0; i < 4; ++i) {
        auto* toggle = new TSlideSwitch(aParent);
        toggle->setObjectName(aStem + QStringLiteral("Switch") + suffixes[i]);
        toggle->setAccessibleName(kLanguageNames[i]);
        auto* label = new QLabel(kLanguageNames[i], aParent);
        label->setObjectName(aStem + QStringLiteral("Label") + suffixes[i]);
        FSwitches[size_t(i)] = toggle;
        FLabels[size_t(i)] = label;
        // A button emits pressed before toggled, so the flag is already up when changed() runs.
        connect(toggle, &QAbstractButton::pressed, this, [this]() { FClicked = true; });
        connect(toggle, &QAbstractButton::toggled, this, [this, i]() { changed(i); });
    }
}

void TLanguageChoice::mirror(const QString& aCode)
{
    FSyncing = true;
    for (int i = 0; i < 4; ++i)
        FSwitches[size_t(i)]->setCheckedAtOnce(aCode == kLanguageCodes[i]);
    FSyncing = false;
}

void TLanguageChoice::changed(int aIndex)
{
    if (!FClicked || FSyncing)
        return;
    FClicked = false;
    FSyncing = true;
    // Turning the others off emits toggled and re-enters changed(); the guard turns those calls
    // away, so apply() runs once per choice.
    keepOneLanguage(FSwitches, aIndex);
    FSyncing = false;
    apply();
}

void TLanguageChoice::apply()
{
    const int chosen = checked();
    const QString code = chosen < 0 ? QString() : kLanguageCodes[chosen];
    FStore(code);
    // The stored code stays empty here; only the running program gets the system's language, or
    // "en" when isLanguageCode() refuses it.
    if (code.isEmpty()) {
        const QString system = getLocaleState().LanguageCode;
        setCurrentLanguage(isLanguageCode(system) ? system : QStringLiteral("en"));
    } else {
        setCurrentLanguage(code);
    }
    // Every frame, the overlay and the banner set their texts anew.
    Q_EMIT FEvents.languageChanged();
}

} // namespace qv
