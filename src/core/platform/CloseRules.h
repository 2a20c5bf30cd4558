#pragma once

namespace qv {

// What the main window knows when it is asked to close.
struct TCloseState {
    bool ShuttingDown = false;      // shutdown mode restart or clean
    bool WizardPresent = false;
    bool OnboardingBusy = false;
    bool ActivityRunning = false;   // the overlay's activity indicator runs
    bool CatalogPresent = false;
    bool LockScreenShown = false;
    bool AccountCodeSet = false;
    bool CloseButtonHidden = false;
    bool OverlayVisible = false;
    bool UpdateInProgress = false;
    bool DatabaseExists = false;    // quorvista.d
    bool SettingsExists = false;    // quorvista.q
    bool DemoUser = false;          // demo mode without an operator secret
};

enum class TCloseVerdict {
    Allow,
    AllowAfterFreeingWizard, // free the role frame, then the wizard, then close
    Refuse,
    RefuseAndShake,          // refuse and shake the catalogue
};

// The closing rules of the main window, first match wins.
TCloseVerdict closeVerdict(const TCloseState& aState);

} // namespace qv
