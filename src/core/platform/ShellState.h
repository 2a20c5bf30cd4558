#pragma once

#include <QString>

namespace qv {

// How the program ends: normally, with a restart, or with a clean shutdown
// (settings file deleted, backups and machine key removed). Moves away from
// Normal only through the main window's reloadSelf and never back.
enum class TShutdownMode { Normal, Restart, Clean };

// The process-wide values of the application shell. Read and written on the
// UI thread only.
struct TShellState {
    TShutdownMode ShutdownMode = TShutdownMode::Normal;
    bool RestartRequested = false;  // start a new instance when the window is gone
    bool Minimized = false;         // the last size change minimized the window
    bool OnboardingBusy = false;    // a role frame runs an operation
    bool UpdateInProgress = false;  // the catalogue imports or downloads
    QString OperatorSecret;         // non-empty while working as operator or administrator
};

TShellState& shellState();

// Demo mode: the website address ends with the demo domain (case-sensitive).
bool isDemoAddress(const QString& aWebsiteAddress);
// Demo mode without an operator secret: the local profile goes at exit.
bool isDemoUser(const TShellState& aState, const QString& aWebsiteAddress);

} // namespace qv
