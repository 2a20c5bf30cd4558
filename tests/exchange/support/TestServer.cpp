/*
 * Runs a loopback web server in a temporary folder and points the web client at it, so that
 * exchange code under test reaches the site by its normal address. start() builds the folder,
 * server and client options, and stop() undoes all three. In between, the other methods change the
 * files the server works on. The client options live outside the object, so use one started server
 * at a time: stopping either would clear them for both.
 */
#include "TestServer.h"

#include "exchange/WebClient.h"

#include <QDir>
#include <QFile>

namespace qv::test {

namespace {

// Replaces any earlier content; a short write counts as a failure.
bool writeFile(const QString& aPath, const QByteArray& aContent)
{
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(aContent) == aContent.size();
}

} // namespace

TTestServer::TTestServer() = default;

TTestServer::~TTestServer()
{
    stop();
}

int TTestServer::httpsPort() const
{
    return FServer ? FServer->httpsPort() : 0;
}
QString TTestServer::caFile() const
{
    return FServer ? FServer->caFile() : QString();
}
QString TTestServer::siteRoot() const
{
    return FServer ? FServer->documentRoot(QString::fromLatin1(kHost)) : QString();
}
// Works as soon as FServer exists, even before it runs, which start() relies on to name the folder
// it prepares.
QString TTestServer::scriptFolder() const
{
    return FServer ? QDir(siteRoot()).filePath(QStringLiteral("quorvista")) : QString();
}

bool TTestServer::start()
{
    // A second start() begins with a new folder and none of the earlier files.
    stop();
    FError.clear();
    // Under /tmp itself: the server's account must be able to walk down to
    // the document root, which a per-test TMPDIR may not allow.
    FDir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/quorvista-server-XXXXXX"));
    if (!FDir->isValid()) {
        FError = QStringLiteral("no temporary folder");
        return false;
    }
    TLoopbackServerOptions options;
    options.Folder = FDir->path();
    options.Hosts = {QString::fromLatin1(kHost)};
    // The worker count is read here, so a later setScriptWorkers() waits for the next start().
    options.ScriptWorkers = FWorkers;
    FServer = std::make_unique<TLoopbackServer>(options);
    const QString script = scriptFolder();
    // The order matters: the server is started, then the folder is made, opened for reading by
    // everyone (0755) and handed to the server's account. The first failure skips the rest.
    if (!FServer->start() || !QDir().mkpath(script)
        || !QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                              | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                              | QFile::ExeOther)
        || !FServer->giveToServer(script)) {
        // The message is copied before stop() destroys the server that holds it; stop() leaves
        // FError alone.
        FError =
            FServer->error().isEmpty() ? QStringLiteral("cannot prepare %1").arg(script) : FServer->error();
        stop();
        return false;
    }
    // Set only once everything has worked, so a failed start leaves the client without these
    // options.
    TWebClientOptions client;
    client.ConnectTo = FServer->connectTo();
    client.CaFile = caFile();
    setWebClientOptions(client);
    return true;
}

// May be called at any time, also twice. The services stop before FDir goes, because destroying it
// deletes the folder they work in.
void TTestServer::stop()
{
    if (FServer)
        FServer->stop();
    setWebClientOptions(std::nullopt);
    FServer.reset();
    FDir.reset();
}

void TTestServer::stopScriptEngine()
{
    if (FServer)
        FServer->stopScriptEngine();
}

bool TTestServer::startScriptEngine()
{
    return FServer && FServer->startScriptEngine();
}

bool TTestServer::isRunning() const
{
    return FServer && FServer->isRunning();
}

bool TTestServer::deploy(const QString& aScriptText)
{
    // Also covers the case of no server, which is why FServer can be used below without a test,
    // and makes the folder writable again.
    if (!clearStoredFiles())
        return false;
    const QString script = QDir(scriptFolder()).filePath(QStringLiteral("index.php"));
    return writeFile(script, aScriptText.toUtf8()) && FServer->giveToServer(script);
}

bool TTestServer::clearStoredFiles()
{
    if (!FServer)
        return false;
    QDir folder(scriptFolder());
    if (!folder.exists())
        return false;
    // Deleting an entry needs write permission on its folder, which a test may have taken away.
    // The folder stays writable afterwards.
    setScriptFolderWritable(true);
    bool ok = true;
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)) {
        if (entry.fileName() == QLatin1String("index.php"))
            continue;
        // The removal stands before "&& ok" so that it is still tried after an earlier one has
        // failed.
        ok = (entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath()))
             && ok;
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
    // A file that is already absent counts as removed.
    return !QFile::exists(robots) || QFile::remove(robots);
}

bool TTestServer::setScriptFolderWritable(bool aWritable)
{
    // Only the owner's write bit changes: 0755 when writable, 0555 when not.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                     | QFile::ReadOther | QFile::ExeOther;
    if (aWritable)
        permissions |= QFile::WriteOwner;
    return QFile::setPermissions(scriptFolder(), permissions);
}

QString TTestServer::logs() const
{
    // The logs go with the server, so read them before stop().
    return FServer ? FServer->logs() : QString();
}

} // namespace qv::test
