// quorvista-cli demo-site: the demonstration site on loopback, for the
// program started beside it (scripts/run.sh) or on its own, for example to
// try the operator's path against it. The site lives in the build folder;
// nothing of the system's nginx or php-fpm is touched.
#include "../CliCommand.h"

#include "tooling/DemoSite.h"

#include <QTextStream>

#include <csignal>

namespace {

const char kUsage[] =
    "demo-site start|stop|status [--port N] [--folder DIR] [--operator]  (the demonstration site on "
    "127.0.0.1: "
    "start prints QUORVISTA_CONNECT_TO and QUORVISTA_CA_FILE for the program; --operator makes this account "
    "the "
    "sites' operator and writes their Operator.key files; status exits 0 when it runs, 3 when not)";

#ifndef QV_DEMO_SITE_FOLDER
// A relative path, used only when the build defines no folder; --folder overrides either one.
#define QV_DEMO_SITE_FOLDER "demo-site"
#endif

// Kept apart from the 1 of a failed start, so a script can tell "not there" from "went wrong" by
// the exit code alone.
constexpr int kNotRunning = 3;
// The shell's convention of 128 plus the signal number, here SIGINT's 2. It is returned for
// SIGTERM and SIGHUP too, because the flag does not record which signal came.
constexpr int kInterrupted = 130;

int usageError(const QString& aMessage)
{
    QTextStream(stderr) << "quorvista-cli demo-site: " << aMessage << "\nusage: quorvista-cli " << kUsage
                        << "\n";
    return qv::cli::kUsageError;
}

struct TArguments {
    QString Action;
    qv::TDemoSiteOptions Options;
};

// The error message, or empty when the arguments are complete.
QString parseArguments(const QStringList& aArgs, TArguments& aParsed)
{
    // Set before the loop so that --folder simply overwrites it.
    aParsed.Options.Folder = QString::fromUtf8(QV_DEMO_SITE_FOLDER);
    // Whether an option was given is noted apart from its value: a default in Options would look
    // the same as a given value, and both the check for repeats and the check against stop and
    // status depend on the difference.
    bool portGiven = false, folderGiven = false;
    for (qsizetype i = 0; i < aArgs.size(); ++i) {
        const QString& name = aArgs[i];
        if (name == QLatin1String("--operator")) {
            aParsed.Options.OperatedHere = true;
            continue;
        }
        if (name == QLatin1String("--port") || name == QLatin1String("--folder")) {
            if (i + 1 >= aArgs.size())
                return name + QStringLiteral(" needs a value");
            // The next argument is taken as the value whatever it looks like: "--folder
            // --operator" names a folder called "--operator" and does not set the operator option.
            const QString& value = aArgs[++i];
            if (name == QLatin1String("--port")) {
                bool ok = false;
                aParsed.Options.PreferredPort = value.toInt(&ok);
                // A second --port ends here even when its number is good, since portGiven is set
                // only after the first one has passed.
                if (!ok || aParsed.Options.PreferredPort < 1 || aParsed.Options.PreferredPort > 65535
                    || portGiven)
                    return QStringLiteral("--port needs one port number from 1 to 65535");
                portGiven = true;
            } else {
                if (value.isEmpty() || folderGiven)
                    return QStringLiteral("--folder needs one folder");
                aParsed.Options.Folder = value;
                folderGiven = true;
            }
            continue;
        }
        // Only the first bare word becomes the action; in "start stop" the second word falls
        // through to the "unexpected argument" message.
        if (!name.startsWith(QLatin1Char('-')) && aParsed.Action.isEmpty()) {
            aParsed.Action = name;
            continue;
        }
        return QStringLiteral("unexpected argument %1").arg(name);
    }
    static const QStringList actions{QStringLiteral("start"), QStringLiteral("stop"),
                                     QStringLiteral("status")};
    // Checked after the loop, so options may stand before or after the action. A missing action is
    // still empty here and gets the same message as a misspelt one.
    if (!actions.contains(aParsed.Action))
        return QStringLiteral("start, stop or status is required");
    // --folder is left out of this check because status and stop use it as well, to find the site
    // they are asked about.
    if (aParsed.Action != QLatin1String("start") && (portGiven || aParsed.Options.OperatedHere))
        return QStringLiteral("--port and --operator go with start only");
    return {};
}

// What the program needs to reach the site, one VARIABLE=value a line.
void printSite(const qv::TDemoSiteState& aState)
{
    // Standard output carries nothing but the two assignments, so a script can read it whole; what
    // is meant for a person goes to standard error below.
    QTextStream out(stdout);
    out << "QUORVISTA_CONNECT_TO=" << aState.ConnectTo.join(QLatin1Char(',')) << "\n"
        << "QUORVISTA_CA_FILE=" << aState.CaFile << "\n";
    QTextStream err(stderr);
    err << "demo-site: https://" << qv::TDemoSite::hosts().join(QStringLiteral(", https://"))
        << " on 127.0.0.1:" << aState.Port << ", " << aState.People << " people a language, published "
        << aState.Published.toString(Qt::ISODate) << "\n";
    for (const QString& key : aState.KeyFiles)
        err << "demo-site: operator key " << key << "\n";
}

// A start can be interrupted (Ctrl+C, or the run script closing): the flag
// ends it at the next step and nothing is left running.
const qv::TStopFlag& interruption()
{
    static const qv::TStopFlag flag;
    return flag;
}

// Does nothing but raise the flag, as little else is allowed inside a signal handler. The start
// that was given the flag does the actual ending, outside the handler.
extern "C" void onInterrupt(int)
{
    interruption().requestStop();
}

int runDemoSite(const QStringList& aArgs)
{
    TArguments parsed;
    if (const QString error = parseArguments(aArgs, parsed); !error.isEmpty())
        return usageError(error);
    QTextStream err(stderr);
    const QString& folder = parsed.Options.Folder;

    if (parsed.Action == QLatin1String("status")) {
        const qv::TDemoSiteState state = qv::TDemoSite::inspect(folder);
        if (!state.Running) {
            err << "demo-site: not running (" << folder << ")\n";
            return kNotRunning;
        }
        printSite(state);
        return 0;
    }
    if (parsed.Action == QLatin1String("stop")) {
        // Exits 0 whether or not a site was running, so a script can call stop unconditionally.
        err << (qv::TDemoSite::stopFolder(folder) ? "demo-site: stopped\n" : "demo-site: was not running\n");
        return 0;
    }

    // Constructs the static flag before a handler can fire. Without this call the first signal
    // could run the static's initialisation inside the handler.
    interruption();
    // Installed for start only: status and stop have returned by now and keep the default action
    // of these signals.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, onInterrupt);
    // Has to be set before the site is constructed on the next statement, as that is where the
    // options are handed over.
    parsed.Options.Progress = [](const QString& aLine) {
        QTextStream(stderr) << "demo-site: " << aLine << "\n";
    };
    qv::TDemoSite site(parsed.Options);
    const bool started = site.start(interruption());
    if (!started) {
        err << "demo-site: " << site.error() << "\n";
        // The flag separates the two ways a start can end badly: 130 after a signal, 1 for a
        // failure of its own.
        return interruption().stopRequested() ? kInterrupted : 1;
    }
    printSite(site.state());
    return 0;
}

const qv::cli::CliRegistration kRegistration({"demo-site", kUsage, runDemoSite});

} // namespace
