#include "security/KeyStore.h"
#include "TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>

using namespace qv;

namespace {

class KeyStoreTest : public ::testing::Test {
protected:
    qv::test::TempDataFolder FData;
    TAccountIdentity FAccount{QStringLiteral("0123456789abcdef0123456789abcdef"), 1000};
    TKeyStore store(TAccountIdentity aAccount) const { return TKeyStore(folder(), aAccount); }
    TKeyStore store() const { return store(FAccount); }
    QString folder() const { return FData.root() + QStringLiteral("/keys"); }
};

} // namespace

TEST_F(KeyStoreTest, EncryptsToOneRandomisedBlockThatDecrypts)
{
    const TKeyStore keys = store();
    ASSERT_TRUE(keys.prepareKey(false));
    const QString code = QStringLiteral("Кодé-2026");
    const QString first = keys.encrypt(code);
    const QString second = keys.encrypt(code);
    EXPECT_EQ(first.size(), 256);
    EXPECT_EQ(first, first.toUpper());
    EXPECT_NE(first, second); // random padding
    EXPECT_EQ(keys.decrypt(first), code);
    EXPECT_EQ(keys.decrypt(second), code);
}

TEST_F(KeyStoreTest, KeyAndFolderArePrivate)
{
    ASSERT_TRUE(store().prepareKey(false));
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(folder().toStdString()).permissions(), fs::perms::owner_all);
    const QFileInfo key(store().keyFile());
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(fs::status(key.filePath().toStdString()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    QFile file(key.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("ENCRYPTED PRIVATE KEY"));
}

TEST_F(KeyStoreTest, ReplacingTheKeyInvalidatesOldCodes)
{
    const TKeyStore keys = store();
    ASSERT_TRUE(keys.prepareKey(false));
    const QString stored = keys.encrypt(QStringLiteral("1234"));
    ASSERT_TRUE(keys.prepareKey(false)); // keeps the key
    EXPECT_EQ(keys.decrypt(stored), QStringLiteral("1234"));
    ASSERT_TRUE(keys.prepareKey(true));
    EXPECT_TRUE(keys.decrypt(stored).isEmpty());
}

TEST_F(KeyStoreTest, AnotherAccountOrMachineCannotUseTheKey)
{
    ASSERT_TRUE(store().prepareKey(false));
    const QString stored = store().encrypt(QStringLiteral("1234"));
    // The same key file read as another user or on another machine.
    const TAccountIdentity otherUser{FAccount.MachineId, FAccount.Uid + 1};
    const TAccountIdentity otherMachine{QStringLiteral("fedcba9876543210fedcba9876543210"), FAccount.Uid};
    for (const TAccountIdentity& other : {otherUser, otherMachine}) {
        EXPECT_TRUE(store(other).decrypt(stored).isEmpty());
        EXPECT_TRUE(store(other).encrypt(QStringLiteral("1234")).isEmpty());
    }
}

TEST_F(KeyStoreTest, FailuresGiveEmptyText)
{
    const TKeyStore keys = store();
    EXPECT_TRUE(keys.encrypt(QStringLiteral("x")).isEmpty()); // no key yet
    ASSERT_TRUE(keys.prepareKey(false));
    const QString stored = keys.encrypt(QStringLiteral("1234"));
    for (const QString& bad : {QString(), QStringLiteral("ABC"), QStringLiteral("ZZ") + stored.mid(2),
                               stored.left(254), QString(stored).replace(10, 1, QLatin1Char(stored[10] == QLatin1Char('0') ? '1' : '0'))})
        EXPECT_TRUE(keys.decrypt(bad).isEmpty()) << bad.toStdString();
    ASSERT_TRUE(keys.deleteKey());
    EXPECT_FALSE(QFile::exists(keys.keyFile()));
    EXPECT_TRUE(keys.decrypt(stored).isEmpty());
}

TEST_F(KeyStoreTest, UnusableFolderMeansServiceNotRunning)
{
    // A file where the folder should be.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(store().serviceRunning());
    EXPECT_FALSE(store().prepareKey(false));
    // No machine identifier: nothing to bind the key to.
    EXPECT_FALSE(TKeyStore(folder() + QStringLiteral("2"), TAccountIdentity{}).serviceRunning());
}
