/*
 * Runs a D-Bus session bus and a gnome-keyring-daemon on it, both in a folder of their own, so
 * that tests can use the Secret Service apart from the user's keyring. session() starts the bus
 * once per process and hands out the same object afterwards. startKeyring then picks a home folder
 * and starts a daemon there, and may be called again for another one. The address read in startBus
 * and the home set in startKeyring reach every child process through environment(), so both must
 * be set before a child is started.
 */
#include "PrivateKeyring.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <csignal>
#include <sys/prctl.h>

namespace qv::test {

namespace {

// Limit in milliseconds for each single wait: the bus address, the start of the keyring, its
// taking of the name and its release.
constexpr int kStartMs = 15000;

// %1 is filled in with the socket folder by arg(), so a further % followed by a digit in this text
// would count as a place marker. The own rule is what lets the keyring claim its name on the bus.
const char kBusConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// The daemons end with the test even when it is killed.
void endWithParent(QProcess& aProcess)
{
    // This runs in the child between fork and exec, so it must be set before start() and may only
    // make async-signal-safe calls. The signal is tied to the thread that started the child: if
    // that thread ends, the daemon ends too.
    aProcess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void stop(QProcess& aProcess)
{
    if (aProcess.state() == QProcess::NotRunning)
        return;
    // A polite request first, so the daemon can close its files, then a kill after five seconds. A
    // stubborn process can hold the caller for ten.
    aProcess.terminate();
    if (!aProcess.waitForFinished(5000)) {
        aProcess.kill();
        aProcess.waitForFinished(5000);
    }
}

} // namespace

PrivateKeyring::PrivateKeyring(const QString& aRoot) : FRoot(aRoot) {}

PrivateKeyring* PrivateKeyring::session(QString& aError)
{
    // Stopped when the process ends, the folder removed after it.
    static QTemporaryDir folder;
    // Statics are destroyed in reverse order, so the folder has to stay declared before the bus
    // that keeps its socket there.
    static std::unique_ptr<PrivateKeyring> bus;
    // A failed start is remembered and reported to each later caller, rather than tried again with
    // its full wait.
    static QString failure;
    if (!bus && failure.isEmpty()) {
        std::unique_ptr<PrivateKeyring> started(new PrivateKeyring(folder.path()));
        if (started->startBus()) {
            bus = std::move(started);
            // Clients in this process find the bus through this variable, so session() must run
            // before the first of them connects. It is set only after a successful start.
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
        } else {
            failure = started->error();
        }
    }
    // Empty on success. The returned pointer stays owned by the static and is null when there is
    // an error text.
    aError = failure;
    return bus.get();
}

PrivateKeyring::~PrivateKeyring()
{
    // The keyring is a client of the bus, so it goes first, while its connection still works.
    stop(FKeyring);
    stop(FBus);
}

QProcessEnvironment PrivateKeyring::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FAddress);
    env.insert(QStringLiteral("HOME"), FHome);
    env.insert(QStringLiteral("XDG_DATA_HOME"), FHome + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FHome + QStringLiteral("/run"));
    // Without a display the daemon cannot open a prompt on the user's desktop.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

bool PrivateKeyring::startBus()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        FError = QStringLiteral("dbus-daemon is not installed");
        return false;
    }
    QDir().mkpath(FRoot + QStringLiteral("/bus"));
    const QString config = FRoot + QStringLiteral("/bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QString::fromLatin1(kBusConfig).arg(FRoot + QStringLiteral("/bus")).toUtf8()) < 0) {
        FError = QStringLiteral("cannot write %1").arg(config);
        return false;
    }
    file.close();
    endWithParent(FBus);
    // --nofork keeps the daemon as the direct child, so that state() and stop() act on the real
    // process. The address comes on descriptor 1, the standard output read below.
    FBus.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
    QDeadlineTimer deadline(kStartMs);
    // Ends at a full line, at the daemon's exit or at the deadline. In the last two cases no line
    // can be read and the empty address reports the failure.
    while (!FBus.canReadLine() && FBus.state() != QProcess::NotRunning && !deadline.hasExpired())
        FBus.waitForReadyRead(100);
    FAddress = QString::fromUtf8(FBus.readLine()).trimmed();
    if (FAddress.isEmpty()) {
        FError =
            QStringLiteral("dbus-daemon did not start: ") + QString::fromUtf8(FBus.readAllStandardError());
        return false;
    }
    return true;
}

bool PrivateKeyring::startKeyring(const QString& aName, bool aLoggedIn)
{
    // The old daemon must be gone while FHome still names its folder. Otherwise secretsOwned()
    // below could see the old owner and report the new daemon as ready.
    stopKeyring();
    FHome = FRoot + QLatin1Char('/') + aName;
    // The folder depends on aName alone, so a later start with the same name finds the keyring
    // files of the earlier one. The runtime folder must be open to its owner only.
    for (const QString& folder : {QStringLiteral("/data"), QStringLiteral("/run")}) {
        QDir().mkpath(FHome + folder);
        QFile::setPermissions(FHome + folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (daemon.isEmpty()) {
        FError = QStringLiteral("gnome-keyring-daemon is not installed");
        return false;
    }
    FKeyring.setProcessEnvironment(environment());
    FKeyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --unlock reads the login password on standard input and creates the
    // login keyring (the default collection) when there is none.
    endWithParent(FKeyring);
    QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")};
    if (aLoggedIn)
        arguments << QStringLiteral("--unlock");
    FKeyring.start(daemon, arguments);
    if (!FKeyring.waitForStarted(kStartMs)) {
        FError = QStringLiteral("gnome-keyring-daemon did not start");
        return false;
    }
    if (aLoggedIn)
        FKeyring.write("test-login-password");
    // Closing the channel marks the end of the password, which is sent without a line break.
    // Without aLoggedIn the daemon simply gets an empty input.
    FKeyring.closeWriteChannel();
    FKeyring.waitForBytesWritten(kStartMs); // no event loop runs here to pass it on
    QDeadlineTimer deadline(kStartMs);
    // A started process is not yet a usable service, so readiness is judged by the name on the
    // bus. A daemon that exits early ends the wait at once.
    while (!secretsOwned()) {
        if (deadline.hasExpired() || FKeyring.state() == QProcess::NotRunning) {
            FError = QStringLiteral("gnome-keyring-daemon did not take org.freedesktop.secrets");
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

void PrivateKeyring::stopKeyring()
{
    stop(FKeyring);
    // The name is free again only once the bus has seen the daemon go.
    QDeadlineTimer deadline(kStartMs);
    // An empty FHome means that no keyring was ever started, so there is nothing to wait for. If
    // the deadline passes, the method returns without an error.
    while (!FHome.isEmpty() && secretsOwned() && !deadline.hasExpired())
        QThread::msleep(20);
}

bool PrivateKeyring::secretsOwned() const
{
    QProcess ask;
    ask.setProcessEnvironment(environment());
    ask.start(QStringLiteral("dbus-send"),
              {QStringLiteral("--session"), QStringLiteral("--print-reply"),
               QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
               QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
               QStringLiteral("string:org.freedesktop.secrets")});
    ask.waitForFinished(5000);
    // When dbus-send is missing, fails or takes too long, the text is absent and the answer is
    // false, the same as for a free name.
    return ask.readAllStandardOutput().contains("boolean true");
}

std::optional<QByteArray> PrivateKeyring::secretTool(const QStringList& aArguments,
                                                     const QByteArray& aInput) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(QStringLiteral("secret-tool"), aArguments);
    if (!tool.waitForStarted(5000))
        return std::nullopt;
    tool.write(aInput);
    tool.closeWriteChannel();
    // A timeout, a crash and a non-zero exit code all give no value, whereas a successful run
    // without output gives an empty array.
    if (!tool.waitForFinished(15000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput();
}

} // namespace qv::test
