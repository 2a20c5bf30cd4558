// The key store against a real Secret Service: a gnome-keyring-daemon on a
// private session bus, checked with secret-tool as a second client.
#include "PrivateKeyring.h"
#include "TempDataFolder.h"
#include "security/KeyStore.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QByteArray fileBytes(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class KeyringKeyStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        FKeyring = qv::test::PrivateKeyring::session(error);
        ASSERT_NE(FKeyring, nullptr) << error.toStdString();
        // A fresh keyring for each test: no secret of another test is there.
        static int count = 0;
        ASSERT_TRUE(FKeyring->startKeyring(QStringLiteral("desktop-%1").arg(++count)))
            << FKeyring->error().toStdString();
        FSecrets = sessionSecretService();
    }
    void TearDown() override
    {
        if (FKeyring)
            FKeyring->stopKeyring();
    }

    TKeyStore store(TSecretStorePtr aSecrets) const
    {
        return TKeyStore(folder(), FAccount, std::move(aSecrets));
    }
    TKeyStore store() const { return store(FSecrets); }
    QString folder() const { return FData.root() + QStringLiteral("/keys"); }
    // The secret as another client of the keyring sees it.
    std::optional<QByteArray> peerLookup() const
    {
        return FKeyring->secretTool({QStringLiteral("lookup"), QStringLiteral("name"), folder()});
    }

    qv::test::TempDataFolder FData;
    TAccountIdentity FAccount{QStringLiteral("0123456789abcdef0123456789abcdef"), 1000};
    qv::test::PrivateKeyring* FKeyring = nullptr;
    TSecretStorePtr FSecrets;
};

} // namespace

TEST_F(KeyringKeyStoreTest, TheKeysSecretLivesInTheKeyring)
{
    const TKeyStore keys = store();
    EXPECT_TRUE(FSecrets->available());
    EXPECT_EQ(keys.protection(), TKeyProtection::SecretService);
    ASSERT_TRUE(keys.prepareKey(false));
    EXPECT_EQ(keys.protection(), TKeyProtection::SecretService);

    const std::optional<QByteArray> secret = peerLookup();
    ASSERT_TRUE(secret.has_value());
    EXPECT_EQ(QByteArray::fromBase64(*secret).size(), 32);
    const QByteArray pem = fileBytes(keys.keyFile());
    EXPECT_TRUE(pem.startsWith("Quorvista-Key-Protection: secret-service\n"));
    EXPECT_TRUE(pem.contains("-----BEGIN ENCRYPTED PRIVATE KEY-----"));
    EXPECT_FALSE(pem.contains(*secret));

    const QString stored = keys.encrypt(QStringLiteral("2580"));
    EXPECT_EQ(stored.size(), 256);
    EXPECT_EQ(keys.decrypt(stored), QStringLiteral("2580"));
    // The same folder and account without the keyring: the passphrase that
    // this machine and account give does not open the key.
    const TKeyStore withoutKeyring = store(noSecretStore());
    EXPECT_TRUE(withoutKeyring.decrypt(stored).isEmpty());
    EXPECT_EQ(withoutKeyring.protection(), TKeyProtection::Unavailable);

    // Removal takes the secret along.
    ASSERT_TRUE(keys.deleteKey());
    EXPECT_FALSE(QFile::exists(keys.keyFile()));
    EXPECT_FALSE(peerLookup().has_value());
}

TEST_F(KeyringKeyStoreTest, AMissingSecretOpensNothing)
{
    const TKeyStore keys = store();
    ASSERT_TRUE(keys.prepareKey(false));
    const QString stored = keys.encrypt(QStringLiteral("2580"));
    ASSERT_TRUE(
        FKeyring->secretTool({QStringLiteral("clear"), QStringLiteral("name"), folder()}).has_value());
    EXPECT_TRUE(keys.decrypt(stored).isEmpty());
    EXPECT_TRUE(keys.encrypt(QStringLiteral("2580")).isEmpty());
    EXPECT_TRUE(keys.derivedKey("purpose").isEmpty());
}

TEST_F(KeyringKeyStoreTest, WithoutASecretServiceTheFileStoreServes)
{
    // A session bus where nothing holds the Secret Service's name, and no bus.
    FKeyring->stopKeyring();
    for (const TSecretStorePtr& none : {sessionSecretService(), noSecretStore()}) {
        EXPECT_FALSE(none->available());
        const TKeyStore keys = store(none);
        EXPECT_EQ(keys.protection(), TKeyProtection::FileOnly);
        ASSERT_TRUE(keys.prepareKey(true));
        const QByteArray pem = fileBytes(keys.keyFile());
        EXPECT_TRUE(pem.startsWith("-----BEGIN ENCRYPTED PRIVATE KEY-----"));
        EXPECT_EQ(keys.decrypt(keys.encrypt(QStringLiteral("0000"))), QStringLiteral("0000"));
        EXPECT_EQ(keys.protection(), TKeyProtection::FileOnly);
    }
}

TEST_F(KeyringKeyStoreTest, AKeyUnderTheKeyringNeverFallsBackToTheFile)
{
    const TKeyStore keys = store();
    ASSERT_TRUE(keys.prepareKey(false));
    const QByteArray before = fileBytes(keys.keyFile());
    FKeyring->stopKeyring();
    // The keyring went away: the store says so and makes no key of its own.
    const TKeyStore later = store(sessionSecretService());
    EXPECT_FALSE(later.serviceRunning());
    EXPECT_EQ(later.protection(), TKeyProtection::Unavailable);
    EXPECT_FALSE(later.prepareKey(false));
    EXPECT_FALSE(later.prepareKey(true));
    EXPECT_EQ(fileBytes(keys.keyFile()), before);
}

TEST_F(KeyringKeyStoreTest, AFileOnlyKeyMovesUnderTheKeyring)
{
    // A key store made where no Secret Service answered (or by an earlier
    // version): its codes still decrypt once the key is under the keyring.
    const TKeyStore earlier = store(noSecretStore());
    ASSERT_TRUE(earlier.prepareKey(false));
    const QString stored = earlier.encrypt(QStringLiteral("90210"));
    const QByteArray derived = earlier.derivedKey("purpose");
    ASSERT_FALSE(derived.isEmpty());

    const TKeyStore keys = store();
    EXPECT_EQ(keys.protection(), TKeyProtection::FileOnly);
    ASSERT_TRUE(keys.prepareKey(false));
    EXPECT_EQ(keys.protection(), TKeyProtection::SecretService);
    EXPECT_TRUE(fileBytes(keys.keyFile()).startsWith("Quorvista-Key-Protection: secret-service\n"));
    EXPECT_TRUE(peerLookup().has_value());
    EXPECT_EQ(keys.decrypt(stored), QStringLiteral("90210"));
    EXPECT_EQ(keys.derivedKey("purpose"), derived); // the same key, so the settings file still opens
    EXPECT_TRUE(earlier.decrypt(stored).isEmpty()); // the derived passphrase opens nothing any more
}

TEST_F(KeyringKeyStoreTest, AKeyringThatKeepsNoSecretLeavesTheKeyInTheFile)
{
    // A keyring that answers but cannot keep a new secret (no login
    // collection, and no prompt to make one): the program still gets a key,
    // kept as on a desktop without a keyring, and says so.
    static int count = 0;
    ASSERT_TRUE(FKeyring->startKeyring(QStringLiteral("locked-%1").arg(++count), false))
        << FKeyring->error().toStdString();
    const TKeyStore keys = store(sessionSecretService());
    ASSERT_TRUE(keys.prepareKey(false));
    EXPECT_EQ(keys.protection(), TKeyProtection::FileOnly);
    EXPECT_TRUE(fileBytes(keys.keyFile()).startsWith("-----BEGIN ENCRYPTED PRIVATE KEY-----"));
    const QString stored = keys.encrypt(QStringLiteral("2580"));
    EXPECT_EQ(keys.decrypt(stored), QStringLiteral("2580"));
    // A later start again refused by the keyring keeps the same key.
    ASSERT_TRUE(store(sessionSecretService()).prepareKey(false));
    EXPECT_EQ(keys.decrypt(stored), QStringLiteral("2580"));

    // The desktop logged in: the same key moves under the keyring.
    ASSERT_TRUE(FKeyring->startKeyring(QStringLiteral("unlocked-%1").arg(count)))
        << FKeyring->error().toStdString();
    const TKeyStore later = store(sessionSecretService());
    ASSERT_TRUE(later.prepareKey(false));
    EXPECT_EQ(later.protection(), TKeyProtection::SecretService);
    EXPECT_EQ(later.decrypt(stored), QStringLiteral("2580"));
}
