// quorvista-cli import as a nightly job runs it, on the account's own
// profile: where the lock code may come from and where not, the exit codes
// of the import with what each leaves in the database, and the commands
// waiting for or refusing a profile that the program holds (and the
// program waiting for a command).
#include "OperatorProfileFixture.h"

#include "files/DataFolder.h"
#include "files/ProfileLock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

TEST_F(OperatorCommands, TheCodeComesFromStandardInputOrADescriptorOnly)
{
    writeSample();
    const QStringList before = directoryRows();
    const QString valid = sheet("valid.xlsx", {staffRow("Anna", "Smith")});
    const struct {
        const char* What;
        QStringList Args;
        TCliInput Input;
        int Exit;
        QString Says;
    } cases[] = {
        {"code as an option",
         {"import", "--code", kCode, valid},
         offline(),
         64,
         "never taken from the command line"},
        {"code as --lock-code=", {"import", "--lock-code=" + kCode, valid}, offline(), 64, "never taken"},
        {"password option", {"import", "--password", kCode, valid}, offline(), 64, "never taken"},
        {"nothing on standard input", {"import", valid}, offline(""), 4, "no lock code"},
        {"a wrong code", {"import", valid}, offline("7391-quorvistA\n"), 4, "not accepted"},
        {"the code without its last character",
         {"import", valid},
         offline(kCode.chopped(1).toUtf8()),
         4,
         "not accepted"},
        {"an unreadable descriptor", {"import", "--code-fd", "250", valid}, offline(), 4, "descriptor 250"},
    };
    for (const auto& each : cases) {
        const TCliRun run = runCli(each.Args, each.Input);
        EXPECT_EQ(run.Exit, each.Exit) << each.What << ": " << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(each.Says)) << each.What << ": " << run.Err.toStdString();
        EXPECT_FALSE(run.Out.contains(kCode) || run.Err.contains(kCode)) << each.What;
    }
    // The environment is never asked, whatever its variables are called.
    TCliInput environment = offline("");
    for (const char* name : {"QUORVISTA_LOCK_CODE", "QUORVISTA_CODE", "LOCK_CODE", "QV_LOCK_CODE"})
        environment.Environment.insert(QString::fromLatin1(name), kCode);
    EXPECT_EQ(runCli({"import", valid}, environment).Exit, 4);
    EXPECT_EQ(directoryRows(), before);

    // The right code, typed on standard input or given on descriptor 3.
    const TCliRun stdinRun = runCli({"import", valid}, offline());
    EXPECT_EQ(stdinRun.Exit, 0) << stdinRun.Err.toStdString();
    EXPECT_TRUE(stdinRun.Out.contains("added 1, changed 0, removed 6, unchanged 0 (1 records)"))
        << stdinRun.Out.toStdString();
    TCliInput fd3 = offline("");
    fd3.CodeFd3 = kCodeLine;
    const TCliRun fdRun = runCli({"import", "--code-fd", "3", valid}, fd3);
    EXPECT_EQ(fdRun.Exit, 0) << fdRun.Err.toStdString();
    EXPECT_TRUE(fdRun.Out.contains("added 0, changed 0, removed 0, unchanged 1 (1 records)"))
        << fdRun.Out.toStdString();
}

TEST_F(OperatorCommands, ImportExitCodesAndWhatEachLeaves)
{
    writeSample();
    const QStringList before = directoryRows();
    ASSERT_EQ(before.size(), 7); // six people and the state row

    TPeerRow wrongHeader = headerRow("en");
    wrongHeader[2] = QStringLiteral("Surname please");
    const QString mismatch = FSheets.filePath("mismatch.xlsx");
    ASSERT_TRUE(writeWithXlsxWriter(mismatch, {{"Staff", {wrongHeader, staffRow("Ann", "Lee")}, {}}}));
    const QString notZip = dataDir() + QStringLiteral("/import/not_zip.xlsx");
    const QString text = FSheets.filePath("staff.txt");
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write(QByteArray(4000, 'x'));
    textFile.close();
    const QString onlyInvalid = sheet("only-invalid.xlsx", {staffRow("", "Nobody")});
    const QString russian = sheet("russian.xlsx", {staffRow("Anna", "Smith")}, "ru");
    const QString emptySheet = sheet("empty.xlsx", {});

    // Refusals and failures: nothing changes.
    const struct {
        QStringList Files;
        int Exit;
        QString Says; // on standard error or in the report
    } refused[] = {
        {{mismatch}, 2, "mismatch.xlsx"},
        {{russian}, 2, "russian.xlsx"},
        {{notZip}, 3, "not_zip.xlsx"},
        {{notZip, mismatch}, 3, "not_zip.xlsx"},
        {{text}, 3, "Only XLSX files can be imported"},
        {{onlyInvalid}, 1, "only-invalid.xlsx"},
        {{emptySheet}, 1, "never clears the whole directory"},
    };
    for (const auto& each : refused) {
        const TCliRun run = runCli(QStringList{"import"} + each.Files, offline());
        EXPECT_EQ(run.Exit, each.Exit) << each.Files.join(' ').toStdString() << "\n" << run.Err.toStdString();
        EXPECT_TRUE((run.Out + run.Err).contains(each.Says)) << each.Files.join(' ').toStdString() << "\n"
                                                             << (run.Out + run.Err).toStdString();
        EXPECT_FALSE(run.Out.contains("added ")) << each.Files.join(' ').toStdString();
        EXPECT_EQ(directoryRows(), before) << each.Files.join(' ').toStdString();
    }
    // Valid rows go in beside invalid ones: exit 1, the report lists the bad row.
    const QString mixed = sheet("mixed.xlsx", {staffRow("Anna", "Smith"), staffRow("", "Jones")});
    const TCliRun mixedRun = runCli({"import", mixed}, offline());
    EXPECT_EQ(mixedRun.Exit, 1) << mixedRun.Err.toStdString();
    EXPECT_TRUE(mixedRun.Out.contains("List of detected errors"));
    EXPECT_TRUE(mixedRun.Out.contains("added 1, changed 0, removed 6, unchanged 0 (1 records)"))
        << mixedRun.Out.toStdString();
    // The operator's own record went with the others: the program's words.
    EXPECT_TRUE(mixedRun.Err.contains("Your account is not found")) << mixedRun.Err.toStdString();
    // Every import took its backup first, as the drop's does.
    const QStringList backups =
        QDir(dataFolder() + QStringLiteral("/backup")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_FALSE(backups.isEmpty());
    EXPECT_TRUE(QFile::exists(dataFolder() + "/backup/" + backups.last() + "/quorvista.d"));
    // No copy of the report is left in the temporary folder.
    EXPECT_FALSE(QFile::exists(tempFile(QString::fromLatin1(kReportFile))));

    // A clean sheet, and again: the second run changes nothing.
    const QString clean = sheet("clean.xlsx", {staffRow("Anna", "Smith"), staffRow("Boris", "Kim")});
    const TCliRun cleanRun = runCli({"import", "--wait", "5", clean}, offline());
    EXPECT_EQ(cleanRun.Exit, 0) << cleanRun.Err.toStdString();
    EXPECT_TRUE(cleanRun.Out.contains("added 1, changed 0, removed 0, unchanged 1 (2 records)"))
        << cleanRun.Out.toStdString();
    EXPECT_FALSE(cleanRun.Err.contains("\r")) << "no progress bar without a terminal";
    const QStringList afterClean = directoryRows();
    const TCliRun again = runCli({"import", clean}, offline());
    EXPECT_EQ(again.Exit, 0);
    EXPECT_TRUE(again.Out.contains("added 0, changed 0, removed 0, unchanged 2 (2 records)"))
        << again.Out.toStdString();
    EXPECT_EQ(directoryRows(), afterClean);
    // On a terminal the import draws its progress on standard error (the
    // code then comes from a file on descriptor 3).
    const QString codeFile = FSheets.filePath("code");
    QFile code(codeFile);
    ASSERT_TRUE(code.open(QIODevice::WriteOnly));
    code.write(kCodeLine);
    code.close();
    QProcess terminal;
    TCliInput onTerminal = offline();
    onTerminal.Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    terminal.setProcessEnvironment(onTerminal.Environment);
    terminal.start(QStringLiteral("script"),
                   {QStringLiteral("-qec"),
                    QStringLiteral("'%1' import --code-fd 3 '%2' 3<'%3'").arg(cliPath(), clean, codeFile),
                    QStringLiteral("/dev/null")});
    ASSERT_TRUE(terminal.waitForFinished(180000));
    const QString drawn = QString::fromUtf8(terminal.readAllStandardOutput());
    EXPECT_EQ(terminal.exitCode(), 0) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains("importing [") && drawn.contains("100%")) << drawn.toStdString();
    EXPECT_EQ(directoryRows(), afterClean);

    // A folder gives the workbooks directly inside it, as a dropped folder does.
    const QString folder = FSheets.filePath("nightly");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(clean, folder + "/staff.xlsx"));
    EXPECT_EQ(runCli({"import", folder}, offline()).Exit, 0);
    EXPECT_EQ(directoryRows(), afterClean);
}

TEST_F(OperatorCommands, WaitsForOrRefusesAProfileAnotherProcessHolds)
{
    writeSample();
    const QStringList before = directoryRows();
    const QString valid = sheet("valid.xlsx", {staffRow("Anna", "Smith")});
    // The real program, started on the profile, holds it while it runs.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Its instance lock and socket in a folder of the test's own.
    QTemporaryDir runtime;
    environment.insert(QStringLiteral("TMPDIR"), runtime.path());
    program.setProcessEnvironment(environment);
    program.start(programPath(), {});
    ASSERT_TRUE(program.waitForStarted());
    TProfileLock probe(dataFolder());
    for (int i = 0; i < 300 && QFile::exists(TProfileLock::lockPath(dataFolder())) == false; ++i)
        QThread::msleep(100);
    ASSERT_FALSE(probe.acquire(0)) << "the program does not hold its profile";
    EXPECT_EQ(probe.holder(), program.processId());

    // Without --wait: a clear refusal, nothing written.
    const TCliRun refused = runCli({"import", valid}, offline());
    EXPECT_EQ(refused.Exit, 4);
    EXPECT_TRUE(refused.Err.contains("has the profile open")) << refused.Err.toStdString();
    EXPECT_TRUE(refused.Err.contains("--wait")) << refused.Err.toStdString();
    // Too short a wait refuses the same way.
    const TCliRun tooShort = runCli({"import", "--wait", "1", valid}, offline());
    EXPECT_EQ(tooShort.Exit, 4);
    EXPECT_EQ(directoryRows(), before);

    // With --wait the command starts once the program has gone.
    QProcess waiting;
    startCli(waiting, {"import", "--wait", "120", valid}, offline());
    ASSERT_TRUE(waiting.waitForStarted());
    waiting.write(kCodeLine);
    waiting.closeWriteChannel();
    EXPECT_FALSE(waiting.waitForFinished(2000)) << "the command did not wait";
    EXPECT_EQ(directoryRows(), before);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_TRUE(waiting.waitForFinished(120000));
    EXPECT_EQ(waiting.exitCode(), 0) << waiting.readAllStandardError().toStdString();
    EXPECT_NE(directoryRows(), before);

    // While a command holds the profile, the program waits for it.
    ASSERT_TRUE(probe.acquire(0));
    QProcess late;
    late.setProcessEnvironment(environment);
    late.start(programPath(), {});
    ASSERT_TRUE(late.waitForStarted());
    ASSERT_FALSE(late.waitForFinished(1500));
    EXPECT_TRUE(late.readAllStandardError().contains("waiting for quorvista-cli"));
    probe.release();
    TProfileLock again(dataFolder());
    bool taken = false;
    for (int i = 0; i < 100 && !taken; ++i) {
        QThread::msleep(100);
        taken = !again.acquire(0) && again.holder() == late.processId();
        again.release();
    }
    EXPECT_TRUE(taken) << "the program did not take the profile after the command";
    late.terminate();
    late.waitForFinished(30000);
}
