#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace qv {

// A store of small secrets that the desktop protects with the user's login
// (the freedesktop Secret Service: GNOME Keyring, KWallet). The key store
// keeps the secret that opens its private key here, so a copy of the home
// folder alone opens nothing. Every call is synchronous and never throws.
class ISecretStore {
public:
    enum class TLookup {
        Found,   // the secret is there and was read
        Missing, // the store answered: no such secret
        Failed,  // the store is there but did not answer (locked, refused, gone)
    };

    virtual ~ISecretStore() = default;

    // A Secret Service answers on the session bus.
    virtual bool available() const = 0;
    // The secret saved under aName; aSecret is set only on Found.
    virtual TLookup lookup(const QString& aName, QByteArray& aSecret) const = 0;
    // Saves aSecret under aName (replacing one of the same name), shown as aLabel.
    virtual bool store(const QString& aName, const QString& aLabel, const QByteArray& aSecret) const = 0;
    // Removes the secret saved under aName; true when none is left.
    virtual bool remove(const QString& aName) const = 0;
};

using TSecretStorePtr = std::shared_ptr<const ISecretStore>;

// The desktop's Secret Service on the session bus of this process
// (DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus); one for the process.
TSecretStorePtr desktopSecretStore();
// A connection of its own to the same Secret Service, which looks again for
// whoever holds the service now (a test's second keyring).
TSecretStorePtr sessionSecretService();
// A desktop without a Secret Service.
TSecretStorePtr noSecretStore();

} // namespace qv
