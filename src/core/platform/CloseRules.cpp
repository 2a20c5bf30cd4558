/*
 * Turns a snapshot of the main window's state into one answer to a close request; the order of the
 * tests decides which rule wins.
 */
#include "platform/CloseRules.h"

namespace qv {

TCloseVerdict closeVerdict(const TCloseState& aState)
{
    if (aState.ShuttingDown)
        return TCloseVerdict::Allow;
    if (aState.WizardPresent) {
        // A running onboarding step, or a start task that already wrote the
        // settings file, must finish first.
        if (aState.OnboardingBusy || (aState.ActivityRunning && aState.SettingsExists))
            return TCloseVerdict::Refuse;
        return TCloseVerdict::AllowAfterFreeingWizard;
    }
    if (aState.CatalogPresent && aState.LockScreenShown && aState.AccountCodeSet) {
        // All four conditions are needed to hold a locked window; if one fails, it may close.
        if (aState.DatabaseExists && aState.SettingsExists && aState.CloseButtonHidden &&
            !aState.DemoUser)
            return aState.OverlayVisible ? TCloseVerdict::Refuse : TCloseVerdict::RefuseAndShake;
        return TCloseVerdict::Allow;
    }
    // A lock screen without an account code matches neither this rule nor the one above, so the
    // window closes.
    if (aState.CatalogPresent && !aState.LockScreenShown &&
        (aState.UpdateInProgress || aState.OverlayVisible) && aState.SettingsExists &&
        !aState.DemoUser)
        return TCloseVerdict::Refuse;
    return TCloseVerdict::Allow;
}

} // namespace qv
