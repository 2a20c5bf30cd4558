#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::test {

// A desktop keyring of the test's own: a session bus (dbus-daemon with a
// private configuration, listening in a temporary folder, no service
// activation) that becomes this process's session bus, and on it a
// gnome-keyring-daemon whose login keyring lives in a folder of its own and
// is unlocked with a password of the test. Another keyring started on the
// same bus is another machine's: it knows none of the first one's secrets.
class PrivateKeyring {
public:
    // The bus of this process, started on first use and kept until the
    // process ends (GLib keeps its session connection that long); null with
    // a reason in aError when dbus-daemon is missing or does not come up.
    static PrivateKeyring* session(QString& aError);

    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    // Starts a keyring with its data under the bus folder's aName, after
    // stopping the one that runs. False with a reason in error(). Without
    // aLoggedIn the keyring has no login collection and, with no prompter on
    // this bus, cannot make one: it answers but keeps no new secret.
    bool startKeyring(const QString& aName, bool aLoggedIn = true);
    // The keyring goes away; the bus stays (a session without a keyring).
    void stopKeyring();

    QString address() const { return FAddress; }
    QString error() const { return FError; }

    // Runs secret-tool (the libsecret command-line peer) on this bus with
    // aArguments and aInput on its standard input; its output, or nothing
    // when it fails.
    std::optional<QByteArray> secretTool(const QStringList& aArguments, const QByteArray& aInput = {}) const;

private:
    explicit PrivateKeyring(const QString& aRoot);
    bool startBus();
    QProcessEnvironment environment() const;
    bool secretsOwned() const;

    QString FRoot;
    QString FHome;
    QString FAddress;
    QString FError;
    QProcess FBus;
    QProcess FKeyring;
};

} // namespace qv::test
