/*
 * The session ends in stages that share the shell state: prepareRestart() writes how it is to end,
 * mayClose() reads that along with the frames, overlay and files to reach a verdict, and finish()
 * acts on it. prepareRestart() therefore has to run before the other two for a restart to take
 * effect.
 */
#include "shell/SessionEnd.h"

#include "files/DataFolder.h"
#include "platform/CloseRules.h"
#include "platform/ShellState.h"
#include "services/AppContext.h"
#include "services/Installation.h"
#include "shell/FrameHost.h"
#include "shell/TFrame.h"
#include "shell/TInstanceGuard.h"
#include "shell/TfShutter.h"
#include "shell/WindowChrome.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

namespace qv {

TSessionEnd::TSessionEnd(TAppContext& aContext, TFrameHost& aFrames, TWindowChrome& aChrome,
                         TfShutter& aOverlay)
    : FContext(aContext), FFrames(aFrames), FChrome(aChrome), FOverlay(aOverlay)
{}

// This is more than a question: depending on the verdict it frees the first run's frames or shakes
// the lock screen, so call it only for a real attempt to close.
bool TSessionEnd::mayClose()
{
    const TShellState& state = FContext.shell();
    // May be null, which counts as no lock screen shown and leaves nothing to shake.
    ILockScreen* lock = FFrames.lockScreen();
    TCloseState close;
    close.ShuttingDown = state.ShutdownMode != TShutdownMode::Normal;
    close.WizardPresent = FFrames.onboarding();
    close.OnboardingBusy = state.OnboardingBusy;
    close.ActivityRunning = FOverlay.activityRunning();
    close.CatalogPresent = FFrames.catalogueShown();
    close.LockScreenShown = lock && lock->lockScreenShown();
    close.AccountCodeSet = !FContext.settings().AccountCode.isEmpty();
    close.CloseButtonHidden = FChrome.closeButtonHidden();
    close.OverlayVisible = FOverlay.isVisible();
    close.UpdateInProgress = state.UpdateInProgress;
    close.DatabaseExists = QFile::exists(localFile(kDatabaseFile));
    close.SettingsExists = QFile::exists(localFile(kSettingsFile));
    close.DemoUser = isDemoUser(state, FContext.settings().WebsiteAddress);

    switch (closeVerdict(close)) {
    case TCloseVerdict::Allow: return true;
    case TCloseVerdict::AllowAfterFreeingWizard: FFrames.freeOnboarding(); return true;
    case TCloseVerdict::RefuseAndShake:
        if (lock)
            lock->shakeIt();
        break;
    case TCloseVerdict::Refuse: break;
    }
    return false;
}

void TSessionEnd::prepareRestart(bool aClean, bool aReload)
{
    TShellState& state = FContext.shell();
    // aReload alone decides whether finish() starts the program again. Without it the mode still
    // leaves Normal, so mayClose() reports a shutdown to the rules.
    state.RestartRequested = aReload;
    state.UpdateInProgress = false;
    state.ShutdownMode = TShutdownMode::Restart;
    FOverlay.stopActivity();
    if (aClean) {
        const QString settings = localFile(kSettingsFile);
        if (QFile::exists(settings))
            QFile::remove(settings);
        // Clean replaces Restart even when there was no settings file to remove. RestartRequested
        // is kept, so a clean start can also relaunch.
        state.ShutdownMode = TShutdownMode::Clean;
    }
}

void TSessionEnd::finish(TInstanceGuard* aGuard)
{
    const QString report = reportFile();
    if (!report.isEmpty() && QFile::exists(report))
        QFile::remove(report);
    const TShellState& state = FContext.shell();
    // The demonstration check comes first: for such a user removeDemoProfile() runs even if the
    // mode is RemoveProfile, and runRemoval() does not.
    if (isDemoUser(state, FContext.settings().WebsiteAddress))
        removeDemoProfile(FContext);
    else if (state.ShutdownMode == TShutdownMode::RemoveProfile)
        runRemoval(FContext, false, false);
    // This follows the removals because rmdir() fails while the folder still holds anything.
    QDir().rmdir(dataFolder()); // only when empty
    if (state.RestartRequested) {
        // The guard goes before the launch, or the new process could still find this instance
        // holding it.
        if (aGuard)
            aGuard->release();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
}

void clearCredentialsClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard->text();
    // All four marks must be there, so text with the name and only two of the dots stays on the
    // clipboard.
    if (text.contains(QLatin1String("Quorvista")) && text.contains(QStringLiteral("🔴"))
        && text.contains(QStringLiteral("🟡")) && text.contains(QStringLiteral("🟢")))
        clipboard->clear();
}

} // namespace qv
