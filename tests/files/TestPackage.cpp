/*
 * Builds the Debian package with cpack, unpacks it into a scratch folder and checks what an
 * installation would give the user. One long test does it in order, because each stage uses what
 * the one before it left: the package file, the unpacked tree, then the programs started from that
 * tree. Each external command goes through one helper that returns exit code and output together,
 * so a failed check can print what the tool said. ASSERT guards the steps later ones depend on,
 * EXPECT the independent findings, so one run can report several of them.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

struct TRun {
    // Stays -1 when the program does not start, runs out of time or crashes, so a comparison with
    // 0 fails in each of these cases.
    int Code = -1;
    QString Output;
};

// Runs a tool to its end (a few minutes at most) with aEnvironment.
TRun run(const QString& aProgram, const QStringList& aArguments,
         const QProcessEnvironment& aEnvironment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(aEnvironment);
    process.start(aProgram, aArguments);
    TRun result;
    // Starting has its own limit of 30 seconds; an empty or wrong program path ends here with a
    // readable text instead of an empty output.
    if (!process.waitForStarted(30000)) {
        result.Output = aProgram + QStringLiteral(" does not start");
        return result;
    }
    const bool ended = process.waitForFinished(240000);
    // Standard error is appended after standard output, not interleaved with it. The searches for
    // "error" and "warning" below rely on both channels being in one text.
    result.Output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    // An exit code means something only after a normal end; a timeout or a crash gives -1 even if
    // some output was read.
    result.Code = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

// Looks the tool up in PATH; an empty string means it was not found, which the checks below test
// with isEmpty().
QString tool(const char* aName)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(aName));
}

// The Debian package is built from this tree with cpack, unpacked into a
// scratch root as dpkg would lay it out, checked with the freedesktop and
// AppStream validators, and the program is started from there.
class Package : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a missing tool is named at once
    // rather than showing up as a failed package.
    void SetUp() override
    {
        ASSERT_TRUE(FWork.isValid());
        for (const char* name : {"dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate", "appstreamcli"})
            ASSERT_FALSE(tool(name).isEmpty()) << name << " is missing: scripts/setup.sh installs it";
    }

    // Only a name until dpkg-deb unpacks into it: the extraction creates the folder.
    QString root() const { return FWork.filePath(QStringLiteral("root")); }

    // Holds the package, the unpacked tree, the home folder and the screenshot; all of it is
    // removed with the fixture.
    QTemporaryDir FWork;
};

TEST_F(Package, TheDebianPackageInstallsValidFilesAndTheProgramStartsFromThem)
{
    // The paths of cpack and its configuration come from the environment of the test run. Without
    // QV_CPACK the program name is empty, nothing starts and the next check fails with Code -1.
    // The -B option puts the package into the scratch folder.
    const TRun built = run(qEnvironmentVariable("QV_CPACK"),
                           {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                            qEnvironmentVariable("QV_CPACK_CONFIG"), QStringLiteral("-B"), FWork.path()});
    ASSERT_EQ(built.Code, 0) << built.Output.toStdString();
    // The wildcard leaves version and architecture open. Exactly one match is required, which also
    // keeps debs.first() from being called on an empty list.
    const QStringList debs = QDir(FWork.path()).entryList({QStringLiteral("quorvista_*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << built.Output.toStdString();
    const QString deb = FWork.filePath(debs.first());

    // The dependencies come from the program's libraries.
    const TRun depends = run(tool("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
    ASSERT_EQ(depends.Code, 0) << depends.Output.toStdString();
    // A substring is enough, so a version bound or a longer package name passes too: "libssl3t64
    // (>= 3.0.0)" contains "libssl3".
    for (const char* library : {"libqt6widgets6", "libsqlcipher0", "libssl3", "libcurl4", "libc6"})
        EXPECT_TRUE(depends.Output.contains(QLatin1String(library))) << depends.Output.toStdString();

    // Extraction with -x only lays out the files: no maintainer script runs and the system's
    // package database stays as it is, so no root rights are needed.
    const TRun unpacked = run(tool("dpkg-deb"), {QStringLiteral("-x"), deb, root()});
    ASSERT_EQ(unpacked.Code, 0) << unpacked.Output.toStdString();
    const QStringList expected = {
        QStringLiteral("usr/bin/quorvista"),
        QStringLiteral("usr/share/applications/quorvista.desktop"),
        QStringLiteral("usr/share/metainfo/example.quorvista.Quorvista.metainfo.xml"),
        QStringLiteral("usr/share/icons/hicolor/scalable/apps/quorvista.svg"),
        QStringLiteral("usr/share/icons/hicolor/16x16/apps/quorvista.png"),
        QStringLiteral("usr/share/icons/hicolor/48x48/apps/quorvista.png"),
        QStringLiteral("usr/share/icons/hicolor/256x256/apps/quorvista.png"),
        QStringLiteral("usr/share/man/man1/quorvista.1.gz"),
        QStringLiteral("usr/bin/quorvista-cli"),
        QStringLiteral("usr/lib/quorvista/quorvista-cli-services.so"),
        QStringLiteral("usr/share/man/man1/quorvista-cli.1.gz"),
        QStringLiteral("usr/lib/systemd/user/quorvista-import.service"),
        QStringLiteral("usr/lib/systemd/user/quorvista-import.timer"),
        QStringLiteral("usr/share/doc/quorvista/copyright"),
        QStringLiteral("usr/share/doc/quorvista/changelog.gz"),
    };
    // EXPECT in a loop lists every absent file in one run instead of stopping at the first.
    for (const QString& file : expected)
        EXPECT_TRUE(QFileInfo(root() + QLatin1Char('/') + file).isFile()) << file.toStdString();
    EXPECT_TRUE(QFileInfo(root() + QStringLiteral("/usr/bin/quorvista")).isExecutable());

    // The program is hardened: relocations read-only after start (full
    // RELRO with immediate binding), a stack protector and checked libc calls.
    const QString program = root() + QStringLiteral("/usr/bin/quorvista");
    ASSERT_FALSE(tool("readelf").isEmpty()) << "readelf (binutils) is missing";
    // The GNU_RELRO segment alone shows only partial protection; it is full together with the
    // immediate binding checked next.
    const TRun segments =
        run(tool("readelf"), {QStringLiteral("--wide"), QStringLiteral("--program-headers"), program});
    EXPECT_TRUE(segments.Output.contains(QLatin1String("GNU_RELRO"))) << segments.Output.toStdString();
    const TRun dynamic =
        run(tool("readelf"), {QStringLiteral("--wide"), QStringLiteral("--dynamic"), program});
    // The linker can record immediate binding in two ways: as BIND_NOW, or as the word NOW in the
    // FLAGS_1 entry. The dot does not match a line break, so NOW has to stand on the same line as
    // FLAGS_1.
    EXPECT_TRUE(dynamic.Output.contains(QLatin1String("BIND_NOW"))
                || dynamic.Output.contains(QRegularExpression(QStringLiteral("FLAGS_1.*\\bNOW\\b"))))
        << dynamic.Output.toStdString();
    const TRun symbols =
        run(tool("readelf"), {QStringLiteral("--wide"), QStringLiteral("--dyn-syms"), program});
    EXPECT_TRUE(symbols.Output.contains(QLatin1String("__stack_chk_fail"))) << "no stack protector";
    // The word boundary matters: "__memcpy_chk@GLIBC" matches, while "__stack_chk_fail" does not,
    // because an underscore follows "_chk". The stack protector therefore cannot pass for a
    // checked libc call.
    EXPECT_TRUE(symbols.Output.contains(QRegularExpression(QStringLiteral("__\\w+_chk\\b"))))
        << "no checked libc call (_FORTIFY_SOURCE)";

    const TRun entry = run(tool("desktop-file-validate"),
                           {root() + QStringLiteral("/usr/share/applications/quorvista.desktop")});
    EXPECT_EQ(entry.Code, 0) << entry.Output.toStdString();
    EXPECT_FALSE(entry.Output.contains(QLatin1String("error"))) << entry.Output.toStdString();
    // With --no-net the validator fetches no address from the metadata, so the result does not
    // depend on a connection.
    const TRun metainfo =
        run(tool("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--no-net"),
             root() + QStringLiteral("/usr/share/metainfo/example.quorvista.Quorvista.metainfo.xml")});
    EXPECT_EQ(metainfo.Code, 0) << metainfo.Output.toStdString();

    // quorvista-cli finds its module where the package put it: every
    // command is listed, the operator's too.
    const TRun help = run(root() + QStringLiteral("/usr/bin/quorvista-cli"), {QStringLiteral("help")});
    EXPECT_EQ(help.Code, 0) << help.Output.toStdString();
    // The character after each name is part of the search: "import [" finds the usage line with
    // its options, not the bare word in some sentence.
    for (const char* command : {"import [", "publish [", "status [", "check-sheet [", "server-files ", "bcrypt "})
        EXPECT_TRUE(help.Output.contains(QLatin1String(command))) << command << "\n" << help.Output.toStdString();
    // Both manual pages format without a warning; the tool's describes its
    // commands, where the lock code comes from and the nightly units.
    QProcessEnvironment manEnvironment = QProcessEnvironment::systemEnvironment();
    // A fixed width puts the line breaks in the same places on each run. A phrase with spaces,
    // such as "never taken from an argument", is found only if it is not broken across lines. The
    // locale keeps messages in English for the search for "warning".
    manEnvironment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    manEnvironment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    for (const char* page : {"quorvista.1.gz", "quorvista-cli.1.gz"}) {
        const QString path = root() + QStringLiteral("/usr/share/man/man1/") + QLatin1String(page);
        const TRun manual = run(tool("man"),
                                {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                                 QStringLiteral("-l"), path},
                                manEnvironment);
        EXPECT_EQ(manual.Code, 0) << page << "\n" << manual.Output.toStdString();
        EXPECT_FALSE(manual.Output.contains(QLatin1String("warning"))) << page << "\n" << manual.Output.toStdString();
        if (QLatin1String(page) != QLatin1String("quorvista-cli.1.gz"))
            continue;
        for (const char* words : {"import", "publish", "status", "--code-fd", "--wait", "quorvista-import.timer",
                                  "EXIT STATUS", "never taken from an argument"})
            EXPECT_TRUE(manual.Output.contains(QLatin1String(words))) << words;
    }
    QFile unit(root() + QStringLiteral("/usr/lib/systemd/user/quorvista-import.service"));
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    const QString service = QString::fromUtf8(unit.readAll());
    // In a systemd unit the "-" before the path means that a failure of this command is ignored,
    // so the publish step still runs after a failed import. Publish has no "-", so its failure
    // fails the service.
    EXPECT_TRUE(service.contains(QLatin1String("ExecStart=-/usr/bin/quorvista-cli import")));
    EXPECT_TRUE(service.contains(QLatin1String("ExecStart=/usr/bin/quorvista-cli publish")));
    EXPECT_TRUE(service.contains(QLatin1String("StandardInput=file:")));

    // The unpacked program starts on the first run of an empty account and
    // saves its window.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = FWork.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    // Home, data, configuration and temporary files all point into the scratch folder, so the
    // start finds no profile and the account running the tests keeps its own untouched. The
    // offscreen platform draws without a display.
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("TMPDIR"), FWork.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString shot = FWork.filePath(QStringLiteral("shot.png"));
    const TRun started = run(root() + QStringLiteral("/usr/bin/quorvista"),
                             {QStringLiteral("--screenshot"), shot}, environment);
    ASSERT_EQ(started.Code, 0) << started.Output.toStdString();
    QFile png(shot);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // A PNG begins with 8 signature bytes, then the IHDR chunk: 4 bytes length, 4 bytes type, 4
    // bytes width at offset 16 and 4 bytes height at offset 20. So 24 bytes are enough to read the
    // size without decoding the picture.
    const QByteArray head = png.read(24);
    ASSERT_EQ(head.size(), 24);
    EXPECT_EQ(head.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    // The window's design size.
    EXPECT_EQ(qFromBigEndian<quint32>(head.constData() + 16), 958u);
    // Both numbers are stored with the high byte first: 639 is 00 00 02 7F.
    EXPECT_EQ(qFromBigEndian<quint32>(head.constData() + 20), 639u);
}

} // namespace
