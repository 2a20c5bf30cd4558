#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace qv {

// How long the services of a loopback server live.
enum class TServerLifetime {
    // Children of this process: they end with it, however it ends (tests).
    WithThisProcess,
    // Daemons of their own, found again through the pid files in the folder
    // (the demonstration site outlives the command that starts it).
    Detached,
};

struct TLoopbackServerOptions {
    QString Folder;        // everything the server uses lives here; created when missing
    QStringList Hosts;     // the host names served; each has its own document root
    int PreferredPort = 0; // the HTTPS port; 0 takes any free one, a taken one is replaced
    int ScriptWorkers = 2; // php-fpm's number of script workers
    int CertificateDays = 2;
    // Certificates of an earlier start in the folder, made for the same hosts
    // and valid for another day, are used again (the CA a client was given
    // stays the same).
    bool KeepCertificates = false;
    TServerLifetime Lifetime = TServerLifetime::WithThisProcess;
};

// nginx with TLS and php-fpm on loopback with private configurations: a
// private CA made with openssl, one server certificate naming every host,
// and one document root per host (root/HOST). Nothing of the system's own
// nginx or php-fpm is touched: the configurations, pid files, logs and
// temporary files all live in the folder. When the program runs as root the
// services' workers run as www-data, so the folder's parents must be open
// to it.
class TLoopbackServer {
public:
    explicit TLoopbackServer(TLoopbackServerOptions aOptions);
    // Stops services that live with this process; detached ones stay.
    ~TLoopbackServer();
    TLoopbackServer(const TLoopbackServer&) = delete;
    TLoopbackServer& operator=(const TLoopbackServer&) = delete;

    // Writes certificates and configurations and starts both services;
    // false with error() set when anything fails (then nothing runs).
    bool start();
    // Stops both services (detached ones through their pid files too).
    void stop();
    bool isRunning() const;
    const QString& error() const { return FError; }
    // Set by start() when the preferred port was taken and another was chosen.
    const QString& portNote() const { return FPortNote; }

    const TLoopbackServerOptions& options() const { return FOptions; }
    int httpsPort() const { return FHttpsPort; }
    QString caFile() const;
    QString documentRoot(const QString& aHost) const;
    // The web client's connect-to entries that lead every host here.
    QStringList connectTo() const;
    static QStringList connectTo(const QStringList& aHosts, int aPort);

    // Hands a file or folder to the account the services' workers run as.
    bool giveToServer(const QString& aPath) const;
    // Stops and starts php-fpm alone: nginx keeps answering (502 for
    // scripts), as a server whose PHP died would.
    void stopScriptEngine();
    bool startScriptEngine();
    // What the services logged, for failure messages.
    QString logs() const;

    // Detached services of a folder: whether both run (their pid files name
    // live processes that are this folder's nginx and php-fpm), and stopping
    // whatever is left of them, workers of a killed master included.
    static bool detachedRunning(const QString& aFolder);
    static void stopDetached(const QString& aFolder);

    // A port the kernel reports free on loopback right now, 0 when none;
    // whether something accepts connections on a loopback port.
    static int freePort();
    static bool portFree(int aPort);
    static bool portAccepts(int aPort);

    // The programs the services need, with the Debian package of each when
    // one is missing ("nginx (package nginx-light)"); empty when all exist.
    // aFolders: where to look instead of PATH and the sbin folders.
    static QStringList missingPrograms(const QStringList& aFolders = {});

private:
    bool makeCertificates();
    bool certificatesUsable() const;
    bool writeConfigurations();
    bool startWebServer();
    // Stops what a failed start left running; the error stays unset.
    void stopServices();
    bool startProcess(QProcess& aProcess, const QString& aProgram, const QStringList& aArguments);
    bool runDaemon(const QString& aProgram, const QStringList& aArguments, const QString& aPidFile,
                   int aPort);
    bool waitForPort(int aPort, const std::function<bool()>& aAlive);
    static void stopProcess(QProcess& aProcess);
    bool fail(const QString& aMessage);
    QString path(const QString& aName) const;
    bool detached() const { return FOptions.Lifetime == TServerLifetime::Detached; }

    TLoopbackServerOptions FOptions;
    std::unique_ptr<QProcess> FNginx;
    std::unique_ptr<QProcess> FFpm;
    int FHttpsPort = 0;
    int FFpmPort = 0;
    bool FAsRoot = false;
    bool FStarted = false;
    QString FError;
    QString FPortNote;
};

} // namespace qv
