// The files quorvista-cli writes (--out of qr and server-files): on a "full
// disk" (RLIMIT_FSIZE, SIGXFSZ ignored, in the child only) the command fails
// and the previous files stay; a planted link or a special file at an output
// is refused, and server-files writes both of its files or neither.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Stands in an output before a run; finding it again proves the file was left alone.
const QByteArray kOld("OLD CONTENT");
const QString kIdentifier = QStringLiteral("1234567890-2345678901-3456789012-1002");

struct CliRun {
    // Stays -1 when the program crashes or overruns its time, which matches none of the codes
    // expected below.
    int exitCode = -1;
    QString output;
};

// Runs the program named by QV_CLI and waits up to a minute. The file limit, when given, caps the
// size in bytes of any file the child writes.
CliRun runCli(const QStringList& aArguments, rlim_t aFileLimit = RLIM_INFINITY)
{
    QProcess process;
    process.setChildProcessModifier([aFileLimit] {
        // This runs in the child between fork and exec, so the test process keeps its own limits.
        // Both the ignored signal and the limit survive the exec.
        if (aFileLimit == RLIM_INFINITY)
            return;
        ::signal(SIGXFSZ, SIG_IGN);
        // With the signal ignored, a write past the limit returns an error instead of killing the
        // program, which is how it gets to report the failure.
        const rlimit limit{aFileLimit, aFileLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(qEnvironmentVariable("QV_CLI"), aArguments);
    CliRun run;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return run;
}

QByteArray readBytes(const QString& aPath)
{
    QFile file(aPath);
    // The marker keeps a file that is gone from passing for an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& aPath, const QByteArray& aData)
{
    QDir().mkpath(QFileInfo(aPath).path());
    // Removing first unlinks whatever has the name, so a link there would be replaced and not
    // written through.
    QFile::remove(aPath);
    QFile file(aPath);
    // A fatal assertion returns from the function it stands in, which is why this helper returns
    // void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aData);
}

QStringList temporaries(const QString& aFolder)
{
    // The names begin with a dot, so without the Hidden filter the list would be empty whatever
    // was left behind.
    return QDir(aFolder).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
}

QStringList serverFilesArguments(const QString& aOut)
{
    return {QStringLiteral("server-files"), QStringLiteral("--site"), QStringLiteral("quorvista.test"),
            QStringLiteral("--identifier"), kIdentifier, QStringLiteral("--out"), aOut};
}

TEST(CliOutputs, QrOnAFullDiskFailsAndKeepsTheOldImage)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("code.svg"));
    writeBytes(out, kOld);
    // At a limit of one byte no image fits, so the write is bound to fail.
    const CliRun full = runCli({QStringLiteral("qr"), QStringLiteral("HELLO"), QStringLiteral("--out"), out}, 1);
    EXPECT_EQ(full.exitCode, 73) << full.output.toStdString();
    EXPECT_TRUE(full.output.contains(QStringLiteral("cannot write"))) << full.output.toStdString();
    EXPECT_EQ(readBytes(out), kOld);
    EXPECT_TRUE(temporaries(dir.path()).isEmpty());
    // The same command without the limit succeeds, which shows that the limit caused the failure
    // above.
    const CliRun ok = runCli({QStringLiteral("qr"), QStringLiteral("HELLO"), QStringLiteral("--out"), out});
    EXPECT_EQ(ok.exitCode, 0) << ok.output.toStdString();
    EXPECT_TRUE(readBytes(out).startsWith("<?xml"));
}

TEST(CliOutputs, QrRefusesLinksAndSpecialFiles)
{
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim"));
    writeBytes(victim, kOld);
    const QString link = dir.filePath(QStringLiteral("link.svg"));
    ASSERT_TRUE(QFile::link(victim, link));
    const QString fifo = dir.filePath(QStringLiteral("fifo.svg"));
    // Opening a FIFO for writing waits for a reader, and none exists here. A program that hung on
    // it would run out the minute in runCli and come back as -1.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.svg"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& out : {link, fifo, folder}) {
        const CliRun run = runCli({QStringLiteral("qr"), QStringLiteral("HELLO"), QStringLiteral("--out"), out});
        EXPECT_EQ(run.exitCode, 73) << out.toStdString() << " " << run.output.toStdString();
    }
    EXPECT_EQ(readBytes(victim), kOld);
    // The link must still be a link: replacing it with a regular file would spare the victim but
    // is not the refusal expected here.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST(CliOutputs, ServerFilesOnAFullDiskWritesNeither)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("quorvista/index.php"));
    const QString key = dir.filePath(QStringLiteral("Operator.key"));
    // Both outputs start with old content, so the key, which would fit under the limit, shows
    // whether it was replaced before the script failed.
    writeBytes(script, kOld);
    writeBytes(key, kOld);
    // The key file (a few hundred bytes) fits, the script (kilobytes) does not.
    const CliRun run = runCli(serverFilesArguments(dir.path()), 2048);
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("nothing written"))) << run.output.toStdString();
    EXPECT_EQ(readBytes(script), kOld);
    EXPECT_EQ(readBytes(key), kOld);
    EXPECT_TRUE(temporaries(dir.path()).isEmpty());
    // The two outputs lie in different folders, so leftovers are looked for in both.
    EXPECT_TRUE(temporaries(dir.filePath(QStringLiteral("quorvista"))).isEmpty());

    const CliRun ok = runCli(serverFilesArguments(dir.path()));
    ASSERT_EQ(ok.exitCode, 0) << ok.output.toStdString();
    EXPECT_TRUE(readBytes(script).startsWith("<?php"));
    // The operator's key: private, and beside the folder that is uploaded.
    EXPECT_EQ(QFileInfo(key).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                              | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("quorvista/Operator.key"))));
}

TEST(CliOutputs, ServerFilesNeverWriteThroughALink)
{
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim"));
    writeBytes(victim, kOld);
    const QString script = dir.filePath(QStringLiteral("out/quorvista/index.php"));
    const QString key = dir.filePath(QStringLiteral("out/Operator.key"));
    // The link is planted at one output per round, so a check made for just one of them would fail
    // the other round.
    for (const QString& planted : {script, key}) {
        // Clears what the previous round left; the planted link is deleted as a link and the
        // victim stays.
        QDir(dir.filePath(QStringLiteral("out"))).removeRecursively();
        QDir().mkpath(QFileInfo(script).path());
        ASSERT_TRUE(QFile::link(victim, planted));
        const CliRun run = runCli(serverFilesArguments(dir.filePath(QStringLiteral("out"))));
        EXPECT_EQ(run.exitCode, 1) << planted.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("symbolic link"))) << run.output.toStdString();
        EXPECT_EQ(readBytes(victim), kOld);
        EXPECT_TRUE(QFileInfo(planted).isSymLink());
        // The output without a link could have been written, so its absence shows that one refusal
        // stops both.
        const QString other = planted == script ? key : script;
        EXPECT_FALSE(QFileInfo::exists(other)) << other.toStdString();
    }
}

} // namespace
