// The files the administrator's pass hands over and takes away again.
#include "TempDataFolder.h"
#include "files/DataFolder.h"
#include "services/AdministratorSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QByteArray readBytes(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(SetupFiles, TheRightsStepHandsOverTheRobotsFileTheSiteNeeds)
{
    struct TCase {
        int Robots;
        TRobotsFile File;
        QString Message;
    };
    const TCase cases[] = {
        {1, TRobotsFile::None, QString()},                  // the folder is kept out already
        {2, TRobotsFile::RuleOnly, robotsLineIncorrect()},  // a rule with something after it
        {200, TRobotsFile::RuleOnly, robotsLineNotFound()}, // a file without the rule
        {404, TRobotsFile::Full, QString()},                // no file at all
        {0, TRobotsFile::Full, QString()},                  // the site did not say
        {500, TRobotsFile::Full, QString()},
    };
    for (const TCase& each : cases) {
        const TRobotsAdvice advice = adviceAfterRights(each.Robots);
        EXPECT_EQ(advice.File, each.File) << each.Robots;
        EXPECT_EQ(advice.Message, each.Message) << each.Robots;
    }

    test::TempDataFolder data;
    const QString folder = dataFolder();
    EXPECT_TRUE(writeRobotsFile(folder, TRobotsFile::None).isEmpty());
    const QString full = writeRobotsFile(folder, TRobotsFile::Full);
    ASSERT_FALSE(full.isEmpty());
    EXPECT_EQ(readBytes(full), QByteArray("User-agent: *\r\nDisallow: /quorvista/"));
    EXPECT_EQ(writeRobotsFile(folder, TRobotsFile::RuleOnly), full);
    EXPECT_EQ(readBytes(full), QByteArray("Disallow: /quorvista/"));
}

TEST(SetupFiles, TheEndOfThePassLeavesNothingUnlessTheProgramIsInstalledHere)
{
    // No entry, an entry of the same name that the program did not write, and
    // the program's own entry, which records the installed version.
    const struct {
        QByteArray entry;
        bool installed;
    } cases[] = {{{}, false},
                 {"[Desktop Entry]\nType=Application\nName=Other\nExec=other\n", false},
                 {"[Desktop Entry]\nType=Application\nName=Quorvista\nExec=quorvista\nX-Quorvista-Version=1.0.0\n", true}};
    for (const auto& [text, installed] : cases) {
        test::TempDataFolder data;
        const QString folder = dataFolder();
        ASSERT_FALSE(saveScriptForUpload(folder, QStringLiteral("<?php")).isEmpty());
        ASSERT_TRUE(test::writeLocalFile(QStringLiteral("Operator.key")));
        ASSERT_FALSE(writeRobotsFile(folder, TRobotsFile::Full).isEmpty());
        ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.b"), "kk"));
        if (!text.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(data.dataHome() + QStringLiteral("/applications")));
            QFile entry(data.dataHome() + QStringLiteral("/applications/quorvista.desktop"));
            ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
            ASSERT_EQ(entry.write(text), text.size());
        }
        EXPECT_EQ(installedForAccount(), installed);

        finishSetup(folder);
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Operator.key"))) << installed;
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/quorvista"))) << installed;
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/robots.txt"))) << installed;
        // An installed program keeps its own files; otherwise the whole folder goes.
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/quorvista.b")), installed);
        EXPECT_EQ(QFileInfo::exists(folder), installed);
    }
}

TEST(SetupFiles, SavingTheScriptTakesTheKeyFileAway)
{
    test::TempDataFolder data;
    const QString folder = dataFolder();
    ASSERT_TRUE(test::writeLocalFile(QStringLiteral("Operator.key")));
    const QString script = saveScriptForUpload(folder, QStringLiteral("<?php echo 1;"));
    EXPECT_EQ(script, folder + QStringLiteral("/quorvista/index.php"));
    EXPECT_EQ(readBytes(script), QByteArray("<?php echo 1;"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Operator.key")));
    EXPECT_TRUE(removeUploadFolder(folder));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/quorvista")));
    EXPECT_TRUE(removeUploadFolder(folder)); // nothing left to remove is no failure
}
