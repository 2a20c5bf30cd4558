#pragma once

#include <QString>

namespace qv {

// How the program ends: normally, with a restart, with a clean shutdown
// (the settings file deleted), or with the profile's removal that the user
// asked for (backups and the machine key go too). An automatic restart
// never removes backups or the key: they may be all that is left of the
// directory. Moves away from Normal only through the main window's
// reloadSelf or removeProfile and never back.
enum class TShutdownMode { Normal, Restart, Clean, RemoveProfile };

// The process-wide values of the application shell. Read and written on the
// UI thread only.
struct TShellState {
    TShutdownMode ShutdownMode = TShutdownMode::Normal;
    bool RestartRequested = false; // start a new instance when the window is gone
    bool Minimized = false;        // the last size change minimized the window
    bool OnboardingBusy = false;   // a role frame runs an operation
    bool UpdateInProgress = false; // the catalogue imports or downloads
    QString OperatorSecret;        // non-empty while working as operator or administrator
};

TShellState& shellState();

// Demo mode: the website address ends with the demo domain (case-sensitive).
bool isDemoAddress(const QString& aWebsiteAddress);
// Demo mode without an operator secret: the local profile goes at exit.
bool isDemoUser(const TShellState& aState, const QString& aWebsiteAddress);

} // namespace qv
