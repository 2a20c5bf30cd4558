// A whole profile (key store and settings file) on a desktop with a real
// Secret Service: a gnome-keyring-daemon on a private session bus.
#include "PrivateKeyring.h"
#include "SettingsProbe.h"
#include "TempDataFolder.h"
#include "files/SettingsFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace qv;
using Result = TSettingsFile::ReadResult;

namespace {

const QString kCode = QStringLiteral("3691");

QString readText(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class KeyringSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        FDesktop = qv::test::PrivateKeyring::session(error);
        ASSERT_NE(FDesktop, nullptr) << error.toStdString();
        static int count = 0;
        FName = QStringLiteral("machine-%1").arg(++count);
        ASSERT_TRUE(FDesktop->startKeyring(FName)) << FDesktop->error().toStdString();
        QDir().mkpath(FData.root() + QStringLiteral("/Quorvista"));
    }
    void TearDown() override
    {
        if (FDesktop)
            FDesktop->stopKeyring();
    }
    TKeyStore keys(TSecretStorePtr aSecrets) const
    {
        return TKeyStore(FData.root() + QStringLiteral("/quorvista-keys"), FAccount, std::move(aSecrets));
    }
    TSettingsFile file(TSecretStorePtr aSecrets) const
    {
        return TSettingsFile(path(), accountSid(FAccount), keys(std::move(aSecrets)));
    }
    QString path() const { return FData.root() + QStringLiteral("/Quorvista/quorvista.q"); }
    TSettingsValues sampleValues(const TKeyStore& aKeys) const
    {
        return qv::test::sampleSettingsValues(aKeys, kCode);
    }

    qv::test::TempDataFolder FData;
    TAccountIdentity FAccount{QStringLiteral("5c0ffee5c0ffee5c0ffee5c0ffee5c0f"), 1000};
    qv::test::PrivateKeyring* FDesktop = nullptr;
    QString FName; // this machine's keyring
};

} // namespace

TEST_F(KeyringSettingsTest, ACopiedProfileDoesNotOpenOnAnotherMachine)
{
    const TSecretStorePtr here = sessionSecretService();
    ASSERT_TRUE(keys(here).prepareKey(false));
    const TSettingsValues values = sampleValues(keys(here));
    ASSERT_TRUE(file(here).write(values));
    const QString text = readText(path());

    // The other machine has the same folders (the copy) and, at worst, the
    // same machine identifier and account: only its keyring differs. A
    // desktop without a Secret Service, or the same one with the keyring
    // stopped, fares no better.
    ASSERT_TRUE(FDesktop->startKeyring(FName + QStringLiteral("-other"))) << FDesktop->error().toStdString();
    const TSecretStorePtr elsewhere[] = {sessionSecretService(), noSecretStore()};
    for (const TSecretStorePtr& secrets : elsewhere) {
        TSettingsValues read;
        EXPECT_EQ(file(secrets).read(false, kCode, read), Result::Unchanged);
        EXPECT_EQ(file(secrets).read(true, kCode, read), Result::Unchanged);
        EXPECT_EQ(read, TSettingsValues{});
        EXPECT_TRUE(keys(secrets).decrypt(values.StoredLockCode).isEmpty());
    }
    EXPECT_FALSE(keys(noSecretStore()).serviceRunning());
    // Nor does the file itself give the code away.
    EXPECT_EQ(qv::test::guessFourDigitCode(text, path(), accountSid(FAccount)), std::nullopt);
    EXPECT_EQ(readText(path()), text);

    // At home the profile still opens.
    ASSERT_TRUE(FDesktop->startKeyring(FName)) << FDesktop->error().toStdString();
    TSettingsValues read;
    EXPECT_EQ(file(sessionSecretService()).read(true, kCode, read), Result::Loaded);
    EXPECT_EQ(read, values);
}

TEST_F(KeyringSettingsTest, AnEarlierProfileIsCarriedOverIntoTheKeyring)
{
    // An earlier version's profile: key under the machine-derived
    // passphrase, settings with the plain check value.
    const TKeyStore earlierKeys = keys(noSecretStore());
    ASSERT_TRUE(earlierKeys.prepareKey(false));
    const TSettingsValues values = sampleValues(earlierKeys);
    const QString earlier = qv::test::earlierSettingsText(path(), accountSid(FAccount), values, kCode);
    {
        QFile out(path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(earlier.toUtf8());
    }

    // The start moves the key under the keyring; the first unlock rewrites
    // the settings file in the keyed form.
    const TSecretStorePtr keyring = sessionSecretService();
    ASSERT_TRUE(keys(keyring).prepareKey(false));
    EXPECT_EQ(keys(keyring).protection(), TKeyProtection::SecretService);
    TSettingsValues read;
    EXPECT_EQ(file(keyring).read(false, QStringLiteral("3692"), read), Result::Unchanged);
    EXPECT_EQ(file(keyring).read(false, kCode, read), Result::CodeAccepted);
    EXPECT_EQ(file(keyring).read(true, kCode, read), Result::Loaded);
    EXPECT_EQ(read, values);
    const QString now = readText(path());
    EXPECT_NE(now, earlier);
    EXPECT_EQ(now.left(256), values.StoredLockCode); // the same key: the stored code stays
    EXPECT_EQ(qv::test::guessFourDigitCode(now, path(), accountSid(FAccount)), std::nullopt);

    // From now on the keyring is needed.
    TSettingsValues again;
    EXPECT_EQ(file(noSecretStore()).read(true, kCode, again), Result::Unchanged);
    EXPECT_EQ(file(keyring).read(true, kCode, again), Result::Loaded);
    EXPECT_EQ(again, values);
}
