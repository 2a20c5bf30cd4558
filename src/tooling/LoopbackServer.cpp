#include "tooling/LoopbackServer.h"

#include "tooling/ToolFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv {

namespace {

// Bounds two waits in turn, the launch of a service and then the wait for its port, so one service
// may take up to twice this long.
constexpr int kStartTimeoutMs = 10000;
// Starts on newly chosen ports after another process took a chosen one.
constexpr int kPortAttempts = 3;
// How long a service has to end after SIGTERM before the harder stop.
constexpr int kStopTimeoutMs = 5000;
// The account that gets the served folders when this runs as root. The nginx configuration spells
// the same name out in its user line, so the two change together.
constexpr const char* kServerUser = "www-data";
// The pid file names go into the configurations and are read back to find detached services, so
// both sides use these constants.
constexpr const char* kNginxPid = "nginx.pid";
constexpr const char* kFpmPid = "fpm.pid";

// Name is what gets looked up and run; Package only appears in the message about missing programs.
struct TProgram {
    const char* Name;
    const char* Package;
};
constexpr TProgram kNginx{"nginx", "nginx-light"};
// The name also decides the output file, logs/php-fpm8.2.out, which logs() lists literally:
// another version here needs the same change there.
constexpr TProgram kFpm{"php-fpm8.2", "php8.2-fpm"};
constexpr TProgram kOpenssl{"openssl", "openssl"};

// The full path of a program; the services live in sbin, which an ordinary
// account's PATH often leaves out.
QString programPath(const char* aName)
{
    const QString name = QString::fromLatin1(aName);
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    // Empty when the program is in neither place, which missingPrograms() reports before start()
    // runs anything.
    return found;
}

// Port 0 asks the kernel for a free port when the address is bound, which is how freePort() uses
// it.
sockaddr_in loopback(int aPort)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(aPort));
    return address;
}

// A real folder at aPath: a link or file planted there is removed (never
// followed) and the folder made.
bool realFolder(const QString& aPath)
{
    // The link test comes first because exists() and isDir() follow links: a link to nowhere does
    // not "exist", and a link to a folder counts as a folder.
    const QFileInfo info(aPath);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        QFile::remove(aPath);
    // mkpath() is also content with a folder that exists already, so the path is looked at afresh
    // to see that it is a folder and no link.
    return QDir().mkpath(aPath) && QFileInfo(aPath).isDir() && !QFileInfo(aPath).isSymLink();
}

// A missing or unreadable file reads like an empty one. The callers build on that: readPid() then
// gives 0, alive() false, and logs() skips the file.
QByteArray readFile(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a program to its end in aFolder, for at most 30 seconds. aOutput gets standard output and
// errors together, also on failure, so the caller can put the program's own words in its message.
bool runTool(const QString& aProgram, const QStringList& aArguments, const QString& aFolder, QString& aOutput)
{
    QProcess process;
    process.setWorkingDirectory(aFolder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(aProgram, aArguments);
    const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0;
    aOutput = QString::fromLocal8Bit(process.readAll());
    return ok;
}

// Mode 0755: only the owner writes, while the server's account can still enter and read folders
// that belong to root.
constexpr QFile::Permissions kOpen = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                     | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// --- detached services: processes found through /proc ---

pid_t readPid(const QString& aPath)
{
    bool ok = false;
    const long pid = QString::fromLatin1(readFile(aPath)).trimmed().toLong(&ok);
    // 0 stands for no usable number. Zero and negative values must not reach kill(), which would
    // take them for process groups, and 1 is the init process.
    return ok && pid > 1 ? pid_t(pid) : 0;
}

// A process that runs: a zombie (a killed master nobody has reaped yet)
// counts as gone.
bool alive(pid_t aPid)
{
    // Signal 0 only tests whether the process exists; EPERM means that it does, under another
    // account.
    if (aPid <= 0 || (::kill(aPid, 0) != 0 && errno != EPERM))
        return false;
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(aPid));
    // The name in brackets may itself hold spaces and brackets, so the last ')' is the one that
    // ends it. In "812 (nginx) Z 1" it is at index 10, and the state at index 12 is Z: gone.
    const qsizetype close = stat.lastIndexOf(')');
    return close > 0 && close + 2 < stat.size() && stat.at(close + 2) != 'Z';
}

// The process's command line as one text (a master's title names its
// configuration file, so it tells our services from anyone else's).
QString commandLine(pid_t aPid)
{
    QByteArray line = readFile(QStringLiteral("/proc/%1/cmdline").arg(aPid));
    // The kernel separates the arguments with zero bytes; as spaces they make one text that can be
    // searched.
    line.replace('\0', ' ');
    return QString::fromLocal8Bit(line);
}

// The program a process runs, from its executable (not its title, which
// any process may set).
bool runsService(pid_t aPid)
{
    // A link that cannot be read gives an empty name, so such a process does not count as a
    // service. Comparing only the start lets php-fpm8.2 match as php-fpm.
    const QString name =
        QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(aPid)).symLinkTarget()).fileName();
    return name.startsWith(QLatin1String("nginx")) || name.startsWith(QLatin1String("php-fpm"));
}

// A folder's service: named by its pid file, running nginx or php-fpm, and
// started with the folder's configuration.
bool ours(pid_t aPid, const QString& aFolder)
{
    // The slash ends the folder's name: without it /tmp/site would also match the services of
    // /tmp/site2.
    return alive(aPid) && runsService(aPid) && commandLine(aPid).contains(aFolder + QLatin1Char('/'));
}

// Processes of the session aSession whose name starts with nginx or
// php-fpm: a master's workers, even after the master itself was killed.
QList<pid_t> serviceSessionMembers(pid_t aSession)
{
    // A daemonized master leads its own session, so the session number equals its pid. The workers
    // keep that number after the master is gone, while their parent changes.
    QList<pid_t> members;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        // Entries such as "self" or "net" are no processes.
        bool isPid = false;
        const pid_t pid = pid_t(entry.toLong(&isPid));
        if (!isPid)
            continue;
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype open = stat.indexOf('('), close = stat.lastIndexOf(')');
        // A process that ended since the listing has no stat text left and is passed over here.
        if (open < 0 || close < open)
            continue;
        const QByteArray name = stat.mid(open + 1, close - open - 1);
        // After the name: state, parent, process group, session.
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        // For "815 (nginx) S 812 812 812" the fields are S, 812, 812, 812, so index 3 gives
        // session 812. A line with fewer than four fields is skipped.
        if (fields.size() < 4 || fields.at(3).toLong() != aSession)
            continue;
        if (fields.at(0) != "Z" && (name.startsWith("nginx") || name.startsWith("php-fpm"))
            && runsService(pid))
            members.append(pid);
    }
    return members;
}

} // namespace

TLoopbackServer::TLoopbackServer(TLoopbackServerOptions aOptions)
    : FOptions(std::move(aOptions)), FAsRoot(geteuid() == 0)
{
    // The configurations and the services' command lines carry this path, and ours() searches for
    // it as text. It has to be absolute and take the same form as in detachedRunning() and
    // stopDetached().
    FOptions.Folder = QDir::cleanPath(QFileInfo(FOptions.Folder).absoluteFilePath());
}

// Detached services outlive the object; ending them takes an explicit stop() or stopDetached().
TLoopbackServer::~TLoopbackServer()
{
    if (!detached())
        stop();
}

QString TLoopbackServer::path(const QString& aName) const
{
    return QDir(FOptions.Folder).filePath(aName);
}

QString TLoopbackServer::caFile() const
{
    return path(QStringLiteral("ca.crt"));
}

QString TLoopbackServer::documentRoot(const QString& aHost) const
{
    return path(QStringLiteral("www/") + aHost);
}

// Uses the port chosen by start(), which may differ from the preferred one, so it is to be asked
// after a successful start.
QStringList TLoopbackServer::connectTo() const
{
    return connectTo(FOptions.Hosts, FHttpsPort);
}

QStringList TLoopbackServer::connectTo(const QStringList& aHosts, int aPort)
{
    QStringList entries;
    for (const QString& host : aHosts)
        entries << QStringLiteral("%1:443:127.0.0.1:%2").arg(host).arg(aPort);
    return entries;
}

// The error is set before stop() because stop() reads it: with FStarted still false, a non-empty
// FError is what makes it end detached services of a failed start. Returns false so that callers
// can return its result directly.
bool TLoopbackServer::fail(const QString& aMessage)
{
    FError = aMessage;
    const QString logged = logs();
    if (!logged.isEmpty())
        FError += QStringLiteral("\n") + logged;
    stop();
    return false;
}

bool TLoopbackServer::giveToServer(const QString& aPath) const
{
    // Without root there is nothing to hand over: the services run as this same account, which
    // owns the files it made.
    if (!FAsRoot)
        return true;
    const passwd* user = getpwnam(kServerUser);
    // lchown: a link put in place of the file is handed over itself, never
    // what it points to.
    return user && ::lchown(QFile::encodeName(aPath).constData(), user->pw_uid, user->pw_gid) == 0;
}

// With no folders given the search is that of programPath(), sbin included; otherwise only
// aFolders are searched. An entry reads "nginx (package nginx-light)".
QStringList TLoopbackServer::missingPrograms(const QStringList& aFolders)
{
    QStringList missing;
    for (const TProgram& each : {kNginx, kFpm, kOpenssl}) {
        const QString found = aFolders.isEmpty()
                                  ? programPath(each.Name)
                                  : QStandardPaths::findExecutable(QString::fromLatin1(each.Name), aFolders);
        if (found.isEmpty())
            missing << QStringLiteral("%1 (package %2)")
                           .arg(QLatin1String(each.Name), QLatin1String(each.Package));
    }
    return missing;
}

// Binds port 0 and reads back the number the kernel gave, or returns 0 on failure. The port is
// released again on return, so it is free only at that moment; start() allows for its loss by
// trying again.
int TLoopbackServer::freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// Any failure to bind counts as not free, including a port this account may not use.
bool TLoopbackServer::portFree(int aPort)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // As nginx binds: a closed connection still waiting does not count.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address = loopback(aPort);
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return free;
}

// A completed connection shows that something listens on the port; no TLS or HTTP is spoken.
bool TLoopbackServer::portAccepts(int aPort)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address = loopback(aPort);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return ok;
}

bool TLoopbackServer::start()
{
    // Comes before FError is cleared, since stop() looks at the error of an earlier failed start
    // to decide whether detached services must end.
    stop();
    FError.clear();
    FPortNote.clear();
    if (FOptions.Hosts.isEmpty())
        return fail(QStringLiteral("no host names to serve"));
    if (const QStringList missing = missingPrograms(); !missing.isEmpty())
        return fail(QStringLiteral("missing: %1; install with scripts/setup.sh")
                        .arg(missing.join(QStringLiteral(", "))));
    if (!QDir().mkpath(FOptions.Folder))
        return fail(QStringLiteral("cannot create %1").arg(FOptions.Folder));
    // The server's account must be able to pass through this folder to reach its document roots.
    QFile::setPermissions(FOptions.Folder, kOpen);

    // makeCertificates() has already called fail() when it returns false, so the message is not
    // set again here.
    if (!(FOptions.KeepCertificates && certificatesUsable()) && !makeCertificates())
        return false;
    // Free ports are chosen, but another process may bind one before the
    // services do: a service that cannot start is stopped and both are
    // started again on newly chosen ports, a few times.
    for (int attempt = 1;; ++attempt) {
        // The preferred port gets one chance. Later rounds begin with 0, which leads straight to
        // freePort() below.
        FHttpsPort = attempt == 1 ? FOptions.PreferredPort : 0;
        if (FHttpsPort <= 0 || !portFree(FHttpsPort)) {
            const int taken = FHttpsPort;
            FHttpsPort = freePort();
            // Only a wanted port that was refused is noted. With 7443 in use and 40001 handed out,
            // the note is "port 7443 is taken; using port 40001 instead"; with no preference there
            // is none.
            if (taken > 0)
                FPortNote =
                    QStringLiteral("port %1 is taken; using port %2 instead").arg(taken).arg(FHttpsPort);
        }
        // Covers a preferred port that looked free in the first round although the services then
        // did not start: no note was written for it above.
        if (attempt > 1 && FOptions.PreferredPort > 0 && FPortNote.isEmpty())
            FPortNote = QStringLiteral("port %1 was taken while starting; using port %2 instead")
                            .arg(FOptions.PreferredPort)
                            .arg(FHttpsPort);
        // freePort() has let go of the first port by now, so the kernel may hand out the same
        // number again; hence the comparison below.
        FFpmPort = freePort();
        if (FHttpsPort == 0 || FFpmPort == 0 || FHttpsPort == FFpmPort)
            return fail(QStringLiteral("no free ports on 127.0.0.1"));
        // Written anew in each round because both files contain the ports.
        if (!writeConfigurations())
            return false;
        // The result is kept so that the message below can name the service that failed. nginx is
        // not tried without php-fpm.
        const bool engine = startScriptEngine();
        if (engine && startWebServer())
            break;
        // The last round ends in fail(), which reads the logs before it stops the services.
        if (attempt == kPortAttempts)
            return fail(engine ? QStringLiteral("nginx did not start on port %1").arg(FHttpsPort)
                               : QStringLiteral("php-fpm did not start"));
        // stop() would pass over detached services here, as neither FStarted nor FError is set
        // yet.
        stopServices();
    }
    FStarted = true;
    return true;
}

bool TLoopbackServer::startWebServer()
{
    // The -e option gives nginx its error log from the first moment, before it has read the
    // configuration that names the same file.
    const QStringList arguments{QStringLiteral("-c"), path(QStringLiteral("nginx.conf")),
                                QStringLiteral("-p"), FOptions.Folder,
                                QStringLiteral("-e"), path(QStringLiteral("logs/nginx-error.log"))};
    if (detached())
        return runDaemon(programPath(kNginx.Name), arguments, path(QLatin1String(kNginxPid)), FHttpsPort);
    FNginx = std::make_unique<QProcess>();
    QProcess& process = *FNginx;
    // waitForPort() gives up early once the child has ended, for instance when its port was taken.
    return startProcess(process, programPath(kNginx.Name), arguments)
           && waitForPort(FHttpsPort, [&process] { return process.state() != QProcess::NotRunning; });
}

bool TLoopbackServer::startScriptEngine()
{
    // With -n no php.ini is read, so the machine's own settings do not change how the site
    // behaves.
    QStringList arguments{QStringLiteral("-y"), path(QStringLiteral("fpm.conf")), QStringLiteral("-n")};
    if (detached())
        return runDaemon(programPath(kFpm.Name), arguments, path(QLatin1String(kFpmPid)), FFpmPort);
    // Keeps php-fpm in the foreground, so that the QProcess is the master itself and can stop it.
    arguments << QStringLiteral("-F");
    FFpm = std::make_unique<QProcess>();
    QProcess& process = *FFpm;
    return startProcess(process, programPath(kFpm.Name), arguments)
           && waitForPort(FFpmPort, [&process] { return process.state() != QProcess::NotRunning; });
}

bool TLoopbackServer::startProcess(QProcess& aProcess, const QString& aProgram, const QStringList& aArguments)
{
    aProcess.setProcessChannelMode(QProcess::MergedChannels);
    // The file is named after the program, such as logs/nginx.out, where logs() looks for it. Each
    // start empties it.
    aProcess.setStandardOutputFile(path(QStringLiteral("logs/%1.out").arg(QFileInfo(aProgram).fileName())));
    // The services end with this process, however it ends.
    aProcess.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    aProcess.start(aProgram, aArguments);
    // True means only that the program was launched; whether it listens is for waitForPort() to
    // find out.
    return aProcess.waitForStarted(kStartTimeoutMs);
}

// Both services daemonize themselves (a session of their own, the pid file
// written) and return once they listen, or fail with a status.
bool TLoopbackServer::runDaemon(const QString& aProgram, const QStringList& aArguments,
                                const QString& aPidFile, int aPort)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(path(QStringLiteral("logs/%1.out").arg(QFileInfo(aProgram).fileName())));
    process.start(aProgram, aArguments);
    // The process waited for is the launcher, which exits once the daemon has detached. From then
    // on the pid file is the only handle on the service.
    if (!process.waitForFinished(kStartTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return false;
    return waitForPort(aPort, [&aPidFile] { return alive(readPid(aPidFile)); });
}

bool TLoopbackServer::waitForPort(int aPort, const std::function<bool()>& aAlive)
{
    // Tries every 50 ms, at most 200 times.
    for (int waited = 0; waited < kStartTimeoutMs; waited += 50) {
        if (portAccepts(aPort))
            return true;
        // A service gets a little time before its life is questioned, as its pid file may not be
        // there yet. The first question comes at 550 ms, on the twelfth try.
        if (waited > 500 && !aAlive())
            return false;
        QThread::msleep(50);
    }
    return false;
}

void TLoopbackServer::stopProcess(QProcess& aProcess)
{
    if (aProcess.state() == QProcess::NotRunning)
        return;
    aProcess.terminate();
    if (!aProcess.waitForFinished(kStopTimeoutMs)) {
        aProcess.kill();
        // Collects the killed child, so that no zombie is left and the state becomes NotRunning.
        aProcess.waitForFinished(2000);
    }
}

void TLoopbackServer::stop()
{
    if (FNginx)
        stopProcess(*FNginx);
    if (FFpm)
        stopProcess(*FFpm);
    // Only services this object started, or tried to start and failed, are ended. An object merely
    // made for a folder leaves the site running there alone.
    if (detached() && (FStarted || !FError.isEmpty()))
        stopDetached(FOptions.Folder);
    FStarted = false;
}

// The unconditional stop between two rounds of start(): it clears the ports and pid files but
// leaves FStarted and FError as they are.
void TLoopbackServer::stopServices()
{
    if (FNginx)
        stopProcess(*FNginx);
    if (FFpm)
        stopProcess(*FFpm);
    if (detached())
        stopDetached(FOptions.Folder);
}

// Ends php-fpm alone; nginx stays up and still serves plain files.
void TLoopbackServer::stopScriptEngine()
{
    if (detached()) {
        const pid_t pid = readPid(path(QLatin1String(kFpmPid)));
        if (ours(pid, FOptions.Folder))
            ::kill(pid, SIGTERM);
        // Without a pid file pid is 0, for which alive() is false, so the wait ends at once.
        for (QDeadlineTimer until(kStopTimeoutMs); alive(pid) && !until.hasExpired();)
            QThread::msleep(20);
        return;
    }
    if (FFpm)
        stopProcess(*FFpm);
}

bool TLoopbackServer::isRunning() const
{
    // The folder is asked rather than this object, so services started by an earlier process count
    // as well.
    if (detached())
        return detachedRunning(FOptions.Folder);
    return FNginx && FFpm && FNginx->state() == QProcess::Running && FFpm->state() == QProcess::Running;
}

// Needs no object and no child handles. Both masters must be found; one alone does not count as
// running.
bool TLoopbackServer::detachedRunning(const QString& aFolder)
{
    const QString folder = QDir::cleanPath(QFileInfo(aFolder).absoluteFilePath());
    return ours(readPid(QDir(folder).filePath(QLatin1String(kNginxPid))), folder)
           && ours(readPid(QDir(folder).filePath(QLatin1String(kFpmPid))), folder);
}

// Works from the pid files alone: collects the masters, asks them to end, waits, then kills what
// remains in their sessions.
void TLoopbackServer::stopDetached(const QString& aFolder)
{
    const QString folder = QDir::cleanPath(QFileInfo(aFolder).absoluteFilePath());
    // Holds dead masters too, because their workers may live on: if master 812 was killed, worker
    // 815 is still found through session 812.
    QList<pid_t> masters;
    for (const char* name : {kNginxPid, kFpmPid}) {
        const QString file = QDir(folder).filePath(QLatin1String(name));
        const pid_t pid = readPid(file);
        // A live process that is not this folder's service took over a stale
        // number: it and its session are left alone.
        if (pid > 0 && (!alive(pid) || ours(pid, folder)))
            masters << pid;
        // A file without a usable number goes as well, so that a later start does not find it.
        if (pid == 0 || masters.contains(pid))
            QFile::remove(file);
    }
    // All masters are signalled before the wait, so they share one time limit instead of taking
    // one each.
    for (const pid_t master : masters)
        if (alive(master))
            ::kill(master, SIGTERM);
    for (QDeadlineTimer until(kStopTimeoutMs);
         !until.hasExpired() && std::any_of(masters.begin(), masters.end(), alive);)
        QThread::msleep(20);
    // What a killed master left behind, and a master that would not stop.
    for (const pid_t master : masters)
        for (const pid_t member : serviceSessionMembers(master))
            ::kill(member, SIGKILL);
}

// Usable means that the key and CA file exist, the certificate is valid for at least another day
// (86400 seconds), and it names every host. A missing server.crt makes openssl fail, which counts
// as unusable.
bool TLoopbackServer::certificatesUsable() const
{
    QString output;
    if (!QFileInfo::exists(path(QStringLiteral("server.key")))
        || !runTool(programPath(kOpenssl.Name),
                    {QStringLiteral("x509"), QStringLiteral("-in"), QStringLiteral("server.crt"),
                     QStringLiteral("-noout"), QStringLiteral("-checkend"), QStringLiteral("86400"),
                     QStringLiteral("-ext"), QStringLiteral("subjectAltName")},
                    FOptions.Folder, output))
        return false;
    // openssl prints "DNS:a.example, DNS:b.example". The comma or the end of the text must follow
    // the name, so a.example is not found in a.example.org.
    for (const QString& host : FOptions.Hosts)
        if (!output.contains(QStringLiteral("DNS:") + host + QLatin1Char(','))
            && !output.trimmed().endsWith(QStringLiteral("DNS:") + host))
            return false;
    return QFileInfo::exists(caFile());
}

// Makes the CA, then a server key with its request, then signs that request with the CA. The tools
// run inside the folder, so the bare file names land there and replace earlier ones.
bool TLoopbackServer::makeCertificates()
{
    const QString folder = FOptions.Folder;
    const QString openssl = programPath(kOpenssl.Name);
    const QString days = QString::number(FOptions.CertificateDays);
    // start() has refused an empty host list before this, so there is a first name.
    const QString first = FOptions.Hosts.first();
    // The -nodes option leaves the keys without a passphrase; nginx could not ask for one when
    // started like this.
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QString output;
    if (!runTool(openssl,
                 QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                     + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                                   QStringLiteral("-out"), QStringLiteral("ca.crt"), QStringLiteral("-days"),
                                   days, QStringLiteral("-subj"),
                                   QStringLiteral("/CN=%1 private CA").arg(first), QStringLiteral("-addext"),
                                   QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                   QStringLiteral("-addext"),
                                   QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                 folder, output))
        return fail(QStringLiteral("openssl (CA): ") + output);
    if (!runTool(openssl,
                 QStringList{QStringLiteral("req")} + ecKey
                     + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                   QStringLiteral("-out"), QStringLiteral("server.csr"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=%1").arg(first)},
                 folder, output))
        return fail(QStringLiteral("openssl (request): ") + output);
    // One certificate covers all hosts: a.example and b.example give
    // "DNS:a.example,DNS:b.example". Clients match the host against this list.
    QStringList names;
    for (const QString& host : FOptions.Hosts)
        names << QStringLiteral("DNS:") + host;
    if (!tooling::writeFile(
            path(QStringLiteral("server.ext")),
            "subjectAltName=" + names.join(QLatin1Char(',')).toUtf8()
                + "\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n"))
        return fail(QStringLiteral("cannot write server.ext"));
    // Signing does not take extensions from the request by default; they come from server.ext,
    // which therefore has to be written first.
    if (!runTool(openssl,
                 {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                  QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.crt"),
                  QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                  QStringLiteral("-out"), QStringLiteral("server.crt"), QStringLiteral("-days"), days,
                  QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                 folder, output))
        return fail(QStringLiteral("openssl (sign): ") + output);
    // The keys are for the services' eyes only.
    QFile::setPermissions(path(QStringLiteral("ca.key")), QFile::ReadOwner | QFile::WriteOwner);
    // nginx's master reads the key under the account that made it, so the workers need no access
    // of their own.
    QFile::setPermissions(path(QStringLiteral("server.key")), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

bool TLoopbackServer::writeConfigurations()
{
    // The masters run as root and write the logs, configurations and
    // outputs, and nginx's master makes its temporary folders in temp and
    // hands them to the server's account, following a link it finds there:
    // those folders stay root's, so the server's account can plant no link
    // there for root to write through or hand over.
    for (const QString& own : {QStringLiteral("logs"), QStringLiteral("temp")}) {
        // Links are cleared first because setPermissions() below follows them and would change
        // their target.
        if (!realFolder(path(own)))
            return fail(QStringLiteral("cannot create %1").arg(path(own)));
        if (FAsRoot && ::lchown(QFile::encodeName(path(own)).constData(), 0, 0) != 0)
            return fail(QStringLiteral("cannot take back %1").arg(path(own)));
        QFile::setPermissions(path(own), kOpen);
        // Links left from when the folder was the server's account's go.
        for (const QFileInfo& each :
             QDir(path(own)).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden))
            if (each.isSymLink())
                QFile::remove(each.filePath());
    }
    // The scripts' log gets a folder of its own because logs stays root's and the workers could
    // not create a file there.
    QStringList folders{QStringLiteral("logs/php"), QStringLiteral("www")};
    for (const QString& host : FOptions.Hosts)
        folders << QStringLiteral("www/") + host;
    // nginx's workers and the scripts run as the server's account.
    for (const QString& sub : folders) {
        if (!realFolder(path(sub)))
            return fail(QStringLiteral("cannot create %1").arg(path(sub)));
        QFile::setPermissions(path(sub), kOpen);
        if (!giveToServer(path(sub)))
            return fail(QStringLiteral("cannot hand %1 to %2").arg(path(sub), QLatin1String(kServerUser)));
    }
    for (const QString& host : FOptions.Hosts)
        if (!tooling::writeFile(QDir(documentRoot(host)).filePath(QStringLiteral("index.html")),
                                "<!doctype html><title>" + host.toUtf8() + "</title>"))
            return fail(QStringLiteral("cannot write index.html"));

    const QByteArray root = FOptions.Folder.toUtf8();
    // As root, php-fpm needs an account for its workers; without root it cannot change accounts,
    // so the lines are left out.
    const QByteArray userLine =
        FAsRoot ? QByteArray("user = ") + kServerUser + "\ngroup = " + kServerUser + "\n" : QByteArray();
    // The daemonize setting follows the lifetime, as nginx's daemon line does. ScriptWorkers is
    // the number of scripts that can run at once. The 64M limit on a request has its counterpart
    // in nginx's client_max_body_size, so raising one alone has no effect on larger requests.
    const QByteArray fpm =
        QByteArray("[global]\n") + "pid = " + root + "/" + kFpmPid + "\n" + "error_log = " + root
        + "/logs/fpm.log\n" + "daemonize = " + (detached() ? "yes" : "no") + "\n" + "[quorvista]\n" + userLine
        + "listen = 127.0.0.1:" + QByteArray::number(FFpmPort)
        + "\n"
        // Requests beyond the workers wait in the listen queue for a free
        // one rather than being refused.
        + "listen.backlog = 1024\n"
        + "pm = static\npm.max_children = " + QByteArray::number(FOptions.ScriptWorkers)
        + "\ncatch_workers_output = yes\n" + "php_admin_value[error_log] = " + root + "/logs/php/php.log\n"
        + "php_admin_flag[log_errors] = on\nphp_admin_flag[display_errors] = off\n"
        + "php_admin_value[upload_max_filesize] = 32M\nphp_admin_value[post_max_size] = 64M\n"
        + "php_admin_value[max_file_uploads] = 20\n";
    if (!tooling::writeFile(path(QStringLiteral("fpm.conf")), fpm))
        return fail(QStringLiteral("cannot write fpm.conf"));

    QByteArray servers;
    for (const QString& host : FOptions.Hosts) {
        // The first host also answers requests whose host name matches none of the blocks.
        const bool first = host == FOptions.Hosts.first();
        // The hosts share port and certificate and are told apart by server_name. try_files turns
        // away script names with no file behind them before they get to php-fpm.
        servers +=
            QByteArray("  server {\n") + "    listen 127.0.0.1:" + QByteArray::number(FHttpsPort) + " ssl"
            + (first ? " default_server" : "") + ";\n" + "    server_name " + host.toUtf8() + ";\n"
            + "    ssl_certificate " + root + "/server.crt;\n" + "    ssl_certificate_key " + root
            + "/server.key;\n" + "    ssl_protocols TLSv1.2 TLSv1.3;\n" + "    root " + root + "/www/"
            + host.toUtf8() + ";\n" + "    index index.html index.php;\n" + "    location ~ \\.php$ {\n"
            + "      try_files $uri =404;\n" + "      include /etc/nginx/fastcgi_params;\n"
            + "      fastcgi_param SCRIPT_FILENAME $document_root$fastcgi_script_name;\n"
            + "      fastcgi_pass 127.0.0.1:" + QByteArray::number(FFpmPort) + ";\n" + "    }\n" + "  }\n";
    }
    // The temporary paths lie inside the folder, so nginx also runs for an account that may not
    // write to the system's own ones. An attached nginx stays in the foreground, where its
    // QProcess can watch it.
    const QByteArray nginx =
        QByteArray(FAsRoot ? "user www-data;\n" : "") + "worker_processes auto;\n" + "daemon "
        + (detached() ? "on" : "off") + ";\n" + "pid " + root + "/" + kNginxPid + ";\n" + "error_log "
        + root
        // A download holds two connections (the client's and the one to
        // php-fpm): a morning's synchronisations of two hundred clients at
        // once, and idle connections held open on purpose, must not run
        // out of them.
        + "/logs/nginx-error.log;\n" + "worker_rlimit_nofile 8192;\n"
        + "events { worker_connections 2048; }\n" + "http {\n"
        + "  include /etc/nginx/mime.types;\n  default_type application/octet-stream;\n" + "  access_log "
        + root + "/logs/access.log;\n" + "  client_body_temp_path " + root + "/temp/body;\n"
        + "  fastcgi_temp_path " + root + "/temp/fastcgi;\n" + "  proxy_temp_path " + root + "/temp/proxy;\n"
        + "  uwsgi_temp_path " + root + "/temp/uwsgi;\n" + "  scgi_temp_path " + root + "/temp/scgi;\n"
        + "  client_max_body_size 64m;\n" + "  server_names_hash_bucket_size 128;\n" + servers + "}\n";
    if (!tooling::writeFile(path(QStringLiteral("nginx.conf")), nginx))
        return fail(QStringLiteral("cannot write nginx.conf"));
    return true;
}

// Joins the last 4000 characters of each log under its name, leaving out empty or absent ones;
// fail() appends the result to its message.
QString TLoopbackServer::logs() const
{
    QString text;
    for (const char* name : {"logs/nginx-error.log", "logs/fpm.log", "logs/php/php.log", "logs/nginx.out",
                             "logs/php-fpm8.2.out"}) {
        const QString content = QString::fromUtf8(readFile(path(QString::fromLatin1(name))));
        if (!content.isEmpty())
            text += QStringLiteral("--- %1\n%2\n").arg(QLatin1String(name), content.right(4000));
    }
    return text;
}

} // namespace qv
