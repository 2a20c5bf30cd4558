// The instance lock, the control socket, the install lock and the import
// report live in a folder that is this account's alone: never one that
// another account could have made or pointed elsewhere first.
#include "TempDataFolder.h"
#include "files/DataFolder.h"
#include "import/SheetImport.h"
#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace qv;

namespace {

// Points TMPDIR at a folder open to every account, as a shared temporary folder is, and lets the
// test plant things at the name the program would use there.
class RuntimeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept because the variable belongs to the whole test process and later tests need it
        // back.
        FOldTemp = qgetenv("TMPDIR");
        FShared = FData.root() + QStringLiteral("/shared-tmp");
        QDir().mkpath(FShared);
        QFile::setPermissions(FShared, QFileDevice::Permissions(0x7777));
        qputenv("TMPDIR", FShared.toUtf8());
    }
    void TearDown() override
    {
        if (FOldTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", FOldTemp);
    }
    // Must give the same name as runtimeFolder() builds in TMPDIR: for user id 1000 it ends in
    // "/quorvista-1000". The plants only work if the two agree.
    QString fallback() const { return FShared + QStringLiteral("/quorvista-") + QString::number(::getuid()); }

    test::TempDataFolder FData;
    QByteArray FOldTemp;
    QString FShared; // a temporary folder every account can write to
};

TEST_F(RuntimeFolder, TheSessionsPrivateFolderIsUsedAndThePlantedOnesNever)
{
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    EXPECT_EQ(runtimeFolder(), session + QStringLiteral("/quorvista"));
    // The mask 0x0077 picks the group and other bits; none of them may be set.
    EXPECT_EQ(QFileInfo(runtimeFolder()).permissions() & QFileDevice::Permissions(0x0077),
              QFileDevice::Permissions());

    struct {
        const char* Name;
        // Plant prepares the situation, Usable says whether a folder is expected at all. When it
        // is false, the answer must be an empty path rather than some other place.
        std::function<void()> Plant;
        bool Usable;
    } cases[] = {
        {"no session folder: one of its own in the temporary folder", [] { qunsetenv("XDG_RUNTIME_DIR"); },
         true},
        {"a session folder open to others is not trusted",
         [] {
             // The variable stays set here, unlike in the other cases, so the folder is turned
             // down for its permissions and the fallback has to be used.
             QFile::setPermissions(qEnvironmentVariable("XDG_RUNTIME_DIR"), QFileDevice::Permissions(0x7777));
         },
         true},
        {"a link planted at the fallback name",
         [this] {
             qunsetenv("XDG_RUNTIME_DIR");
             // The link leads to a folder that belongs to this account, so ownership of the target
             // cannot be the reason for the refusal: the link itself is.
             QFile::link(FData.root(), fallback());
         },
         false},
        {"a folder open to others planted at the fallback name",
         [this] {
             qunsetenv("XDG_RUNTIME_DIR");
             QDir().mkpath(fallback());
             QFile::setPermissions(fallback(), QFileDevice::Permissions(0x7777));
         },
         false},
        {"a folder of another account at the fallback name",
         [this] {
             qunsetenv("XDG_RUNTIME_DIR");
             QDir().mkpath(fallback());
             // Only root can give a folder away. For other users it remains their own, so the same
             // case expects a usable folder then and a refusal only under user id 0.
             if (::getuid() == 0) {
                 EXPECT_EQ(::chown(QFile::encodeName(fallback()).constData(), 65534, 65534), 0);
             }
         },
         ::getuid() != 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.Name);
        test::TempDataFolder data;
        // A planted link goes first, so that the folder removal never
        // follows it.
        QFile::remove(fallback());
        QDir(fallback()).removeRecursively();
        // Runs after the cleanup above, so nothing from the previous case remains at the fallback
        // name.
        each.Plant();
        const QString folder = runtimeFolder();
        if (!each.Usable) {
            EXPECT_TRUE(folder.isEmpty()) << folder.toStdString();
            // Nothing is written there: no import report at all.
            EXPECT_TRUE(reportFile().isEmpty());
            EXPECT_TRUE(
                saveImportReport({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}).isEmpty());
            continue;
        }
        ASSERT_FALSE(folder.isEmpty());
        // True only for the session folder left open to others; its subfolder must not be chosen.
        if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
            EXPECT_NE(folder, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/quorvista"));
        }
        EXPECT_EQ(folder, fallback());
        const QFileInfo info(folder);
        // isSymLink looks at the path itself; the owner and permission checks below would follow a
        // link to its target.
        EXPECT_FALSE(info.isSymLink());
        EXPECT_EQ(info.ownerId(), ::getuid());
        EXPECT_EQ(info.permissions() & QFileDevice::Permissions(0x0077), QFileDevice::Permissions());
        const QString report =
            saveImportReport({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        EXPECT_EQ(report, folder + QStringLiteral("/quorvista.txt"));
        // The report needs closed permissions of its own, besides those of its folder.
        EXPECT_EQ(QFileInfo(report).permissions() & QFileDevice::Permissions(0x0077),
                  QFileDevice::Permissions());
    }
}

} // namespace
