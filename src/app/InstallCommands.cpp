#include "InstallCommands.h"

#include "services/Installation.h"
#include "shell/TInstanceGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

namespace qv {

namespace {

constexpr int kCloseWaitStep = 10;  // ms between two looks at the running copy
constexpr int kCloseRepeat = 1000;  // ms after which a refused close is asked again
constexpr int kCloseGiveUp = 60000; // ms after which a copy that never closes is given up on

void printLines(std::FILE* aStream, const QString& aText)
{
    if (aText.isEmpty())
        return;
    for (const QString& line : aText.split(QLatin1Char('\n')))
        std::fprintf(aStream, "quorvista: %s\n", qPrintable(line));
}

} // namespace

int installCommand()
{
    const TInstallResult result = TInstallation::current().installSelf();
    printLines(result.ok() ? stdout : stderr, result.Message);
    return result.ok() ? 0 : 1;
}

int uninstallCommand()
{
    const TInstallation installation = TInstallation::current();
    const bool packaged = installation.packaged();
    // The entries, the settings file, the backups and the key go first: a
    // running copy without its settings file no longer refuses to close.
    TRemovalResult result = installation.removeSelf(false, true);

    TInstanceGuard running;
    if (running.otherRunning()) {
        printLines(stdout,
                   QStringLiteral("Quorvista is running: asking it to close and waiting until it has"));
        // A copy that was busy (an intro still sliding in) refuses the first
        // request; asking again now and then closes it once it can.
        QElapsedTimer asked;
        running.send("close");
        asked.start();
        // A copy that never closes (hung, or not ours to close) is given
        // up on after a while instead of being waited for for ever.
        QElapsedTimer waited;
        waited.start();
        while (running.otherRunning()) {
            if (waited.hasExpired(kCloseGiveUp)) {
                printLines(stderr,
                           QStringLiteral("Quorvista did not close: close it and run the removal again"));
                return 1;
            }
            QThread::msleep(kCloseWaitStep);
            if (asked.hasExpired(kCloseRepeat)) {
                running.send("close");
                asked.restart();
            }
        }
        // What the closing copy wrote on its way out goes too.
        // The data folder is looked at anew; what failed elsewhere stays told.
        const QString folder = QDir::toNativeSeparators(installation.paths().DataFolder);
        result.Failures.removeIf([&folder](const QString& aLine) { return aLine.contains(folder); });
        const TRemovalResult late = installation.removeProgramFolder();
        result.Failures += late.Failures;
        result.Kept = late.Kept;
    }
    if (!result.ok() || !result.Kept.isEmpty()) {
        printLines(stderr, result.message());
        return result.ok() ? 0 : 1;
    }
    printLines(stdout, packaged
                           ? QStringLiteral("the account's Quorvista files are removed; the package stays "
                                            "installed until the package manager removes it")
                           : QStringLiteral("Quorvista is removed"));
    return 0;
}

} // namespace qv
