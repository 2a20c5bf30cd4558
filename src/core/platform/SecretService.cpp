// The freedesktop Secret Service through libsecret, on the session bus of
// this process. The bus is only looked for where the session names one: the
// program never starts a bus of its own (no X11 autolaunch), and a bus that
// goes away ends no process.
#include "platform/SecretStore.h"

#include <QFile>

#include <libsecret/secret.h>

#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

constexpr int kCallTimeoutMs = 10000; // a keyring that hangs must not hang the program for long

const SecretSchema* keySchema()
{
    static const SecretSchema schema = {
        "org.quorvista.KeyStore",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

struct GErrorFree {
    void operator()(GError* p) const { g_error_free(p); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct HashFree {
    void operator()(GHashTable* p) const { g_hash_table_unref(p); }
};
using AttributesPtr = std::unique_ptr<GHashTable, HashFree>;

AttributesPtr attributesFor(const QByteArray& aName)
{
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    g_hash_table_insert(table, g_strdup("name"), g_strdup(aName.constData()));
    return AttributesPtr(table);
}

// The session bus this process belongs to, without starting one.
QString sessionBusAddress()
{
    const QString given = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!given.isEmpty())
        return given;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QByteArray socket = QFile::encodeName(runtime + QStringLiteral("/bus"));
    struct stat info {};
    if (::lstat(socket.constData(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid())
        return {};
    gchar* escaped = g_dbus_address_escape_value(socket.constData());
    const QString address = QStringLiteral("unix:path=") + QString::fromUtf8(escaped);
    g_free(escaped);
    return address;
}

class TSecretService final : public ISecretStore {
public:
    TSecretService() = default;
    ~TSecretService() override { reset(); }

    bool available() const override
    {
        const std::lock_guard<std::mutex> hold(FLock);
        return service() != nullptr;
    }

    TLookup lookup(const QString& aName, QByteArray& aSecret) const override
    {
        const std::lock_guard<std::mutex> hold(FLock);
        SecretService* secrets = service();
        if (!secrets)
            return TLookup::Failed;
        GError* error = nullptr;
        SecretValue* value = secret_service_lookup_sync(secrets, keySchema(),
                                                        attributesFor(aName.toUtf8()).get(), nullptr, &error);
        if (error) {
            ErrorPtr owned(error);
            forgetIfClosed();
            return TLookup::Failed;
        }
        if (!value)
            return TLookup::Missing;
        gsize size = 0;
        const gchar* bytes = secret_value_get(value, &size);
        aSecret = QByteArray(bytes, qsizetype(size));
        secret_value_unref(value);
        return TLookup::Found;
    }

    bool store(const QString& aName, const QString& aLabel, const QByteArray& aSecret) const override
    {
        const std::lock_guard<std::mutex> hold(FLock);
        SecretService* secrets = service();
        if (!secrets)
            return false;
        SecretValue* value = secret_value_new(aSecret.constData(), gssize(aSecret.size()), "text/plain");
        GError* error = nullptr;
        // The login keyring ("default"), never the session collection, which
        // is gone at the next login and would take the key with it.
        const gboolean stored = secret_service_store_sync(
            secrets, keySchema(), attributesFor(aName.toUtf8()).get(), SECRET_COLLECTION_DEFAULT,
            aLabel.toUtf8().constData(), value, nullptr, &error);
        secret_value_unref(value);
        if (error) {
            ErrorPtr owned(error);
            forgetIfClosed();
            return false;
        }
        return stored;
    }

    bool remove(const QString& aName) const override
    {
        const std::lock_guard<std::mutex> hold(FLock);
        SecretService* secrets = service();
        if (!secrets)
            return false;
        GError* error = nullptr;
        secret_service_clear_sync(secrets, keySchema(), attributesFor(aName.toUtf8()).get(), nullptr, &error);
        if (error) {
            ErrorPtr owned(error);
            forgetIfClosed();
            return false;
        }
        return true;
    }

private:
    // Connects on first use and again after the bus went away; null when no
    // Secret Service answers (a session without a keyring, no bus at all).
    SecretService* service() const
    {
        if (FService && !g_dbus_connection_is_closed(g_dbus_proxy_get_connection(G_DBUS_PROXY(FService))))
            return FService;
        reset();
        if (sessionBusAddress().isEmpty())
            return nullptr;
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            ErrorPtr owned(error);
            return nullptr;
        }
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        g_object_unref(bus);
        // A service proxy of our own (not the shared one), with a session
        // opened so that secrets travel encrypted between the keyring and us.
        FService = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION,
                                            nullptr, &error);
        if (!FService) {
            ErrorPtr owned(error);
            return nullptr;
        }
        g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(FService), kCallTimeoutMs);
        return FService;
    }

    // After a failed call: a keyring that went away is looked for again.
    void forgetIfClosed() const { reset(); }

    void reset() const
    {
        if (FService)
            g_object_unref(FService);
        FService = nullptr;
    }

    mutable std::mutex FLock;
    mutable SecretService* FService = nullptr;
};

class TNoSecretStore final : public ISecretStore {
public:
    bool available() const override { return false; }
    TLookup lookup(const QString&, QByteArray&) const override { return TLookup::Failed; }
    bool store(const QString&, const QString&, const QByteArray&) const override { return false; }
    bool remove(const QString&) const override { return false; }
};

} // namespace

TSecretStorePtr desktopSecretStore()
{
    static const TSecretStorePtr desktop = sessionSecretService();
    return desktop;
}

TSecretStorePtr sessionSecretService()
{
    return std::make_shared<TSecretService>();
}

TSecretStorePtr noSecretStore()
{
    static const TSecretStorePtr none = std::make_shared<TNoSecretStore>();
    return none;
}

} // namespace qv
