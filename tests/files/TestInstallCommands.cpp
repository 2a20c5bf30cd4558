/*
 * Starts the real program as child processes and judges it by exit code, printed text and the
 * files it leaves. The fixture gives each test its own scratch home; start() launches a process
 * against it without waiting, and finish() waits and collects the output, so two runs can overlap.
 * That overlap is what tests the taking of turns between installs and removals. Other tests
 * uninstall while the installed copy is running, or install where the data folder cannot be used.
 */
#include "files/DesktopEntry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using namespace qv;

namespace {

// The real program started with "/s" and "/uninstall" in a scratch account:
// its own HOME, data and configuration homes and temporary folder, so that
// its single-instance guard and its install lock are private to the test.
class InstallCommands : public ::testing::Test {
protected:
    // The Desktop folder has to exist beforehand, because the installer puts a launcher into an
    // existing desktop folder and does not create one.
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        ASSERT_FALSE(program().isEmpty()) << "QV_APP names the program";
        for (const char* folder : {"home/Desktop", "tmp"})
            ASSERT_TRUE(QDir().mkpath(FRoot.filePath(QString::fromLatin1(folder))));
    }

    // Read from the environment, so the tests run whichever build QV_APP points to; SetUp stops
    // the test when it is empty.
    static QString program() { return qEnvironmentVariable("QV_APP"); }
    QString home() const { return FRoot.filePath(QStringLiteral("home")); }
    QString dataFolder() const { return home() + QStringLiteral("/.local/share/Quorvista"); }
    QString entryFile() const
    {
        return home() + QStringLiteral("/.local/share/applications/quorvista.desktop");
    }
    QString target() const { return dataFolder() + QStringLiteral("/quorvista"); }
    // The session's runtime folder of the test's own: where the running copy
    // keeps its control socket, whatever the machine's session says.
    QString runtime() const
    {
        // Made on demand and narrowed to its owner, as the desktop convention for runtime folders
        // asks.
        const QString folder = FRoot.filePath(QStringLiteral("run"));
        QDir().mkpath(folder);
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return folder;
    }

    // Returns as soon as the process is launched. The caller owns it, and destroying a QProcess
    // that still runs kills it, so a test that stops early leaves no program behind.
    std::unique_ptr<QProcess> start(const QString& aProgram, const QStringList& aArguments) const
    {
        auto process = std::make_unique<QProcess>();
        // Starts from the real environment, so that library paths and the like still work, and
        // overrides what would lead to the tester's own account.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("TMPDIR"), FRoot.filePath(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        // Lets the program come up on a machine without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->start(aProgram, aArguments);
        return process;
    }

    // Runs to the end; the exit code, or -1 when it did not end in time.
    static int finish(QProcess& aProcess, QString* aOutput = nullptr)
    {
        // Waits up to a minute for this process alone; another one started before goes on running
        // meanwhile.
        const bool ended = aProcess.waitForFinished(60000);
        if (aOutput)
            *aOutput = QString::fromUtf8(aProcess.readAllStandardOutput() + aProcess.readAllStandardError());
        // A crash also gives -1, so a test that expects 0 or 1 cannot mistake it for an orderly
        // end.
        return ended && aProcess.exitStatus() == QProcess::NormalExit ? aProcess.exitCode() : -1;
    }

    static QByteArray readAll(const QString& aPath)
    {
        QFile file(aPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FRoot;
};

TEST_F(InstallCommands, TwoInstallsStartedAtOnceTakeTurns)
{
    auto first = start(program(), {QStringLiteral("/s")});
    // The blanks and the capital letter are deliberate: this must count as "/s" too.
    auto second = start(program(), {QStringLiteral(" /S ")});
    QString firstSays, secondSays;
    EXPECT_EQ(finish(*first, &firstSays), 0) << firstSays.toStdString();
    EXPECT_EQ(finish(*second, &secondSays), 0) << secondSays.toStdString();
    // One installed, the other found it done.
    const QString both = firstSays + secondSays;
    // Either process may win, so the two outputs are joined and each message is counted once over
    // both.
    EXPECT_EQ(both.count(QLatin1String("is installed in")), 1) << both.toStdString();
    EXPECT_EQ(both.count(QLatin1String("is installed already")), 1) << both.toStdString();
    // A byte-for-byte comparison, so a truncated or interleaved copy would show.
    EXPECT_EQ(readAll(target()), readAll(program()));
    const TDesktopEntry entry = TDesktopEntry::fromText(readAll(entryFile()));
    EXPECT_EQ(splitExec(entry.value(kDesktopEntryGroup, QStringLiteral("Exec")).value_or(QString())),
              QStringList{target()});
    // Nothing else in the data folder: no half-written copy, no lock left.
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("quorvista"), QStringLiteral("quorvista.install"),
                           QStringLiteral("quorvista.svg")}));
    // Covers the scratch TMPDIR as well, where a leftover lock or temporary file would otherwise
    // go unseen.
    EXPECT_TRUE(QDir(FRoot.filePath(QStringLiteral("tmp"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(InstallCommands, InstallsAndRemovalsStartedAtOnceEndWholeEveryTime)
{
    const QString shortcut = home() + QStringLiteral("/Desktop/quorvista.desktop");
    // The home is not reset between rounds. A round that ends installed makes the next one start
    // from an existing installation, so removals meet both an empty and a full folder.
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        // Which of the two starts first changes from round to round.
        std::unique_ptr<QProcess> install, uninstall;
        if (round % 2 == 0) {
            install = start(program(), {QStringLiteral("/s")});
            uninstall = start(program(), {QStringLiteral("/uninstall")});
        } else {
            uninstall = start(program(), {QStringLiteral("/uninstall")});
            install = start(program(), {QStringLiteral("/s")});
        }
        QString installSays, uninstallSays;
        // Both commands must succeed whatever the order: an install after a removal installs, and
        // a removal with nothing to remove is no error.
        EXPECT_EQ(finish(*install, &installSays), 0) << installSays.toStdString();
        EXPECT_EQ(finish(*uninstall, &uninstallSays), 0) << uninstallSays.toStdString();

        // Either the whole installation is there, or nothing of it is.
        const bool installed = QFileInfo::exists(target());
        // The program file decides which of the two outcomes is checked; from there each other
        // file must agree with it.
        if (installed) {
            EXPECT_EQ(readAll(target()), readAll(program()));
            EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("/quorvista.svg")));
            // The record of what was written, which a later removal needs.
            EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("/quorvista.install")));
            const TDesktopEntry entry = TDesktopEntry::fromText(readAll(entryFile()));
            EXPECT_EQ(splitExec(entry.value(kDesktopEntryGroup, QStringLiteral("Exec")).value_or(QString())),
                      QStringList{target()});
            EXPECT_TRUE(QFileInfo::exists(shortcut));
        } else {
            // The folder itself must be gone, and when it is not, the message lists what is still
            // in it.
            EXPECT_FALSE(QFileInfo::exists(dataFolder()))
                << QDir(dataFolder())
                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                       .join(u' ')
                       .toStdString();
            EXPECT_FALSE(QFileInfo::exists(entryFile()));
            EXPECT_FALSE(QFileInfo::exists(shortcut));
        }
        // Later rounds would start from the broken state and only repeat the failure.
        if (HasFailure())
            break;
    }
}

TEST_F(InstallCommands, UninstallClosesTheRunningCopyAndThenRemovesIt)
{
    auto install = start(program(), {QStringLiteral("/s")});
    ASSERT_EQ(finish(*install), 0);

    // The installed program runs (the first-run wizard of an empty profile).
    auto running = start(target(), {});
    ASSERT_TRUE(running->waitForStarted());
    // The appearance of this socket is taken as the sign that the running copy can be reached.
    const QString socket = runtime() + QStringLiteral("/quorvista/instance.socket");
    QElapsedTimer waited;
    waited.start();
    // waitForStarted() only tells that the process was launched. Without this wait the removal
    // could come before the copy listens, and the request to close would not be tested. It looks
    // every 20 ms and gives up after 30 seconds.
    while (!QFileInfo::exists(socket) && waited.elapsed() < 30000)
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(socket)) << "the running copy did not come up";

    // The removal is started from the installed file itself, so the program deletes the file it
    // runs from.
    auto uninstall = start(target(), {QStringLiteral("/uninstall")});
    QString says;
    EXPECT_EQ(finish(*uninstall, &says), 0) << says.toStdString();
    EXPECT_TRUE(says.contains(QLatin1String("asking it to close"))) << says.toStdString();
    EXPECT_TRUE(running->waitForFinished(10000)) << "the running copy is still there";
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
    EXPECT_FALSE(QFileInfo::exists(entryFile()));
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/Desktop/quorvista.desktop")));
}

TEST_F(InstallCommands, AnUnwritableDataFolderGetsAClearMessage)
{
    // A file where the data folder belongs stops the superuser as well.
    QDir().mkpath(home() + QStringLiteral("/.local/share"));
    QFile blocker(dataFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    // QFile buffers what is written; closing it puts the bytes on disk before the child process
    // looks.
    blocker.close();

    auto install = start(program(), {QStringLiteral("/s")});
    QString says;
    EXPECT_EQ(finish(*install, &says), 1);
    EXPECT_TRUE(says.contains(QLatin1String("cannot create the folder"))) << says.toStdString();
    // The blocking file must keep its content: the installer may not clear it away to make room.
    EXPECT_EQ(readAll(dataFolder()), "not a folder");
    EXPECT_FALSE(QFileInfo::exists(entryFile()));

    // Removal leaves the stranger alone and names it.
    auto uninstall = start(program(), {QStringLiteral("/uninstall")});
    // Something that is not the program's own is no failure of the removal, so the code is 0 and
    // the text tells what stayed.
    EXPECT_EQ(finish(*uninstall, &says), 0);
    EXPECT_TRUE(says.contains(QLatin1String("kept"))) << says.toStdString();
    EXPECT_EQ(readAll(dataFolder()), "not a folder");
}

TEST_F(InstallCommands, AReadOnlyDataFolderIsToldAndLosesNothing)
{
    // The superuser writes into read-only folders: as root the program runs
    // as the unprivileged "nobody" in a scratch account that belongs to it.
    QString program = InstallCommands::program();
    QStringList prefix;
    // Permission bits do not bind root, so without the change of user the read-only folder would
    // be writable and the test would prove nothing.
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            GTEST_SKIP() << "runs as root and setpriv (util-linux) is missing";
        // The program's path comes last, since setpriv runs what follows its own options. With the
        // argument added later the command reads: setpriv --reuid=65534 --regid=65534
        // --clear-groups <program> /s.
        prefix = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                  QStringLiteral("--clear-groups"), program};
        program = setpriv;
    }
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    QFile settings(dataFolder() + QStringLiteral("/quorvista.q"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("settings");
    settings.close();
    // The change of owner comes after the settings file is made and before the folder turns
    // read-only, so the permissions set below apply to the user the program runs as.
    if (!prefix.isEmpty()) {
        QProcess chown;
        chown.start(QStringLiteral("chown"),
                    {QStringLiteral("-R"), QStringLiteral("65534:65534"), FRoot.path()});
        ASSERT_TRUE(chown.waitForFinished() && chown.exitCode() == 0);
    }
    // Without write permission on the folder no name in it can be added, renamed or deleted, while
    // the files stay readable. That stops the copy and later the removal.
    ASSERT_TRUE(QFile::setPermissions(dataFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    QString says;
    auto install = start(program, prefix + QStringList{QStringLiteral("/s")});
    EXPECT_EQ(finish(*install, &says), 1) << says.toStdString();
    EXPECT_TRUE(says.contains(QLatin1String("cannot copy the program"))) << says.toStdString();
    EXPECT_FALSE(QFileInfo::exists(entryFile()));
    EXPECT_FALSE(QFileInfo::exists(target()));

    auto uninstall = start(program, prefix + QStringList{QStringLiteral("/uninstall")});
    // Here the removal does fail: it meets a file of the program's own that it cannot delete,
    // unlike the stranger's file that is merely kept.
    EXPECT_EQ(finish(*uninstall, &says), 1) << says.toStdString();
    EXPECT_TRUE(says.contains(QLatin1String("cannot remove"))) << says.toStdString();
    EXPECT_EQ(readAll(dataFolder() + QStringLiteral("/quorvista.q")), "settings");
    // Write permission is given back so that the temporary folder can be deleted with its
    // contents.
    QFile::setPermissions(dataFolder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
