/*
 * Checks when the main window may close, by setting up a snapshot of the program's state and
 * asking closeVerdict for one of four answers: allow, allow after freeing the wizard, refuse, or
 * refuse and shake. Two helpers build the usual starting snapshots, a locked catalogue and a
 * working one, and the cases change single fields from there. A second test covers how an address
 * and the shell state together make a demo user, which is one of the inputs to that verdict.
 */
#include "platform/CloseRules.h"
#include "platform/ShellState.h"

#include "BuildSettings.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// A snapshot in which each condition for refusing on the lock screen holds. The cases below switch
// one field at a time, and turning off the hidden button, the account code or the database is
// enough to allow closing.
TCloseState lockedCatalog()
{
    TCloseState state;
    state.CatalogPresent = true;
    state.LockScreenShown = true;
    state.AccountCodeSet = true;
    state.CloseButtonHidden = true;
    state.DatabaseExists = true;
    state.SettingsExists = true;
    return state;
}

TCloseState workingCatalog()
{
    TCloseState state;
    state.CatalogPresent = true;
    state.SettingsExists = true;
    return state;
}

} // namespace

TEST(CloseRules, TheFirstMatchingRuleDecides)
{
    struct Case {
        const char* name;
        TCloseState state;
        TCloseVerdict expected;
    };
    std::vector<Case> cases;
    // The state is taken by value, so each case keeps its own copy and s can be changed further
    // after the call.
    auto add = [&](const char* aName, TCloseState aState, TCloseVerdict aVerdict) {
        cases.push_back({aName, aState, aVerdict});
    };

    TCloseState s = lockedCatalog();
    add("locked catalogue refuses and shakes", s, TCloseVerdict::RefuseAndShake);
    // The overlay does not lift the refusal, it only drops the shake.
    s.OverlayVisible = true;
    add("locked catalogue under the overlay refuses without shaking", s, TCloseVerdict::Refuse);
    s = lockedCatalog();
    s.ShuttingDown = true;
    add("a restart or clean shutdown always closes", s, TCloseVerdict::Allow);
    s = lockedCatalog();
    s.DemoUser = true;
    add("a demo user may close the lock screen", s, TCloseVerdict::Allow);
    s = lockedCatalog();
    s.CloseButtonHidden = false;
    add("the close button shown on the lock screen closes", s, TCloseVerdict::Allow);
    s = lockedCatalog();
    s.AccountCodeSet = false;
    add("no account code yet", s, TCloseVerdict::Allow);
    s = lockedCatalog();
    s.DatabaseExists = false;
    add("the database is gone", s, TCloseVerdict::Allow);

    // From here changes pile up until the next reset: the demo user is added to the running update
    // to show that demo mode outranks it.
    s = workingCatalog();
    add("idle catalogue", s, TCloseVerdict::Allow);
    s.UpdateInProgress = true;
    add("an update runs", s, TCloseVerdict::Refuse);
    s.DemoUser = true;
    add("an update runs in demo mode", s, TCloseVerdict::Allow);
    s = workingCatalog();
    s.OverlayVisible = true;
    add("the overlay shows", s, TCloseVerdict::Refuse);
    // The overlay blocks closing only once a settings file exists.
    s.SettingsExists = false;
    add("the overlay shows without a settings file", s, TCloseVerdict::Allow);

    TCloseState wizard;
    wizard.WizardPresent = true;
    add("wizard at rest", wizard, TCloseVerdict::AllowAfterFreeingWizard);
    // Busy onboarding refuses even without a settings file, unlike a running task, which needs the
    // file to block closing. It is switched off again below so that the task is tested alone.
    wizard.OnboardingBusy = true;
    add("wizard while onboarding works", wizard, TCloseVerdict::Refuse);
    wizard.OnboardingBusy = false;
    wizard.ActivityRunning = true;
    add("wizard with a running task before the settings file exists", wizard,
        TCloseVerdict::AllowAfterFreeingWizard);
    wizard.SettingsExists = true;
    add("wizard with a running task after the settings file was written", wizard, TCloseVerdict::Refuse);

    add("nothing hosted", TCloseState{}, TCloseVerdict::Allow);

    for (const Case& c : cases)
        EXPECT_EQ(closeVerdict(c.state), c.expected) << c.name;
}

TEST(CloseRules, DemoModeIsTheDemoDomainAtTheEndOfTheAddress)
{
    const QString demo = QStringLiteral("https://en.") + QString::fromUtf8(build::kDemoDomain);
    EXPECT_TRUE(isDemoAddress(demo));
    // The comparison is case-sensitive, and the domain must be the very end of the address, so
    // anything appended to it ends the match.
    EXPECT_FALSE(isDemoAddress(demo.toUpper()));
    EXPECT_FALSE(isDemoAddress(demo + QStringLiteral(".evil.example")));
    EXPECT_FALSE(isDemoAddress(QString()));

    TShellState state;
    EXPECT_TRUE(isDemoUser(state, demo));
    EXPECT_FALSE(isDemoUser(state, QStringLiteral("https://example.kz")));
    // The address alone is not enough: an operator secret in the state makes the same address an
    // ordinary one.
    state.OperatorSecret = QStringLiteral("secret");
    EXPECT_FALSE(isDemoUser(state, demo));
}
