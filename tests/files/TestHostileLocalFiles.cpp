// Local files that are not what they should be (a FIFO, a link to a device,
// a file of gigabytes, damaged bytes) are refused at once with a message a
// person can act on: no start hangs, none runs out of memory, and no
// engine's English reaches the user.
#include "TempDataFolder.h"
#include "catalogue/FieldPositions.h"
#include "exchange/LocalDirectory.h"
#include "files/ProfileTexts.h"
#include "text/LocalizedText.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace qv;

namespace {

struct THostileFile {
    const char* Name;
    std::function<void(const QString&)> Make;
};

const THostileFile kHostile[] = {
    {"a FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
    {"a link to /dev/zero",
     [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), p)); }},
    {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
    {"3 GB (sparse)",
     [](const QString& p) {
         QFile file(p);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         ASSERT_TRUE(file.resize(qint64(3) << 30));
     }},
};

TEST(HostileLocalFiles, ThePositionsFileIsReadBoundedAndOnlyWhenItIsAFile)
{
    for (const THostileFile& each : kHostile) {
        SCOPED_TRACE(each.Name);
        test::TempDataFolder data;
        const QString path = data.root() + QStringLiteral("/quorvista.p");
        each.Make(path);
        // Returns (the FIFO would block a plain read for ever, the device
        // and the sparse file would fill the memory) with the role's defaults.
        const TFieldPositions state = TPositionsFile(path, false, 10).load();
        EXPECT_EQ(state.Fields.size(), TFieldPositions::kFieldCount);
    }
}

TEST(HostileLocalFiles, ADatabaseThatIsNoFileOrIsDamagedIsRefusedWithAnActionableMessage)
{
    struct {
        const char* Name;
        std::function<void(const QString&)> Make;
        const QString& Expected;
    } cases[] = {
        {"a FIFO", kHostile[0].Make, texts::databaseUnusable},
        {"a link to /dev/zero", kHostile[1].Make, texts::databaseUnusable},
        {"a folder", kHostile[2].Make, texts::databaseUnusable},
        {"damaged pages",
         [](const QString& p) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             QByteArray bytes(3 * 1024, '\0');
             for (qsizetype i = 0; i < bytes.size(); ++i)
                 bytes[i] = char((i * 37 + 11) % 256);
             file.write(bytes);
         },
         texts::databaseDamaged},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.Name);
        test::TempDataFolder data;
        TmDatamodule module;
        TSettingsValues values;
        values.WebsiteAddress = QStringLiteral("https://example.kz");
        TLocalDirectory local(module, data.root(), values);
        local.keepPassword(QStringLiteral("some-password"));
        each.Make(local.databasePath());
        const TDbOpenResult opened = local.open();
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(openFailureMessage(opened), each.Expected);
        for (const char* language : {"en", "kk", "ru", "uk"})
            EXPECT_FALSE(localizeText(openFailureMessage(opened), QString::fromLatin1(language)).isEmpty());
    }
}

} // namespace
