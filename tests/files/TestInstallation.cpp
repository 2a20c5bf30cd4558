/*
 * Tests installing, updating and removing the program inside one process, against a scratch
 * account whose home, data, configuration and desktop folders are temporary. Small text files play
 * the builds, and a TInstallation is made anew for each step from a chosen executable and version,
 * so what one step knows of another comes from disk. Removal is then compared with what was there:
 * own files must go, while foreign, altered or linked ones must stay and, in the data folder, be
 * named. The last tests cover the desktop entry format and the machine key at start.
 */
#include "BuildSettings.h"
#include "files/DataFolder.h"
#include "files/DesktopEntry.h"
#include "platform/AccountIdentity.h"
#include "security/KeyStore.h"
#include "services/AppContext.h"
#include "services/Installation.h"
#include "services/ProductIcon.h"

#include "TempDataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace qv;

namespace {

// A missing file reads as empty, so comparing with non-empty content also proves that the file
// exists.
QByteArray readAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first and is true only when every byte was accepted. It opens an
// existing file in place, so a link at the path is written through.
bool writeAll(const QString& aPath, const QByteArray& aBytes)
{
    QDir().mkpath(QFileInfo(aPath).absolutePath());
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(aBytes) == aBytes.size();
}

// Every file, folder and link under aRoot, relative to it, links not followed.
QSet<QString> listTree(const QString& aRoot)
{
    QSet<QString> found;
    // Hidden and System are needed to see dot files and dangling links, two kinds of leftover that
    // a plain listing would pass over.
    QDirIterator it(aRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Relative names let two listings of the same root be compared as sets.
        found.insert(QDir(aRoot).relativeFilePath(it.filePath()));
    }
    return found;
}

// desktop-file-validate, the freedesktop tool that menus trust: empty when
// the file passes, else what it says.
QString validateEntry(const QString& aPath)
{
    // A missing tool gives a text and not an empty string, so the test fails with the reason
    // instead of passing unchecked.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (tool.isEmpty())
        return QStringLiteral(
            "desktop-file-validate is missing (scripts/setup.sh installs desktop-file-utils)");
    QProcess process;
    process.start(tool, {aPath});
    if (!process.waitForFinished(30000))
        return QStringLiteral("desktop-file-validate did not finish");
    const QString output =
        QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    // Output with the word "error" counts as a failure even at exit code 0; a mere warning or hint
    // passes.
    return process.exitCode() == 0 && !output.contains(QLatin1String("error")) ? QString() : output;
}

TDesktopEntry readEntry(const QString& aPath)
{
    return TDesktopEntry::fromText(readAll(aPath));
}

QString entryValue(const QString& aPath, const QString& aKey)
{
    // A missing file, group or key gives an empty string, the same as an empty value.
    return readEntry(aPath).value(kDesktopEntryGroup, aKey).value_or(QString());
}

// A scratch account: HOME, the data and configuration homes and a desktop
// folder, with two builds of "the program" to install from outside.
class InstallationTest : public ::testing::Test {
protected:
    // The desktop folder is made here because the installer does not make it. The builds differ in
    // content, so a test can tell which was copied.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(desktop()));
        ASSERT_TRUE(writeAll(download(QStringLiteral("a")), "build A"));
        ASSERT_TRUE(writeAll(download(QStringLiteral("b")), "build B"));
    }

    QString root() const { return FFolder.root(); }
    QString desktop() const { return root() + QStringLiteral("/Desktop"); }
    QString download(const QString& aBuild) const
    {
        // For build "a" this is Downloads/a/quorvista: a folder per build, with the file name the
        // same.
        return root() + QStringLiteral("/Downloads/") + aBuild + QStringLiteral("/quorvista");
    }

    TInstallation installation(const QString& aExecutable, const QString& aVersion) const
    {
        // The target places are those of the scratch account at the moment of the call; only the
        // running executable and its version are pretended.
        TInstallPaths paths = TInstallPaths::current();
        paths.Executable = aExecutable;
        paths.Version = aVersion;
        return TInstallation(paths);
    }

    // The profile a session leaves: database, settings, language, a backup
    // and the machine-bound key.
    void writeProfile() const
    {
        // Call this after an installation where there is one: it adds the profile to the same data
        // folder.
        for (const char* name : {kDatabaseFile, kSettingsFile, kLanguageFile})
            ASSERT_TRUE(writeAll(localFile(name), "profile"));
        // The folder name follows the form real backups have; removal goes by that form, and a
        // name outside it would be kept as the user's own.
        ASSERT_TRUE(
            writeAll(localFile(QStringLiteral("backup/2026-01-01 10-00-00 — 1 — 2/quorvista.d")), "old"));
        ASSERT_TRUE(TKeyStore::forCurrentAccount().prepareKey(false));
    }

    // Declared in the fixture, so the account is in place before SetUp runs and goes away after
    // the test.
    test::TempDataFolder FFolder;
};

TEST_F(InstallationTest, InstallUpdateAndUninstallLeaveNothingBehind)
{
    // Taken after SetUp and before the first installation. The comparison at the end covers
    // folders as well, so an empty one left behind would fail it.
    const QSet<QString> before = listTree(root());
    const TInstallPaths paths = TInstallPaths::current();
    EXPECT_EQ(paths.Desktop, desktop());

    // First installation: the copy, the entry with its version, the launcher.
    const TInstallResult first =
        installation(download(QStringLiteral("a")), QStringLiteral("1.0.0.0")).installSelf();
    // Outcome tells what was done, and the checks that follow confirm it on disk.
    ASSERT_EQ(first.Outcome, TInstallOutcome::Installed) << first.Message.toStdString();
    EXPECT_EQ(readAll(paths.target()), "build A");
    EXPECT_TRUE(QFileInfo(paths.target()).isExecutable());
    EXPECT_EQ(readAll(paths.iconFile()), productIconSvg().toUtf8());
    EXPECT_EQ(entryValue(paths.entryFile(), QStringLiteral("X-Quorvista-Version")),
              QStringLiteral("1.0.0.0"));
    EXPECT_EQ(splitExec(entryValue(paths.entryFile(), QStringLiteral("Exec"))), QStringList{paths.target()});
    // The menu's uninstall action is the quoted program path followed by " /uninstall", so the
    // path stays one argument even with blanks in it.
    EXPECT_EQ(readEntry(paths.entryFile())
                  .value(QStringLiteral("Desktop Action Uninstall"), QStringLiteral("Exec")),
              quoteExecArgument(paths.target()).value() + QStringLiteral(" /uninstall"));
    ASSERT_TRUE(QFile::exists(paths.shortcutFile()));
    EXPECT_EQ(splitExec(entryValue(paths.shortcutFile(), QStringLiteral("Exec"))),
              QStringList{paths.target()});
    EXPECT_TRUE(validateEntry(paths.entryFile()).isEmpty()) << validateEntry(paths.entryFile()).toStdString();
    EXPECT_TRUE(validateEntry(paths.shortcutFile()).isEmpty())
        << validateEntry(paths.shortcutFile()).toStdString();

    // The same version again changes nothing.
    const QByteArray entry = readAll(paths.entryFile());
    // Build B is offered under the version already installed, and build A stays: the version
    // decides, not the bytes.
    const TInstallResult again =
        installation(download(QStringLiteral("b")), QStringLiteral("1.0.0.0")).installSelf();
    EXPECT_EQ(again.Outcome, TInstallOutcome::UpToDate);
    EXPECT_EQ(readAll(paths.target()), "build A");
    EXPECT_EQ(readAll(paths.entryFile()), entry);

    // A newer build replaces the program and the entry's version; a launcher
    // the user deleted is not brought back.
    ASSERT_TRUE(QFile::remove(paths.shortcutFile()));
    const TInstallResult newer =
        installation(download(QStringLiteral("b")), QStringLiteral("1.2.0.0")).installSelf();
    EXPECT_EQ(newer.Outcome, TInstallOutcome::Updated);
    EXPECT_EQ(readAll(paths.target()), "build B");
    EXPECT_EQ(entryValue(paths.entryFile(), QStringLiteral("X-Quorvista-Version")),
              QStringLiteral("1.2.0.0"));
    EXPECT_FALSE(QFile::exists(paths.shortcutFile()));

    // The installed program itself, newer than its entry says, rewrites the
    // entry without copying; an older build changes nothing.
    EXPECT_EQ(installation(paths.target(), QStringLiteral("1.10.0.0")).installSelf().Outcome,
              TInstallOutcome::Registered);
    // The executable was the installed file itself, so there was nothing to copy and only the
    // entry moved on to 1.10.0.0.
    EXPECT_EQ(readAll(paths.target()), "build B");
    EXPECT_EQ(entryValue(paths.entryFile(), QStringLiteral("X-Quorvista-Version")),
              QStringLiteral("1.10.0.0"));
    EXPECT_EQ(installation(download(QStringLiteral("a")), QStringLiteral("1.9.9.9")).installSelf().Outcome,
              TInstallOutcome::UpToDate);
    EXPECT_EQ(readAll(paths.target()), "build B");

    // Removal takes the profile, the key and every file of the installation.
    writeProfile();
    // Brings back the launcher deleted earlier, so that the removal has one to take away.
    ASSERT_TRUE(installation(paths.target(), QStringLiteral("1.10.0.0")).createShortcuts());
    // The first argument keeps the installation and the second asks for the full removal of the
    // profile; ExitRemoval goes through the combinations.
    const TRemovalResult removed =
        installation(paths.target(), QStringLiteral("1.10.0.0")).removeSelf(false, true);
    EXPECT_TRUE(removed.ok()) << removed.message().toStdString();
    EXPECT_TRUE(removed.Kept.isEmpty());
    // Equality works both ways: nothing is left over, and nothing that was there before, such as
    // the two downloads, has been taken.
    EXPECT_EQ(listTree(root()), before);
}

// What each way of ending leaves of an installed (or never installed)
// program and its profile.
struct TExitCase {
    const char* Name;
    // Whether installSelf() runs before the profile is written.
    bool Installed;
    // Handed to removeSelf() as its first argument. It protects an installation that exists; with
    // none there, a full removal still empties the folder.
    bool KeepInstalled;
    // The second argument of removeSelf(). When false, database, settings and language stay, while
    // backups and key go.
    bool Full;
    QStringList Remaining; // relative to the data home
};

// One account per case, so no case sees what another left.
class ExitRemoval : public InstallationTest, public ::testing::WithParamInterface<TExitCase> {};

// These names join the expected lists of the cases in which the installation survives. The
// launcher is missing because it lies outside the data home and is checked on its own.
const QStringList kInstalledFiles = {
    QStringLiteral("Quorvista/quorvista"),
    QStringLiteral("Quorvista/quorvista.svg"),
    QStringLiteral("Quorvista/quorvista.install"),
    QStringLiteral("applications/quorvista.desktop"),
};

TEST_P(ExitRemoval, RemovesExactlyWhatTheWayOfEndingSays)
{
    const TExitCase& c = GetParam();
    const TInstallPaths paths = TInstallPaths::current();
    if (c.Installed) {
        ASSERT_TRUE(
            installation(download(QStringLiteral("a")), QStringLiteral("1.0.0.0")).installSelf().ok());
    }
    writeProfile();

    // The executable is the installed path even in cases without an installation, where no such
    // file exists; removal has to cope with that.
    const TRemovalResult result =
        installation(paths.target(), QStringLiteral("1.0.0.0")).removeSelf(c.KeepInstalled, c.Full);
    EXPECT_TRUE(result.ok()) << result.message().toStdString();

    QStringList remaining;
    // The listing has folders too; they are skipped, so these cases compare files and say nothing
    // of empty folders.
    for (const QString& each : listTree(FFolder.dataHome()))
        if (QFileInfo(FFolder.dataHome() + QLatin1Char('/') + each).isFile())
            remaining.append(each);
    // Both lists are sorted because a set has no order, so the cases may name their files in any
    // order.
    remaining.sort();
    QStringList expected = c.Remaining;
    expected.sort();
    EXPECT_EQ(remaining, expected);
    // The key went in every case; the desktop launcher goes with the installation.
    EXPECT_FALSE(QFile::exists(TKeyStore::forCurrentAccount().keyFile()));
    // The launcher stays unless a full removal without KeepInstalled takes the installation. A
    // demo exit has Full and KeepInstalled true, so the inner term is false and the launcher
    // stays; an uninstall makes it true and the launcher goes.
    EXPECT_EQ(QFile::exists(paths.shortcutFile()), c.Installed && !(c.Full && !c.KeepInstalled));
}

// Note the difference between the two partial endings: a clean shutdown leaves the settings file,
// a demo exit of an installed program removes it and leaves database and language.
INSTANTIATE_TEST_SUITE_P(
    Installation, ExitRemoval,
    ::testing::Values(TExitCase{"UninstallRemovesEverything", true, false, true, {}},
                      TExitCase{"CleanShutdownTakesBackupsAndKeyOnly", true, false, false,
                                kInstalledFiles
                                    + QStringList{QStringLiteral("Quorvista/quorvista.d"),
                                                  QStringLiteral("Quorvista/quorvista.q"),
                                                  QStringLiteral("Quorvista/quorvista.b")}},
                      TExitCase{"CleanShutdownWithoutInstallation",
                                false,
                                false,
                                false,
                                {QStringLiteral("Quorvista/quorvista.d"),
                                 QStringLiteral("Quorvista/quorvista.q"),
                                 QStringLiteral("Quorvista/quorvista.b")}},
                      TExitCase{"DemoExitKeepsAnInstalledProgram", true, true, true,
                                kInstalledFiles
                                    + QStringList{QStringLiteral("Quorvista/quorvista.d"),
                                                  QStringLiteral("Quorvista/quorvista.b")}},
                      TExitCase{"DemoExitWithoutInstallationLeavesNothing", false, true, true, {}}),
    [](const ::testing::TestParamInfo<TExitCase>& aInfo) { return std::string(aInfo.param.Name); });

// Goes through the application's own context instead of a TInstallation made here, so it covers
// the call an ending demo session makes. No program is installed, hence the whole data folder
// goes.
TEST_F(InstallationTest, TheDemoExitOfTheProcessContextRemovesTheProfile)
{
    writeProfile();
    const TRemovalResult result = removeDemoProfile(TAppContext::process());
    EXPECT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
    EXPECT_FALSE(QFile::exists(TKeyStore::forCurrentAccount().keyFile()));
}

TEST_F(InstallationTest, ASystemWideInstallationIsLeftToThePackageManager)
{
    // The layout a package gives: bin/quorvista beside share/applications.
    QTemporaryDir system;
    // This folder lies outside the scratch home, and that is what makes the same layout count as a
    // package here and as a download further down.
    ASSERT_TRUE(writeAll(system.filePath(QStringLiteral("usr/bin/quorvista")), "packaged"));
    ASSERT_TRUE(writeAll(system.filePath(QStringLiteral("usr/share/applications/quorvista.desktop")),
                         "[Desktop Entry]\n"));
    const QSet<QString> before = listTree(root());
    const TInstallation packaged =
        installation(system.filePath(QStringLiteral("usr/bin/quorvista")), QStringLiteral("2.0.0.0"));
    // Packaged is decided from the executable's place, before anything is installed.
    EXPECT_TRUE(packaged.packaged());
    const TInstallResult result = packaged.installSelf();
    EXPECT_EQ(result.Outcome, TInstallOutcome::Packaged);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(listTree(root()), before) << "nothing is copied or registered for the account";

    // Removal still takes the account's profile.
    writeProfile();
    // The result of packaged() does not hold back the removal of per-account data: profile and key
    // belong to the account, not to the package.
    EXPECT_TRUE(packaged.removeSelf(false, true).ok());
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
    EXPECT_FALSE(QFile::exists(TKeyStore::forCurrentAccount().keyFile()));

    // The same layout inside the home folder is a download like any other.
    ASSERT_TRUE(writeAll(root() + QStringLiteral("/opt/usr/bin/quorvista"), "unpacked"));
    ASSERT_TRUE(writeAll(root() + QStringLiteral("/opt/usr/share/applications/quorvista.desktop"),
                         "[Desktop Entry]\n"));
    // Layout and version equal those of the packaged copy; only the place under the home folder
    // differs, and it is now installed normally.
    const TInstallation unpacked =
        installation(root() + QStringLiteral("/opt/usr/bin/quorvista"), QStringLiteral("2.0.0.0"));
    EXPECT_FALSE(unpacked.packaged());
    EXPECT_EQ(unpacked.installSelf().Outcome, TInstallOutcome::Installed);
}

TEST_F(InstallationTest, AfterOnboardingOnlyADemoUserStaysUninstalled)
{
    // The demo site is addressed with a language in front of its domain, so recognising it cannot
    // rest on comparing the bare domain name.
    const QString demo = QStringLiteral("https://en.") + QString::fromUtf8(build::kDemoDomain);
    const QString own = QStringLiteral("https://intranet.example.org");
    struct {
        bool Operator;
        QString Website;
        bool Installed;
    } cases[] = {{false, demo, false}, {true, demo, true}, {false, own, true}, {true, own, true}};
    // Each case gets an account of its own, laid over the fixture's. Without it an installation
    // made by one case would still be found by the next.
    for (const auto& c : cases) {
        test::TempDataFolder folder;
        // The return value and the state on disk are checked apart: a refusal must also leave
        // nothing installed. Of the four cases only a non-operator on the demo site is refused.
        EXPECT_EQ(installAfterOnboarding(c.Operator, c.Website), c.Installed) << c.Website.toStdString();
        EXPECT_EQ(TInstallation::current().installed(), c.Installed) << c.Website.toStdString();
    }
}

TEST_F(InstallationTest, NothingOutsideTheProgramsFilesIsTouched)
{
    const TInstallPaths paths = TInstallPaths::current();
    const QString outside = root() + QStringLiteral("/Documents");
    ASSERT_TRUE(writeAll(outside + QStringLiteral("/keep.txt"), "mine"));

    // An entry edited by hand to start something else, claiming a newer
    // version: the installation writes its own entry again.
    ASSERT_TRUE(installation(download(QStringLiteral("a")), QStringLiteral("1.0.0.0")).installSelf().ok());
    // The edit starts from the entry the installation wrote, so the rest of the text stays genuine
    // and only command and version are changed.
    QByteArray edited = readAll(paths.entryFile());
    edited.replace(quoteExecArgument(paths.target())->toUtf8(), "\"" + outside.toUtf8() + "/keep.txt\"");
    edited.replace("X-Quorvista-Version=1.0.0.0", "X-Quorvista-Version=9.0.0.0");
    ASSERT_TRUE(writeAll(paths.entryFile(), edited));
    EXPECT_EQ(installation(download(QStringLiteral("b")), QStringLiteral("1.0.0.0")).installSelf().Outcome,
              TInstallOutcome::Updated);
    EXPECT_EQ(splitExec(entryValue(paths.entryFile(), QStringLiteral("Exec"))), QStringList{paths.target()});

    // Files of the user's own in the data folder, a backup folder that is a
    // link to the user's documents, a launcher of the same name that is not
    // the program's: removal leaves them and says which it kept.
    ASSERT_TRUE(writeAll(localFile(QStringLiteral("notes.txt")), "mine"));
    // The backup folder is normally removed with its contents; following this link would delete
    // the user's documents.
    ASSERT_TRUE(QFile::link(outside, localFile(kBackupFolder)));
    ASSERT_TRUE(QFile::remove(paths.shortcutFile()));
    // It has the launcher's file name, but it is an entry of another type without a command that
    // starts the program.
    ASSERT_TRUE(writeAll(paths.shortcutFile(), "[Desktop Entry]\nType=Link\nName=Mine\nURL=file:///\n"));

    const TRemovalResult result =
        installation(paths.target(), QStringLiteral("1.0.0.0")).removeSelf(false, true);
    EXPECT_TRUE(result.ok()) << result.message().toStdString();
    // Exactly one name: Kept tells of the file left in the data folder, but not of the foreign
    // launcher on the desktop.
    EXPECT_EQ(result.Kept, QStringList{localFile(QStringLiteral("notes.txt"))});
    EXPECT_TRUE(result.message().contains(QLatin1String("notes.txt")));
    EXPECT_EQ(readAll(outside + QStringLiteral("/keep.txt")), "mine");
    EXPECT_EQ(readAll(localFile(QStringLiteral("notes.txt"))), "mine");
    EXPECT_TRUE(QFile::exists(paths.shortcutFile()));
    EXPECT_FALSE(QFile::exists(paths.entryFile()));
    EXPECT_FALSE(QFile::exists(paths.target()));
    // The link in the data folder goes, as a name of the program's own, while the file behind it
    // was found unharmed above.
    EXPECT_FALSE(QFileInfo(localFile(kBackupFolder)).isSymLink());
}

TEST_F(InstallationTest, RemovalTakesOnlyWhatIsProvablyTheProgramsOwn)
{
    const TInstallPaths paths = TInstallPaths::current();
    const QString outside = root() + QStringLiteral("/Elsewhere");

    // A menu entry and a launcher of the same names that another program
    // put there: the installation neither replaces nor removes them.
    const QByteArray foreign = "[Desktop Entry]\nType=Application\nName=Other\nExec=/usr/bin/other\n";
    ASSERT_TRUE(writeAll(paths.entryFile(), foreign));
    ASSERT_TRUE(writeAll(paths.shortcutFile(), foreign));
    // The entry is in the way, so the installation fails as a whole, and its message carries the
    // path the user has to look at.
    const TInstallResult blocked =
        installation(download(QStringLiteral("a")), QStringLiteral("1.0.0.0")).installSelf();
    EXPECT_EQ(blocked.Outcome, TInstallOutcome::Failed);
    EXPECT_TRUE(blocked.Message.contains(paths.entryFile())) << blocked.Message.toStdString();
    EXPECT_EQ(readAll(paths.entryFile()), foreign);
    // The result is not needed here; what counts is that both foreign files read the same
    // afterwards.
    installation(paths.target(), QStringLiteral("1.0.0.0")).removeSelf(false, true);
    EXPECT_EQ(readAll(paths.entryFile()), foreign);
    EXPECT_EQ(readAll(paths.shortcutFile()), foreign);
    // Only the menu entry is taken out of the way. The foreign launcher stays, because it does not
    // stop an installation while a foreign entry does.
    ASSERT_TRUE(QFile::remove(paths.entryFile()));

    // Installed beside the foreign launcher, which stays as it was.
    writeProfile();
    ASSERT_TRUE(installation(download(QStringLiteral("a")), QStringLiteral("1.0.0.0")).installSelf().ok());
    EXPECT_EQ(readAll(paths.shortcutFile()), foreign);

    // Names that only look like the program's, and a key folder that is a
    // link to someone else's key.
    const QStringList lookalikes{QStringLiteral("backup mine"), QStringLiteral(".quorvista.q.mine.tmp"),
                                 QStringLiteral("backup 2026-01-01 10-00-00 — holiday")};
    // Each name begins like one of the program's own but does not follow the full form, so removal
    // by a loose pattern such as "backup*" would take it.
    ASSERT_TRUE(QDir().mkpath(localFile(lookalikes[0])));
    ASSERT_TRUE(writeAll(localFile(lookalikes[1]), "mine"));
    ASSERT_TRUE(QDir().mkpath(localFile(lookalikes[2])));
    // The key folder made by writeProfile() has to go first, since a link cannot be created where
    // a folder stands.
    ASSERT_TRUE(QDir(paths.KeyFolder).removeRecursively());
    ASSERT_TRUE(writeAll(outside + QStringLiteral("/keys/Quorvista.pem"), "their key"));
    // Group access is switched on so that a change would be seen: tightening the key folder
    // through the link would drop these bits.
    ASSERT_TRUE(QFile::setPermissions(outside + QStringLiteral("/keys"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keys"), paths.KeyFolder));
    // Read back rather than written out, so the later comparison holds whatever the file system
    // made of the request.
    const QFileDevice::Permissions keyFolderMode = QFileInfo(outside + QStringLiteral("/keys")).permissions();

    const TRemovalResult result =
        installation(paths.target(), QStringLiteral("1.0.0.0")).removeSelf(false, true);
    // Each one has to survive and also be reported, so that the user learns why the data folder is
    // still there.
    for (const QString& name : lookalikes) {
        EXPECT_TRUE(QFileInfo::exists(localFile(name))) << name.toStdString();
        EXPECT_TRUE(result.Kept.contains(localFile(name))) << name.toStdString();
    }
    EXPECT_EQ(readAll(outside + QStringLiteral("/keys/Quorvista.pem")), "their key");
    EXPECT_EQ(QFileInfo(outside + QStringLiteral("/keys")).permissions(), keyFolderMode);
    // The link standing in for the key folder is kept and named too, not just left unfollowed.
    EXPECT_TRUE(result.Kept.contains(paths.KeyFolder));
    EXPECT_FALSE(QFile::exists(paths.entryFile()));
    // The genuine profile files beside the lookalikes are still removed; being careful does not
    // turn into removing nothing.
    EXPECT_FALSE(QFile::exists(localFile(kDatabaseFile)));
}

TEST_F(InstallationTest, ADataFolderThatIsALinkLosesNothingThroughIt)
{
    const TInstallPaths paths = TInstallPaths::current();
    const QString outside = root() + QStringLiteral("/Elsewhere/profile");
    // The names are exactly those the program uses, so only the fact that the folder is a link can
    // protect them.
    for (const char* name : {kDatabaseFile, kSettingsFile})
        ASSERT_TRUE(writeAll(outside + QLatin1Char('/') + QLatin1String(name), "theirs"));
    ASSERT_TRUE(
        writeAll(outside + QStringLiteral("/backup/2026-01-01 10-00-00 — 1 — 2/quorvista.d"), "theirs"));
    // Makes room for the link. rmdir() takes an empty folder only, and if one with contents were
    // there, creating the link below would fail the test.
    QDir().rmdir(paths.DataFolder);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(paths.DataFolder).path()));
    ASSERT_TRUE(QFile::link(outside, paths.DataFolder));

    const TRemovalResult result =
        installation(paths.target(), QStringLiteral("1.0.0.0")).removeSelf(false, true);
    // The link itself is what gets reported: the removal stops at it and does not go through the
    // files behind it.
    EXPECT_TRUE(result.Kept.contains(paths.DataFolder));
    for (const char* name : {kDatabaseFile, kSettingsFile})
        EXPECT_EQ(readAll(outside + QLatin1Char('/') + QLatin1String(name)), "theirs") << name;
    EXPECT_EQ(readAll(outside + QStringLiteral("/backup/2026-01-01 10-00-00 — 1 — 2/quorvista.d")), "theirs");
}

// A file of the installation that was changed after it was written: removal
// leaves it as it is (naming it when it lies in the data folder) and takes
// the rest of the installation.
struct TAlteredCase {
    const char* Name;
    // Decides whether the file is expected in Kept. Menu entry and launcher lie outside the data
    // folder and are left without being named.
    bool InDataFolder;
    // An empty result means that the change could not be written.
    std::function<QString(const TInstallPaths&)> Alter; // returns the altered file
};

class AlteredInstall : public InstallationTest, public ::testing::WithParamInterface<TAlteredCase> {};

TEST_P(AlteredInstall, RemovalLeavesAFileWhoseContentIsNotWhatItWrote)
{
    // The order matters: install, so that the content is on record, then alter, then remove.
    const TAlteredCase& c = GetParam();
    const TInstallPaths paths = TInstallPaths::current();
    ASSERT_EQ(installation(download(QStringLiteral("a")), QStringLiteral("1.0.0.0")).installSelf().Outcome,
              TInstallOutcome::Installed);
    const QString altered = c.Alter(paths);
    // Read after the change, so the check below compares with the altered text and not with what
    // the installer wrote.
    const QByteArray content = readAll(altered);
    // Catches a failed change: an empty path reads as empty content, and without this stop the
    // comparison after the removal would hold for a file that never existed.
    ASSERT_FALSE(content.isEmpty());

    const TRemovalResult result =
        installation(paths.target(), QStringLiteral("1.0.0.0")).removeSelf(false, true);
    EXPECT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_EQ(readAll(altered), content);
    // Checks both directions: an altered file in the data folder must be named, and one outside
    // must not be.
    EXPECT_EQ(result.Kept.contains(altered), c.InDataFolder) << result.message().toStdString();
    // One altered file must not protect the rest, so the other three of these four have to be
    // gone.
    for (const QString& other : {paths.target(), paths.iconFile(), paths.entryFile(), paths.shortcutFile()})
        if (other != altered) {
            EXPECT_FALSE(QFileInfo::exists(other)) << other.toStdString();
        }
    // Nothing else stays in the data folder, the record of what was written
    // included.
    EXPECT_EQ(QDir(paths.DataFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              c.InDataFolder ? QStringList{QFileInfo(altered).fileName()} : QStringList{});
}

// Rewrites a file in place with one line changed.
QString edited(const QString& aPath, const QByteArray& aLine, const QByteArray& aInstead)
{
    // replace() changes every place where the text occurs and does nothing when there is none, so
    // aLine has to match what the installer writes.
    QByteArray text = readAll(aPath);
    text.replace(aLine, aInstead);
    // Passes the path on, which lets a case change the file and name it in one expression.
    return writeAll(aPath, text) ? aPath : QString();
}

INSTANTIATE_TEST_SUITE_P(
    Installation, AlteredInstall,
    ::testing::Values(TAlteredCase{"LauncherEditedByItsUser", false,
                                   [](const TInstallPaths& aPaths) {
                                       // Only the visible name changes; the command still starts
                                       // the program, so this file can be told from the original
                                       // by its full content alone.
                                       return edited(aPaths.shortcutFile(), "Name=Quorvista",
                                                     "Name=Staff list");
                                   }},
                      TAlteredCase{"MenuEntryEditedByAMenuEditor", false,
                                   [](const TInstallPaths& aPaths) {
                                       return edited(aPaths.entryFile(), "Name=Quorvista", "Name=Staff list");
                                   }},
                      TAlteredCase{"ProgramReplacedByAnotherBuild", true,
                                   [](const TInstallPaths& aPaths) {
                                       // Other bytes at the installed program's path: the path
                                       // alone does not make a file the installation's.
                                       return writeAll(aPaths.target(), "a build of my own") ? aPaths.target()
                                                                                             : QString();
                                   }},
                      TAlteredCase{"IconReplaced", true,
                                   [](const TInstallPaths& aPaths) {
                                       // Even the icon, which could be written anew at any time,
                                       // is left when its content differs.
                                       return writeAll(aPaths.iconFile(), "<svg/>") ? aPaths.iconFile()
                                                                                    : QString();
                                   }}),
    [](const ::testing::TestParamInfo<TAlteredCase>& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(InstallationTest, AnEntryTheInstallationDidNotWriteIsNeitherReplacedNorRemoved)
{
    // A menu entry that looks like the program's in every way (its version
    // key, its command), copied in from elsewhere: not written here, so
    // not the installation's.
    const TInstallPaths paths = TInstallPaths::current();
    const QByteArray lookalike = "[Desktop Entry]\nType=Application\nName=Quorvista\nExec="
                                 + quoteExecArgument(paths.target())->toUtf8()
                                 + "\nX-Quorvista-Version=0.9.0.0\n";
    ASSERT_TRUE(writeAll(paths.entryFile(), lookalike));
    const TInstallResult result =
        installation(download(QStringLiteral("a")), QStringLiteral("1.0.0.0")).installSelf();
    EXPECT_EQ(result.Outcome, TInstallOutcome::Failed);
    // The message is checked so that this failure is not taken for another one, such as a copy
    // that went wrong.
    EXPECT_TRUE(result.Message.contains(QLatin1String("is in the way"))) << result.Message.toStdString();
    EXPECT_EQ(readAll(paths.entryFile()), lookalike);
    // A failed installation leaves no program file either, so the account is not left with a
    // program that has no menu entry of its own.
    EXPECT_FALSE(QFileInfo::exists(paths.target()));

    // Nor does a removal take it, or a program file of the same name.
    ASSERT_TRUE(writeAll(paths.target(), "a build of my own"));
    // No installation has succeeded in this account, so nothing here is on record as written by
    // it.
    const TRemovalResult removed =
        installation(paths.target(), QStringLiteral("1.0.0.0")).removeSelf(false, true);
    EXPECT_EQ(readAll(paths.entryFile()), lookalike);
    EXPECT_EQ(readAll(paths.target()), "a build of my own");
    // The program file lies in the data folder and is therefore named; the menu entry outside is
    // just left.
    EXPECT_TRUE(removed.Kept.contains(paths.target())) << removed.message().toStdString();
}

// Places the installation cannot write: each gives a clear message, leaves
// no entry that would start nothing, and changes nothing outside.
struct TBlockedCase {
    const char* Name;
    // Part of the message only, so the path or the system's reason around it may vary.
    const char* Expected; // in the message
    bool NeedsNonRoot;    // a read-only folder does not stop the superuser
    // Prepares the obstacle before the installation. The second argument is a file outside the
    // data folder, used by the case that plants a link to it.
    std::function<void(const TInstallPaths&, const QString& aOutside)> Block;
};

class BlockedInstall : public InstallationTest, public ::testing::WithParamInterface<TBlockedCase> {};

TEST_P(BlockedInstall, SaysWhyAndWritesNoEntry)
{
    // The case is skipped before anything is created when the obstacle would not hold for the
    // current user.
    const TBlockedCase& c = GetParam();
    if (c.NeedsNonRoot && ::geteuid() == 0)
        GTEST_SKIP() << "runs as root, for whom a read-only folder is writable";
    const TInstallPaths paths = TInstallPaths::current();
    const QString outside = root() + QStringLiteral("/Documents/keep.txt");
    ASSERT_TRUE(writeAll(outside, "mine"));
    // Comes after the outside file is written, since one of the obstacles links to it.
    c.Block(paths, outside);

    const TInstallResult result =
        installation(download(QStringLiteral("a")), QStringLiteral("1.0.0.0")).installSelf();
    // Gives write permission back before the checks, so the scratch folder can be cleared even
    // when one of them fails. For the other cases it does no harm to what is checked.
    QFile::setPermissions(paths.DataFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result.Outcome, TInstallOutcome::Failed);
    EXPECT_TRUE(result.Message.contains(QLatin1String(c.Expected))) << result.Message.toStdString();
    // An entry without a program would be a menu item that starts nothing, so neither entry nor
    // launcher may come before a successful copy.
    EXPECT_FALSE(QFile::exists(paths.entryFile()));
    EXPECT_FALSE(QFile::exists(paths.shortcutFile()));
    EXPECT_EQ(readAll(outside), "mine");
}

INSTANTIATE_TEST_SUITE_P(
    Installation, BlockedInstall,
    ::testing::Values(TBlockedCase{"ReadOnlyDataFolder", "cannot copy the program", true,
                                   [](const TInstallPaths& aPaths, const QString&) {
                                       ASSERT_TRUE(QDir().mkpath(aPaths.DataFolder));
                                       // The folder exists, so creating it is no problem and the
                                       // failure comes at the next step, the copy.
                                       ASSERT_TRUE(QFile::setPermissions(aPaths.DataFolder,
                                                                         QFileDevice::ReadOwner
                                                                             | QFileDevice::ExeOwner));
                                   }},
                      TBlockedCase{"DataFolderIsAFile", "cannot create the folder", false,
                                   [](const TInstallPaths& aPaths, const QString&) {
                                       // A file where the folder belongs fails one step earlier
                                       // than the read-only folder, hence the different message.
                                       ASSERT_TRUE(writeAll(aPaths.DataFolder, "not a folder"));
                                   }},
                      TBlockedCase{"TargetIsALinkToAnotherFile", "cannot copy the program", false,
                                   [](const TInstallPaths& aPaths, const QString& aOutside) {
                                       ASSERT_TRUE(QDir().mkpath(aPaths.DataFolder));
                                       // A copy written through this link would overwrite the
                                       // outside file, which the test reads again at the end.
                                       ASSERT_TRUE(QFile::link(aOutside, aPaths.target()));
                                   }},
                      TBlockedCase{"TargetIsAFolder", "cannot copy the program", false,
                                   [](const TInstallPaths& aPaths, const QString&) {
                                       // Creates the data folder and, inside it, a folder named
                                       // like the program, which a file cannot replace.
                                       ASSERT_TRUE(QDir().mkpath(aPaths.target()));
                                   }}),
    [](const ::testing::TestParamInfo<TBlockedCase>& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(InstallationTest, AMissingDesktopFolderIsSkippedNotMade)
{
    // Undoes what SetUp made, giving an account without a desktop.
    ASSERT_TRUE(QDir(desktop()).removeRecursively());
    const TInstallPaths paths = TInstallPaths::current();
    const TInstallResult result =
        installation(download(QStringLiteral("a")), QStringLiteral("1.0.0.0")).installSelf();
    EXPECT_EQ(result.Outcome, TInstallOutcome::Installed) << result.Message.toStdString();
    EXPECT_TRUE(QFile::exists(paths.entryFile()));
    // The installation counts as complete without a launcher, and the folder has not been made
    // just to hold one.
    EXPECT_FALSE(QFileInfo::exists(desktop()));
}

TEST_F(InstallationTest, TheDesktopFolderComesFromTheUserDirectories)
{
    // Taken from the environment so that the file below lands where desktopFolder() looks for it.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    struct {
        QByteArray Line;
        QString Expected;
    } cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", root() + QStringLiteral("/Schreibtisch")},
        {"# comment\nXDG_DESKTOP_DIR=\"/srv/desk top\"\n", QStringLiteral("/srv/desk top")},
        // The home folder itself is no desktop: no launcher is put there.
        {"XDG_DESKTOP_DIR=\"$HOME/\"\n", QString()},
        // A value that is neither under $HOME nor absolute is not followed.
        {"XDG_DESKTOP_DIR=\"$(rm -rf ~)\"\n", root() + QStringLiteral("/Desktop")},
    };
    for (const auto& each : cases) {
        // Each case overwrites the file of the one before, and the folder is asked for again at
        // once, so an answer remembered from the first call would fail the second.
        ASSERT_TRUE(writeAll(config + QStringLiteral("/user-dirs.dirs"), each.Line));
        // An empty answer means no desktop at all, while a line that is not understood falls back
        // to Desktop under the home folder. The value is never run as a shell command.
        EXPECT_EQ(desktopFolder(), each.Expected) << each.Line.constData();
    }
}

TEST(DesktopEntry, AnyPathStaysOneArgumentAndOneValue)
{
    // The paths hold characters that mean something at one of two levels: quotes, dollar,
    // backtick, percent and backslash in the command, and backslash and leading blank in the
    // file's values.
    const QString paths[] = {
        QStringLiteral("/home/a/.local/share/Quorvista/quorvista"),
        QStringLiteral("/home/a b/Quorvista/quorvista"),
        QStringLiteral("/home/\"; rm -rf ~; \"/quorvista"),
        QStringLiteral("/home/$HOME/`id`/100%/quorvista"),
        QStringLiteral("/home/back\\slash/\\\"/quorvista"),
        QStringLiteral(" /leading blank"),
        QStringLiteral("/домашняя/Quorvista/quorvista"),
    };
    for (const QString& path : paths) {
        const std::optional<QString> quoted = quoteExecArgument(path);
        ASSERT_TRUE(quoted) << path.toStdString();
        // Through the file's text and back, then split as a launcher would.
        TDesktopEntry entry;
        // A second argument follows the path, so a quote closed too early or too late would shift
        // the split and be seen.
        entry.set(kDesktopEntryGroup, QStringLiteral("Exec"), *quoted + QStringLiteral(" /uninstall"));
        entry.set(kDesktopEntryGroup, QStringLiteral("Icon"), path);
        // Writing and reading back adds the second layer of escaping, which must be undone before
        // the command is split.
        const TDesktopEntry read = TDesktopEntry::fromText(entry.toText());
        // Two arguments exactly: the path as it was and "/uninstall". In the third path the inner
        // quotes and semicolons must not open further ones.
        EXPECT_EQ(splitExec(read.value(kDesktopEntryGroup, QStringLiteral("Exec")).value()),
                  (QStringList{path, QStringLiteral("/uninstall")}))
            << path.toStdString();
        // Icon is a plain value and not a command, so it takes the path without the quoting but
        // still through the escaping of the file.
        EXPECT_EQ(read.value(kDesktopEntryGroup, QStringLiteral("Icon")), path) << path.toStdString();
        // The three line ends are those of the group's heading, Exec and Icon; a fourth would mean
        // that a path had broken its line.
        EXPECT_EQ(entry.toText().count('\n'), 3) << "one line per value";
    }
    // Nothing that would break the entry's lines becomes an argument.
    EXPECT_FALSE(quoteExecArgument(QStringLiteral("/home/a\nExec=evil")));
    // An empty path is refused as well, so a caller has to check the result before using it.
    EXPECT_FALSE(quoteExecArgument(QString()));
    // A quote left open gives no result at all rather than a guess at the arguments.
    EXPECT_FALSE(splitExec(QStringLiteral("\"unterminated")));
}

TEST_F(InstallationTest, AnAwkwardHomeStillGivesValidEntries)
{
    // Blanks, quotes, a dollar and a percent sign in one folder name: the percent sign starts a
    // field code in Exec and the others need quoting.
    const QString awkward = root() + QStringLiteral("/data \"$x\" 100%");
    // Moves the data folder for the rest of this test. The paths are read after it, since those
    // taken before would still point to the plain place.
    const test::ScopedDataFolder awkwardHome(awkward);
    const TInstallPaths paths = TInstallPaths::current();
    ASSERT_TRUE(paths.DataFolder.startsWith(awkward));
    ASSERT_EQ(installation(download(QStringLiteral("a")), QStringLiteral("1.0.0.0")).installSelf().Outcome,
              TInstallOutcome::Installed);
    // The round trip alone would pass if writer and reader shared a mistake, so the outside tool
    // judges the file too.
    EXPECT_TRUE(validateEntry(paths.entryFile()).isEmpty()) << validateEntry(paths.entryFile()).toStdString();
    EXPECT_EQ(splitExec(entryValue(paths.entryFile(), QStringLiteral("Exec"))), QStringList{paths.target()});
    // Removal has to find its own files again under the awkward path, which depends on the entry
    // being read back correctly.
    EXPECT_TRUE(installation(paths.target(), QStringLiteral("1.0.0.0")).removeSelf(false, true).ok());
    EXPECT_FALSE(QFileInfo::exists(paths.DataFolder));
}

TEST(MachineKey, TheStartTellsWhetherTheKeyStoreCanBeUsed)
{
    struct {
        const char* Name;
        // Puts the store folder into the state of the case before the key is first asked for.
        std::function<void(const QString& aFolder)> Prepare;
        TMachineKey Expected;
    } cases[] = {
        {"fresh account", [](const QString&) {}, TMachineKey::Ready},
        {"store folder is a file", [](const QString& aFolder) { writeAll(aFolder, "x"); },
         TMachineKey::StoreDisabled},
        // A restart would find the same folder: said as unreadable, not
        // as a restart.
        {"key is a folder",
         [](const QString& aFolder) { QDir().mkpath(aFolder + QStringLiteral("/Quorvista.pem")); },
         TMachineKey::Unreadable},
    };
    for (const auto& each : cases) {
        test::TempDataFolder folder;
        // The default folder is looked up inside the loop, after the case's own account is set, so
        // that the obstacle lands in that account.
        each.Prepare(TKeyStore::defaultFolder());
        EXPECT_EQ(ensureMachineKey(), each.Expected) << each.Name;
    }
    // A key made at start is kept by the next start.
    test::TempDataFolder folder;
    ASSERT_EQ(ensureMachineKey(), TMachineKey::Ready);
    // Encrypted with the key from the first start. If the second start made a new one, this text
    // could not be decrypted below, although both starts would report Ready.
    const QString sealed = TKeyStore::forCurrentAccount().encrypt(QStringLiteral("2580"));
    ASSERT_EQ(ensureMachineKey(), TMachineKey::Ready);
    EXPECT_EQ(TKeyStore::forCurrentAccount().decrypt(sealed), QStringLiteral("2580"));
}

} // namespace
