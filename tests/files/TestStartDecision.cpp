/*
 * Checks how a start is sorted out: the command line gives a command, and the maintenance wish
 * together with the files present gives the first frame. The decision is tested first as a plain
 * function of three flags, then through real files in a temporary data folder. There "quorvista.d"
 * counts as the database and "quorvista.q" as the settings.
 */
#include "files/DataFolder.h"
#include "files/StartDecision.h"

#include "TempDataFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qv;

TEST(StartCommand, ReadsTheFirstArgumentTrimmedAndLowerCased)
{
    // The whole trimmed argument has to match: "  /S \t" becomes "/s" and installs, while "/s2"
    // falls through to maintenance. An empty argument is still an argument, so it gives
    // Maintenance where an empty list gives Run. Only the first argument counts, so "/s" after
    // "/uninstall" changes nothing.
    struct Case {
        QStringList arguments;
        TStartCommand expected;
    } cases[] = {
        {{}, TStartCommand::Run},
        {{QStringLiteral("/s")}, TStartCommand::Install},
        {{QStringLiteral("  /S \t")}, TStartCommand::Install},
        {{QStringLiteral("/UNINSTALL ")}, TStartCommand::Uninstall},
        {{QStringLiteral("/uninstall"), QStringLiteral("/s")}, TStartCommand::Uninstall},
        {{QStringLiteral("/s2")}, TStartCommand::Maintenance},
        {{QStringLiteral("")}, TStartCommand::Maintenance},
        {{QStringLiteral("settings")}, TStartCommand::Maintenance},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startCommand(c.arguments), c.expected) << c.arguments.join(QLatin1Char('|')).toStdString();
}

TEST(StartDecision, MaintenanceByArgumentOrShiftThenTheTwoFiles)
{
    EXPECT_TRUE(isMaintenanceStart({QStringLiteral("x")}, false));
    EXPECT_TRUE(isMaintenanceStart({}, true));
    EXPECT_FALSE(isMaintenanceStart({}, false));

    // Maintenance wins whatever files exist. Without it, the catalogue needs both files, and
    // either one alone leads to the wizard just as none does.
    struct Case {
        bool maintenance, database, settings;
        TStartFrame expected;
    } cases[] = {
        {true, true, true, TStartFrame::Maintenance},
        {true, false, false, TStartFrame::Maintenance},
        {false, true, true, TStartFrame::Catalogue},
        {false, true, false, TStartFrame::Wizard},
        {false, false, true, TStartFrame::Wizard},
        {false, false, false, TStartFrame::Wizard},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decideStart(c.maintenance, c.database, c.settings), c.expected);
}

namespace {

// Needs the data folder to exist, so callers run ensureDataFolder first. A failed ASSERT_TRUE ends
// only this helper, not the test.
void touch(const QString& aName)
{
    QFile file(localFile(aName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

TEST(StartDecision, ALoneSettingsFileGivesTheWizardAndTheLeftoversGo)
{
    test::TempDataFolder folder;
    ASSERT_TRUE(ensureDataFolder());
    touch(QStringLiteral("quorvista.q"));
    touch(QStringLiteral("quorvista.p"));
    touch(QStringLiteral("quorvista.b")); // the language choice is no leftover
    EXPECT_EQ(decideStartFromFiles(false), TStartFrame::Wizard);
    EXPECT_TRUE(removeStartLeftovers());
    EXPECT_FALSE(QFile::exists(localFile(QStringLiteral("quorvista.q"))));
    EXPECT_FALSE(QFile::exists(localFile(QStringLiteral("quorvista.p"))));
    EXPECT_TRUE(QFile::exists(localFile(QStringLiteral("quorvista.b"))));
}

TEST(StartDecision, DatabaseAndSettingsTogetherGiveTheCatalogue)
{
    test::TempDataFolder folder;
    ASSERT_TRUE(ensureDataFolder());
    // The files are added one at a time: the database alone gives the wizard, the settings file
    // completes the pair, and the same pair with the maintenance flag gives maintenance.
    touch(QStringLiteral("quorvista.d"));
    EXPECT_EQ(decideStartFromFiles(false), TStartFrame::Wizard);
    touch(QStringLiteral("quorvista.q"));
    EXPECT_EQ(decideStartFromFiles(false), TStartFrame::Catalogue);
    EXPECT_EQ(decideStartFromFiles(true), TStartFrame::Maintenance);
}
