#pragma once

#include "platform/AccountIdentity.h"
#include "platform/SecretStore.h"

#include <QByteArrayView>
#include <QString>

namespace qv {

// Where the secret that opens the private key is kept.
enum class TKeyProtection {
    SecretService, // in the desktop's keyring, opened by the user's login
    FileOnly,      // no Secret Service: derived from this machine and account
    Unavailable,   // the key is in a keyring that does not answer now
};

// The machine-bound key store that protects the lock code: one RSA-1024 key
// pair named "Quorvista" kept in a private folder outside the data folder.
// The private key is encrypted under a random secret that the desktop's
// Secret Service keeps for this folder, so a copy of the key file opens
// nothing without the user's keyring. Only where no Secret Service exists is
// the key encrypted under a passphrase derived from this machine's identifier
// and this account: a copied key file is then useless on another machine, but
// anyone with a copy of the home folder and the machine identifier opens it.
// Every failure gives false or the empty text; nothing is thrown.
class TKeyStore {
public:
    // aFolder: where the key lives (mode 0700); aAccount: whose key it is;
    // aSecrets: the desktop's secret store.
    TKeyStore(QString aFolder, TAccountIdentity aAccount, TSecretStorePtr aSecrets = desktopSecretStore());

    // The store of the running account: $XDG_DATA_HOME/quorvista-keys.
    static TKeyStore forCurrentAccount();
    static QString defaultFolder();

    // "Service running": the private folder exists (or can be made) and is
    // ours, and a key kept under the Secret Service finds it answering.
    bool serviceRunning() const;
    // "Provider opens": the crypto provider is available, an existing key
    // file is readable and the keyring gave its secret.
    bool openProvider() const;
    // Makes sure a key exists, a fresh one with aReplace. A key still under
    // the derived passphrase moves under the Secret Service once one answers.
    // Returns the result of the service and provider checks.
    bool prepareKey(bool aReplace) const;
    // The UTF-8 text encrypted with PKCS #1 v1.5 padding, as 256 upper-case
    // hexadecimal characters; empty when no key can be opened.
    QString encrypt(const QString& aText) const;
    // The inverse of encrypt; empty on any failure.
    QString decrypt(const QString& aHex) const;
    // Deletes the key file and its secret in the keyring.
    bool deleteKey() const;

    // Where the secret of the key is (or a new key's would be) kept.
    TKeyProtection protection() const;
    // A 32-byte key for aPurpose derived from the private key; empty when
    // the key cannot be opened. What the settings file binds its check value
    // to, so that checking a guessed lock code needs the key as well.
    QByteArray derivedKey(QByteArrayView aPurpose) const;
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
    // The private folder exists (or can be made) and is ours.
    bool folderUsable() const;
    // The passphrase of a key file kept without a Secret Service.
    QByteArray filePassphrase() const;
    // The keyring's secret of this folder, made with aCreate when there is
    // none yet; empty when the keyring does not give one.
    QByteArray keyringSecret(bool aCreate) const;
    // The passphrase that opens the key file aPem as it was written: the
    // keyring's secret for a file marked so, else the derived passphrase.
    QByteArray passphraseFor(const QByteArray& aPem) const;

    QString FFolder;
    TAccountIdentity FAccount;
    TSecretStorePtr FSecrets;
};

// Messages shown when the key store cannot be used (localized markup).
QString keyStoreDisabledMessage();
QString keyStoreRestartMessage();
// The key file was damaged: %1 where it was kept aside.
QString keyFileDamagedMessage(const QString& aKeptAside);
// The key file cannot be read: names it, says what to do.
QString keyFileUnreadableMessage(const QString& aKeyFile);

} // namespace qv
