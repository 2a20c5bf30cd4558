// The loopback site that the demonstration runs on, against a hostile local
// account: nothing is written through links planted in its folder, only its
// own processes are ever stopped, and idle connections do not lock others
// out.
#include "exchange/WebClient.h"
#include "tooling/LoopbackServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace qv;

const QString kHost = QStringLiteral("quorvista.test");

QByteArray readAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& aPath, const QByteArray& aBytes)
{
    QDir().mkpath(QFileInfo(aPath).path());
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(aBytes) == aBytes.size();
}

TEST(LoopbackHardening, StoppingAFolderLeavesAProcessThatOnlyNamesIt)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // Not nginx, yet its command line names the folder's configuration and
    // its number stands in the pid file.
    QProcess other;
    other.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("sleep 300"), folder + QStringLiteral("/nginx.conf")});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(writeAll(folder + QStringLiteral("/nginx.pid"), QByteArray::number(other.processId())));
    ASSERT_TRUE(writeAll(folder + QStringLiteral("/fpm.pid"), QByteArray::number(other.processId())));
    EXPECT_FALSE(TLoopbackServer::detachedRunning(folder));
    TLoopbackServer::stopDetached(folder);
    EXPECT_FALSE(other.waitForFinished(500));
    EXPECT_EQ(other.state(), QProcess::Running);
    other.kill();
    other.waitForFinished();
}

TEST(LoopbackHardening, PlantedLinksAreNotWrittenThroughAndIdleConnectionsLockNoOneOut)
{
    // Under /tmp itself and open to walk through: the server's account
    // must reach the document root.
    QTemporaryDir dir(QStringLiteral("/tmp/quorvista-hardening-XXXXXX"));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::ExeOther);
    const QString folder = dir.path() + QStringLiteral("/site");
    const QString victims = dir.path() + QStringLiteral("/victims");
    // Links where the masters' logs and outputs go, and where a
    // configuration is written.
    for (const char* name : {"nginx-error.log", "fpm.log", "nginx.out", "php-fpm8.2.out", "nginx.conf"})
        ASSERT_TRUE(writeAll(victims + QLatin1Char('/') + QLatin1String(name), "keep"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(victims, folder + QStringLiteral("/logs")));
    ASSERT_TRUE(QFile::link(victims + QStringLiteral("/nginx.conf"), folder + QStringLiteral("/nginx.conf")));
    // And one where nginx's master makes a temporary folder and hands it to
    // the server's account.
    ASSERT_TRUE(writeAll(victims + QStringLiteral("/owned"), "keep"));
    const uint owner = QFileInfo(victims + QStringLiteral("/owned")).ownerId();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/temp")));
    ASSERT_TRUE(QFile::link(victims + QStringLiteral("/owned"), folder + QStringLiteral("/temp/body")));

    TLoopbackServerOptions options;
    options.Folder = folder;
    options.Hosts = {kHost};
    TLoopbackServer server(options);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    for (const char* name : {"nginx-error.log", "fpm.log", "nginx.out", "php-fpm8.2.out", "nginx.conf"})
        EXPECT_EQ(readAll(victims + QLatin1Char('/') + QLatin1String(name)), "keep") << name;
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/logs")).isSymLink());
    EXPECT_EQ(QFileInfo(victims + QStringLiteral("/owned")).ownerId(), owner);
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/temp/body")).isSymLink());
    // Where root starts the services, what their masters write in stays root's.
    for (const char* own : {"", "/logs", "/temp"})
        EXPECT_EQ(QFileInfo(folder + QLatin1String(own)).ownerId(), ::geteuid()) << own;

    // 80 connections that say nothing, then a request of someone else's.
    std::vector<int> idle;
    for (int i = 0; i < 80; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(server.httpsPort()));
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        idle.push_back(fd);
    }
    setWebClientOptions(TWebClientOptions{server.connectTo(), server.caFile()});
    THttpRequest request;
    request.Url = QStringLiteral("https://") + kHost + QStringLiteral("/");
    const THttpReply reply = sendRequest(request);
    setWebClientOptions(std::nullopt);
    EXPECT_TRUE(reply.Ok) << reply.Error.toStdString();
    EXPECT_EQ(reply.Status, 200) << server.logs().toStdString();
    for (const int fd : idle)
        ::close(fd);
}

} // namespace
