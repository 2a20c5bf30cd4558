#pragma once

#include <QLockFile>
#include <QObject>

#include <memory>

class QLocalServer;

namespace qv {

class TProfileLock;

// One running instance per user: a lock file held for the life of the
// instance, and a local server through which a later start asks the running
// one to come to the front ("raise") or to close ("close"). The running
// instance also holds its profile's lock, so quorvista-cli never writes the
// database it has open; a start while a command works on the profile waits
// until the command is done.
class TInstanceGuard : public QObject {
    Q_OBJECT
public:
    // aName tells instances apart (tests); the lock and the socket live in
    // the account's private runtime folder, so accounts never meet.
    explicit TInstanceGuard(const QString& aName = defaultName());
    ~TInstanceGuard() override;

    // Becomes the running instance; false when another one runs or there
    // is no private runtime folder to hold the lock (see usable()).
    bool acquire();
    // The account's private runtime folder can be had.
    bool usable() const;
    // Ends being the running instance (before a restart).
    void release();
    bool held() const { return FHeld; }

    // Sends a command to the running instance; false when none answers.
    bool send(const QByteArray& aCommand, int aTimeout = 1000) const;
    // True while an instance answers on the server name.
    bool otherRunning() const;

    static QString defaultName();

Q_SIGNALS:
    void raiseRequested();
    void closeRequested();

private:
    void readCommand();
    QString serverName() const;

    QString FName;
    std::unique_ptr<QLockFile> FLock;
    std::unique_ptr<TProfileLock> FProfile;
    QLocalServer* FServer = nullptr;
    bool FHeld = false;
};

} // namespace qv
