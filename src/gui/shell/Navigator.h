#pragma once

#include <QObject>

namespace qv {

enum class TChosenRole;
class TFrameHost;

// What a frame says happened that may open or close other frames. Frames
// only say it; the window's navigator alone decides what opens and closes.
class TNavigationEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The wizard's notices were accepted for aRole: its setup frame follows.
    void roleChosen(TChosenRole aRole);
    // The first run's role frame has its lock code: the catalogue takes over.
    void firstRunDone();
    // The catalogue's first right code of the run: its first load starts.
    void catalogueUnlocking();
    // The catalogue's first load after the first run has stored the settings:
    // the first run has done its part.
    void onboardingDone();
    // The catalogue opened for the operator.
    void operatorSignedIn();
    // The catalogue's settings button.
    void settingsRequested();
};

// The one place that turns what frames say into frames opened, run and
// freed. It knows frame kinds by name, as the frame slots do.
class TNavigator : public QObject {
    Q_OBJECT
public:
    TNavigator(TFrameHost& aFrames, QObject* aParent);

    TNavigationEvents& events() { return FEvents; }

private:
    void openRole(TChosenRole aRole);
    void openCatalogue();
    void finishOnboarding();
    void runSettings();

    TFrameHost& FFrames;
    TNavigationEvents FEvents;
};

} // namespace qv
