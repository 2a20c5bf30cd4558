#pragma once

#include "tooling/LoopbackServer.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace qv::test {

// A private web server for exchange tests: the loopback server (nginx with
// TLS and php-fpm, free ports, private configurations, a test CA made with
// openssl) for the one host quorvista.test, in a temporary folder. The
// website https://quorvista.test reaches it through the web client's
// connect-to and CA-file options, which start() sets and stop()
// clears. Everything is torn down by stop() or the destructor, and the
// children die with the test process.
class TTestServer {
public:
    static constexpr const char* kWebsite = "https://quorvista.test";
    static constexpr const char* kHost = "quorvista.test";

    TTestServer();
    ~TTestServer();
    TTestServer(const TTestServer&) = delete;
    TTestServer& operator=(const TTestServer&) = delete;

    // php-fpm's number of script workers (2 unless set before start()).
    void setScriptWorkers(int aWorkers) { FWorkers = aWorkers; }
    // Starts both services; false with error() set when anything fails.
    bool start();
    void stop();
    bool isRunning() const;
    const QString& error() const { return FError; }

    int httpsPort() const;
    QString caFile() const;
    QString siteRoot() const;     // the website's document root
    QString scriptFolder() const; // siteRoot()/quorvista

    // Puts a generated script in place as quorvista/index.php, removing every
    // file an earlier script stored there.
    bool deploy(const QString& aScriptText);
    // Removes the stored files and backups but keeps index.php.
    bool clearStoredFiles();
    // Files the script stored in its folder (without index.php), by name.
    QStringList storedFiles() const; // sorted
    // Writes or removes robots.txt in the document root.
    bool setRobots(const QByteArray& aContent);
    bool removeRobots();
    // Makes the script folder writable for the script or not.
    bool setScriptFolderWritable(bool aWritable);
    // Stops and starts php-fpm alone: nginx keeps answering (502 for the
    // script), as a server whose PHP died would.
    void stopScriptEngine();
    bool startScriptEngine();
    // What the services logged, for failure messages.
    QString logs() const;

private:
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TLoopbackServer> FServer;
    int FWorkers = 2;
    QString FError;
};

// Identifiers and secrets the exchange tests share.
inline constexpr const char* kTestIdentifier = "1234567890-2345678901-3456789012-1002";
inline constexpr const char* kTestOperatorSid = "S-1-5-21-1234567890-2345678901-3456789012-1002";

} // namespace qv::test
