#include "TestServer.h"

#include "exchange/WebClient.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::test {

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr const char* kServerUser = "www-data";

// A port the kernel reports free right now.
int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

bool portAccepts(int aPort)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(aPort));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return ok;
}

bool writeFile(const QString& aPath, const QByteArray& aContent)
{
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(aContent) == aContent.size();
}

QString readFile(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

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

} // namespace

TTestServer::TTestServer() : FAsRoot(geteuid() == 0) {}

TTestServer::~TTestServer()
{
    stop();
}

QString TTestServer::path(const QString& aName) const
{
    return FDir ? QDir(FDir->path()).filePath(aName) : QString();
}

QString TTestServer::caFile() const { return path(QStringLiteral("ca.crt")); }
QString TTestServer::siteRoot() const { return path(QStringLiteral("www")); }
QString TTestServer::scriptFolder() const { return path(QStringLiteral("www/quorvista")); }

bool TTestServer::fail(const QString& aMessage)
{
    FError = aMessage + QStringLiteral("\n") + logs();
    stop();
    return false;
}

bool TTestServer::giveToServer(const QString& aPath) const
{
    if (!FAsRoot)
        return true;
    const passwd* user = getpwnam(kServerUser);
    return user && chown(QFile::encodeName(aPath).constData(), user->pw_uid, user->pw_gid) == 0;
}

bool TTestServer::start()
{
    stop();
    FError.clear();
    // Under /tmp itself: the server's account must be able to walk down to
    // the document root, which a per-test TMPDIR may not allow.
    FDir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/quorvista-server-XXXXXX"));
    if (!FDir->isValid())
        return fail(QStringLiteral("no temporary folder"));
    QFile::setPermissions(FDir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    FHttpsPort = freePort();
    FFpmPort = freePort();
    if (FHttpsPort == 0 || FFpmPort == 0 || FHttpsPort == FFpmPort)
        return fail(QStringLiteral("no free ports"));
    if (!makeCertificates() || !writeConfigurations())
        return false;

    if (!startScriptEngine())
        return fail(QStringLiteral("php-fpm did not start"));
    if (!startProcess(FNginx, QStringLiteral("nginx"), {QStringLiteral("-c"), path(QStringLiteral("nginx.conf")),
                                                         QStringLiteral("-p"), FDir->path(), QStringLiteral("-e"),
                                                         path(QStringLiteral("logs/nginx-error.log"))})
        || !waitForPort(FHttpsPort, FNginx))
        return fail(QStringLiteral("nginx did not start"));

    TWebClientOptions options;
    options.ConnectTo = {QStringLiteral("%1:443:127.0.0.1:%2").arg(QLatin1String(kHost)).arg(FHttpsPort)};
    options.CaFile = caFile();
    setWebClientOptions(options);
    return true;
}

void TTestServer::stopProcess(QProcess& aProcess)
{
    if (aProcess.state() == QProcess::NotRunning)
        return;
    aProcess.terminate();
    if (!aProcess.waitForFinished(5000)) {
        aProcess.kill();
        aProcess.waitForFinished(2000);
    }
}

void TTestServer::stop()
{
    stopProcess(FNginx);
    stopProcess(FFpm);
    setWebClientOptions(std::nullopt);
    FDir.reset();
}

void TTestServer::stopScriptEngine()
{
    stopProcess(FFpm);
}

bool TTestServer::startScriptEngine()
{
    return startProcess(FFpm, QStringLiteral("php-fpm8.2"),
                        {QStringLiteral("-y"), path(QStringLiteral("fpm.conf")), QStringLiteral("-F"),
                         QStringLiteral("-n")})
        && waitForPort(FFpmPort, FFpm);
}

bool TTestServer::isRunning() const
{
    return FNginx.state() == QProcess::Running && FFpm.state() == QProcess::Running;
}

bool TTestServer::startProcess(QProcess& aProcess, const QString& aProgram, const QStringList& aArguments)
{
    aProcess.setProcessChannelMode(QProcess::MergedChannels);
    aProcess.setStandardOutputFile(path(QStringLiteral("logs/%1.out").arg(aProgram)));
    // The services end with the test process, however it ends.
    aProcess.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    aProcess.start(aProgram, aArguments);
    return aProcess.waitForStarted(kStartTimeoutMs);
}

bool TTestServer::waitForPort(int aPort, QProcess& aProcess)
{
    for (int waited = 0; waited < kStartTimeoutMs; waited += 50) {
        if (portAccepts(aPort))
            return true;
        if (aProcess.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
    return false;
}

bool TTestServer::makeCertificates()
{
    const QString folder = FDir->path();
    const QString openssl = QStringLiteral("openssl");
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QString output;
    if (!runTool(openssl,
                 QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                     + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                   QStringLiteral("ca.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=Quorvista Test CA"),
                                   QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                   QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                 folder, output))
        return fail(QStringLiteral("openssl (CA): ") + output);
    if (!runTool(openssl,
                 QStringList{QStringLiteral("req")} + ecKey
                     + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                   QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                   QStringLiteral("/CN=%1").arg(QLatin1String(kHost))},
                 folder, output))
        return fail(QStringLiteral("openssl (request): ") + output);
    if (!writeFile(path(QStringLiteral("server.ext")),
                   QByteArrayLiteral("subjectAltName=DNS:") + kHost
                       + "\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n"))
        return fail(QStringLiteral("cannot write server.ext"));
    if (!runTool(openssl,
                 {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                  QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                  QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.crt"),
                  QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                 folder, output))
        return fail(QStringLiteral("openssl (sign): ") + output);
    return true;
}

bool TTestServer::writeConfigurations()
{
    QDir folder(FDir->path());
    for (const char* sub : {"logs", "temp", "www", "www/quorvista"})
        folder.mkpath(QString::fromLatin1(sub));
    // nginx's workers and the script run as the server's account.
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    for (const char* sub : {"logs", "temp", "www", "www/quorvista"}) {
        QFile::setPermissions(path(QString::fromLatin1(sub)), open);
        if (!giveToServer(path(QString::fromLatin1(sub))))
            return fail(QStringLiteral("cannot hand %1 to %2").arg(QLatin1String(sub), QLatin1String(kServerUser)));
    }
    if (!writeFile(path(QStringLiteral("www/index.html")), "<!doctype html><title>quorvista.test</title>"))
        return fail(QStringLiteral("cannot write index.html"));

    const QByteArray userLine = FAsRoot ? QByteArray("user = ") + kServerUser + "\ngroup = " + kServerUser + "\n"
                                        : QByteArray();
    const QByteArray fpm = QByteArray("[global]\n")
        + "pid = " + path(QStringLiteral("fpm.pid")).toUtf8() + "\n"
        + "error_log = " + path(QStringLiteral("logs/fpm.log")).toUtf8() + "\n"
        + "daemonize = no\n"
        + "[quorvista]\n" + userLine
        + "listen = 127.0.0.1:" + QByteArray::number(FFpmPort) + "\n"
        + "pm = static\npm.max_children = " + QByteArray::number(FWorkers) + "\ncatch_workers_output = yes\n"
        + "php_admin_value[error_log] = " + path(QStringLiteral("logs/php.log")).toUtf8() + "\n"
        + "php_admin_flag[log_errors] = on\nphp_admin_flag[display_errors] = off\n"
        + "php_admin_value[upload_max_filesize] = 32M\nphp_admin_value[post_max_size] = 64M\n"
        + "php_admin_value[max_file_uploads] = 20\n";
    if (!writeFile(path(QStringLiteral("fpm.conf")), fpm))
        return fail(QStringLiteral("cannot write fpm.conf"));

    const QByteArray root = FDir->path().toUtf8();
    const QByteArray nginx = QByteArray(FAsRoot ? "user www-data;\n" : "")
        + "worker_processes 1;\ndaemon off;\n"
        + "pid " + root + "/nginx.pid;\n"
        + "error_log " + root + "/logs/nginx-error.log;\n"
        + "events { worker_connections 64; }\n"
        + "http {\n"
        + "  include /etc/nginx/mime.types;\n  default_type application/octet-stream;\n"
        + "  access_log " + root + "/logs/access.log;\n"
        + "  client_body_temp_path " + root + "/temp/body;\n"
        + "  fastcgi_temp_path " + root + "/temp/fastcgi;\n"
        + "  proxy_temp_path " + root + "/temp/proxy;\n"
        + "  uwsgi_temp_path " + root + "/temp/uwsgi;\n"
        + "  scgi_temp_path " + root + "/temp/scgi;\n"
        + "  client_max_body_size 64m;\n"
        + "  server {\n"
        + "    listen 127.0.0.1:" + QByteArray::number(FHttpsPort) + " ssl;\n"
        + "    server_name " + kHost + ";\n"
        + "    ssl_certificate " + root + "/server.crt;\n"
        + "    ssl_certificate_key " + root + "/server.key;\n"
        + "    ssl_protocols TLSv1.2 TLSv1.3;\n"
        + "    root " + root + "/www;\n"
        + "    index index.html index.php;\n"
        + "    location ~ \\.php$ {\n"
        + "      try_files $uri =404;\n"
        + "      include /etc/nginx/fastcgi_params;\n"
        + "      fastcgi_param SCRIPT_FILENAME $document_root$fastcgi_script_name;\n"
        + "      fastcgi_pass 127.0.0.1:" + QByteArray::number(FFpmPort) + ";\n"
        + "    }\n"
        + "  }\n"
        + "}\n";
    if (!writeFile(path(QStringLiteral("nginx.conf")), nginx))
        return fail(QStringLiteral("cannot write nginx.conf"));
    return true;
}

bool TTestServer::deploy(const QString& aScriptText)
{
    if (!clearStoredFiles())
        return false;
    const QString script = QDir(scriptFolder()).filePath(QStringLiteral("index.php"));
    return writeFile(script, aScriptText.toUtf8()) && giveToServer(script);
}

bool TTestServer::clearStoredFiles()
{
    QDir folder(scriptFolder());
    if (!folder.exists())
        return false;
    setScriptFolderWritable(true);
    bool ok = true;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)) {
        if (entry.fileName() == QLatin1String("index.php"))
            continue;
        ok = (entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath())) && ok;
    }
    return ok;
}

QStringList TTestServer::storedFiles() const
{
    QStringList names = QDir(scriptFolder()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QStringLiteral("index.php"));
    // The folder's own order ignores case; callers compare against sorted lists.
    names.sort();
    return names;
}

bool TTestServer::setRobots(const QByteArray& aContent)
{
    return writeFile(QDir(siteRoot()).filePath(QStringLiteral("robots.txt")), aContent);
}

bool TTestServer::removeRobots()
{
    const QString robots = QDir(siteRoot()).filePath(QStringLiteral("robots.txt"));
    return !QFile::exists(robots) || QFile::remove(robots);
}

bool TTestServer::setScriptFolderWritable(bool aWritable)
{
    QFile::Permissions permissions = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    if (aWritable)
        permissions |= QFile::WriteOwner;
    return QFile::setPermissions(scriptFolder(), permissions);
}

QString TTestServer::logs() const
{
    if (!FDir)
        return {};
    QString text;
    for (const char* name : {"logs/nginx-error.log", "logs/fpm.log", "logs/php.log", "logs/nginx.out",
                             "logs/php-fpm8.2.out"}) {
        const QString content = readFile(path(QString::fromLatin1(name)));
        if (!content.isEmpty())
            text += QStringLiteral("--- %1\n%2\n").arg(QLatin1String(name), content.right(4000));
    }
    return text;
}

} // namespace qv::test
