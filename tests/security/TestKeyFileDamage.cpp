// A key file found damaged at start is kept aside before a new key is made,
// and said; one that cannot be read at all is left alone and named, so that
// no restart loop begins.
#include "FileBytes.h"
#include "TempDataFolder.h"
#include "security/KeyStore.h"
#include "services/Installation.h"
#include "text/LocalizedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace qv;

namespace {

TEST(KeyFileDamage, ADamagedKeyIsKeptAsideAndANewOneMadeAndSaid)
{
    struct {
        const char* Name;
        std::function<QByteArray(const QByteArray&)> Damage;
    } cases[] = {
        {"truncated", [](const QByteArray& k) { return k.left(k.size() / 3); }},
        {"zeroed", [](const QByteArray& k) { return QByteArray(k.size(), '\0'); }},
        {"random",
         [](const QByteArray& k) {
             QByteArray bytes(k.size(), '\0');
             for (qsizetype i = 0; i < bytes.size(); ++i)
                 bytes[i] = char((i * 131 + 7) % 256);
             return bytes;
         }},
        {"empty", [](const QByteArray&) { return QByteArray(); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.Name);
        test::TempDataFolder data;
        const TKeyStore keys = TKeyStore::forCurrentAccount();
        ASSERT_EQ(ensureMachineKey(), TMachineKey::Ready);
        const QString sealed = keys.encrypt(QStringLiteral("2580"));
        const QByteArray damaged = each.Damage(test::readFileBytes(keys.keyFile()));
        test::writeFileBytes(keys.keyFile(), damaged);
        EXPECT_EQ(keys.keyFileState(), TKeyStore::KeyFileState::Damaged);

        QString aside;
        EXPECT_EQ(ensureMachineKey(&aside), TMachineKey::Replaced);
        EXPECT_EQ(test::readFileBytes(aside), damaged);
        EXPECT_EQ(keys.keyFileState(), TKeyStore::KeyFileState::Loads);
        EXPECT_TRUE(keys.decrypt(sealed).isEmpty()); // hence the message
        for (const QString& language :
             {QStringLiteral("en"), QStringLiteral("kk"), QStringLiteral("ru"), QStringLiteral("uk")})
            EXPECT_TRUE(localizeText(keyFileDamagedMessage(aside), language).contains(aside));
        // The next start finds a sound key and says nothing.
        EXPECT_EQ(ensureMachineKey(), TMachineKey::Ready);
    }
}

TEST(KeyFileDamage, AnUnreadableKeyFileIsLeftAloneAndNamedInsteadOfAskingForARestart)
{
    struct {
        const char* Name;
        std::function<void(const QString&)> Make;
    } cases[] = {
        {"a folder", [](const QString& p) { QDir().mkpath(p + QStringLiteral("/inner")); }},
        {"a FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"a dangling link", [](const QString& p) { QFile::link(QStringLiteral("/nonexistent/key"), p); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.Name);
        test::TempDataFolder data;
        const TKeyStore keys = TKeyStore::forCurrentAccount();
        ASSERT_TRUE(keys.serviceRunning());
        each.Make(keys.keyFile());
        QString named;
        EXPECT_EQ(ensureMachineKey(&named), TMachineKey::Unreadable);
        EXPECT_EQ(named, keys.keyFile());
        // Left as it was: nothing replaced, nothing kept aside.
        EXPECT_TRUE(QFileInfo(keys.keyFile()).isSymLink() || QFileInfo::exists(keys.keyFile()));
        EXPECT_EQ(QDir(QFileInfo(keys.keyFile()).path())
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                      .size(),
                  1);
        EXPECT_TRUE(localizeText(keyFileUnreadableMessage(named), QStringLiteral("ru")).contains(named));
    }
}

} // namespace
