#include "shell/Navigator.h"

#include "onboarding/WizardRules.h"
#include "shell/FrameHost.h"
#include "shell/TFrame.h"

#include <QPointer>
#include <QTimer>

namespace qv {

TNavigator::TNavigator(TFrameHost& aFrames, QObject* aParent) : QObject(aParent), FFrames(aFrames)
{
    connect(&FEvents, &TNavigationEvents::roleChosen, this, &TNavigator::openRole);
    connect(&FEvents, &TNavigationEvents::firstRunDone, this, &TNavigator::openCatalogue);
    // The settings frame is made at the first unlock, hidden; from then on the
    // catalogue counts as opened.
    connect(&FEvents, &TNavigationEvents::catalogueUnlocking, this, [this]() { FFrames.openSettings(); });
    connect(&FEvents, &TNavigationEvents::onboardingDone, this, &TNavigator::finishOnboarding);
    // The operator's account panel waits, hidden, for the first record it opens.
    connect(&FEvents, &TNavigationEvents::operatorSignedIn, this,
            [this]() { FFrames.open(TFrameKind::Employee); });
    connect(&FEvents, &TNavigationEvents::settingsRequested, this, &TNavigator::runSettings);
}

void TNavigator::openRole(TChosenRole aRole)
{
    TFrameKind kind = TFrameKind::User;
    if (aRole == TChosenRole::Operator)
        kind = TFrameKind::Operator;
    else if (aRole == TChosenRole::Administrator)
        kind = TFrameKind::Administrator;
    // The wizard stays, hidden, until the catalogue's first load frees it.
    if (TFrame* role = FFrames.open(kind)) {
        role->raise();
        role->runFrame();
    }
    // The agreement frame goes once the role frame stands.
    QPointer<TNavigator> self(this);
    QTimer::singleShot(0, this, [self]() {
        if (self)
            self->FFrames.free(TFrameKind::License);
    });
}

void TNavigator::openCatalogue()
{
    // Its first load finishes the setup and frees the role frame and the wizard.
    TFrame* catalog = FFrames.open(TFrameKind::Catalog);
    if (!catalog)
        return;
    catalog->raise();
    catalog->runFrame();
    // Its lock view asks for the code once more.
    if (auto* start = dynamic_cast<IStartFrame*>(catalog))
        start->startReady({});
}

void TNavigator::finishOnboarding()
{
    for (const TFrameKind kind :
         {TFrameKind::User, TFrameKind::Operator, TFrameKind::Wizard, TFrameKind::License})
        FFrames.free(kind);
}

void TNavigator::runSettings()
{
    // Made at the first unlock; it shows itself.
    if (TFrame* settings = FFrames.frame(TFrameKind::Regulator))
        settings->runFrame();
}

} // namespace qv
