#pragma once

#include "platform/AccountIdentity.h"

#include <QString>

namespace qv {

// The machine-bound key store that protects the lock code: one RSA-1024 key
// pair named "Quorvista" kept in a private folder outside the data folder.
// The private key is encrypted under a key derived from this machine's
// identifier and this account, so a copied key file is useless on another
// machine or under another account. Every failure gives false or the empty
// text; nothing is thrown.
class TKeyStore {
public:
    // aFolder: where the key lives (mode 0700); aAccount: whose key it is.
    TKeyStore(QString aFolder, TAccountIdentity aAccount);

    // The store of the running account: $XDG_DATA_HOME/quorvista-keys.
    static TKeyStore forCurrentAccount();
    static QString defaultFolder();

    // "Service running": the private folder exists (or can be made) and is ours.
    bool serviceRunning() const;
    // "Provider opens": the crypto provider is available and an existing key
    // file is readable.
    bool openProvider() const;
    // Makes sure a key exists, a fresh one with aReplace. Returns the result of
    // the service and provider checks.
    bool prepareKey(bool aReplace) const;
    // The UTF-8 text encrypted with PKCS #1 v1.5 padding, as 256 upper-case
    // hexadecimal characters; empty when no key can be opened.
    QString encrypt(const QString& aText) const;
    // The inverse of encrypt; empty on any failure.
    QString decrypt(const QString& aHex) const;
    bool deleteKey() const;

    // The key file as a start finds it, told apart so that nothing is
    // replaced without a word: a file that is there but holds no key this
    // account can load is damaged; one that cannot be read at all (a
    // folder, a FIFO, a device, no permission) is unreadable and is left
    // alone for the user to mend.
    enum class KeyFileState { Absent, Loads, Damaged, Unreadable };
    KeyFileState keyFileState() const;
    // Renames a damaged key file to "Quorvista.pem.damaged-<n>" beside it,
    // so that a new key can be made without losing it; the new path, or
    // empty when it could not be moved.
    QString keepDamagedKeyAside() const;

    QString keyFile() const;

private:
    QByteArray passphrase() const;

    QString FFolder;
    TAccountIdentity FAccount;
};

// Messages shown when the key store cannot be used (localized markup).
QString keyStoreDisabledMessage();
QString keyStoreRestartMessage();
// The key file was damaged: %1 where it was kept aside.
QString keyFileDamagedMessage(const QString& aKeptAside);
// The key file cannot be read: names it, says what to do.
QString keyFileUnreadableMessage(const QString& aKeyFile);

} // namespace qv
