#include "shell/TInstanceGuard.h"

#include "files/DataFolder.h"
#include "files/ProfileLock.h"
#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdio>

#include <unistd.h>

namespace qv {

TInstanceGuard::TInstanceGuard(const QString& aName) : FName(aName) {}

TInstanceGuard::~TInstanceGuard()
{
    release();
}

QString TInstanceGuard::defaultName()
{
    return QStringLiteral("instance");
}

QString TInstanceGuard::serverName() const
{
    // A socket path in the account's private runtime folder: no other
    // account can take the name first or send it commands.
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + FName + QStringLiteral(".socket");
}

bool TInstanceGuard::usable() const
{
    return !runtimeFolder().isEmpty();
}

bool TInstanceGuard::acquire()
{
    if (FHeld)
        return true;
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return false;
    FLock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + FName + QStringLiteral(".lock"));
    FLock->setStaleLockTime(0); // only a dead owner makes the lock stale
    if (!FLock->tryLock(0)) {
        FLock.reset();
        return false;
    }
    // A command of quorvista-cli that works on the profile ends on its own;
    // the program opens the profile after it, and so sees what it wrote.
    FProfile = std::make_unique<TProfileLock>(dataFolder());
    if (!FProfile->acquire(0)) {
        std::fprintf(stderr, "Quorvista: waiting for quorvista-cli to finish with the profile\n");
        FProfile->acquire(-1);
    }
    // The lock is ours, so a socket left by a crashed instance can go.
    QLocalServer::removeServer(serverName());
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(serverName())) {
        delete FServer;
        FServer = nullptr;
    } else {
        connect(FServer, &QLocalServer::newConnection, this, &TInstanceGuard::readCommand);
    }
    FHeld = true;
    return true;
}

void TInstanceGuard::release()
{
    if (FServer) {
        FServer->close();
        delete FServer;
        FServer = nullptr;
    }
    FProfile.reset();
    if (FLock) {
        FLock->unlock();
        FLock.reset();
    }
    FHeld = false;
}

void TInstanceGuard::readCommand()
{
    while (QLocalSocket* socket = FServer ? FServer->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
            while (socket->canReadLine()) {
                const QByteArray command = socket->readLine().trimmed();
                if (command == "raise")
                    Q_EMIT raiseRequested();
                else if (command == "close")
                    Q_EMIT closeRequested();
            }
        });
    }
}

bool TInstanceGuard::send(const QByteArray& aCommand, int aTimeout) const
{
    if (serverName().isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(aTimeout))
        return false;
    socket.write(aCommand + '\n');
    const bool written = socket.waitForBytesWritten(aTimeout);
    socket.disconnectFromServer();
    return written;
}

bool TInstanceGuard::otherRunning() const
{
    if (serverName().isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName());
    return socket.waitForConnected(200);
}

} // namespace qv
