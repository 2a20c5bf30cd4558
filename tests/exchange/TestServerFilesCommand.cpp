/*
 * Runs the command line program as a separate process and judges it by its exit code, its output
 * and the files it writes. The first test carries the generated script and key through to a
 * running server, so the two files have to fit each other. The second collects argument lists that
 * must be refused and checks that the output folder stays empty.
 */
#include "ServerScriptNames.h"
#include "TestServer.h"

#include "exchange/WebClient.h"
#include "security/OperatorKey.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CliRun {
    // Stays -1 when the program does not start, crashes or runs too long, so it matches neither
    // the expected 0 nor 64.
    int exitCode = -1;
    QString output;
};

// QV_CLI must hold the path of the program; the subcommand is put in front of the given arguments.
CliRun runCli(const QStringList& aArguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("QV_CLI"), QStringList{QStringLiteral("server-files")} + aArguments);
    CliRun run;
    // Waits up to 60 seconds. The exit status is checked as well, because the exit code has no
    // meaning after a crash.
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    // Both streams are joined, standard output first, so a check on the text need not know where
    // the program wrote it.
    run.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return run;
}

// An unreadable file gives an empty string, which the callers catch by asserting on the text or on
// the key's status.
QString readText(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ServerFilesCommand, WritesAScriptTheServerRunsAndAKeyForTheOperator)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // Address and identifier pass the program's own filters.
    const CliRun run = runCli({QStringLiteral("--site"), QStringLiteral("HTTPS://Quorvista.test/quorvista/"),
                               QStringLiteral("--identifier"),
                               QStringLiteral("S-1-5-21-") + QLatin1String(qv::test::kTestIdentifier),
                               QStringLiteral("--out"), out.path(), QStringLiteral("--lang"), QStringLiteral("uk")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    const QString script = readText(QDir(out.path()).filePath(QStringLiteral("quorvista/index.php")));
    ASSERT_FALSE(script.isEmpty());
    // This Ukrainian comment in the script shows that the language option reached the generator.
    EXPECT_TRUE(script.contains(QStringLiteral("//каталог резервних копій")));
    // The key is read with the plain lower-case address, although the command was given capitals
    // and a path.
    const qv::TKeyFileResult key =
        qv::readOperatorKeyText(readText(QDir(out.path()).filePath(QStringLiteral("Operator.key"))),
                                QStringLiteral("https://quorvista.test"), QLatin1String(qv::test::kTestOperatorSid));
    ASSERT_EQ(key.Status, qv::TKeyFileStatus::Ok);

    // Deployed, the script knows the operator's machine and code.
    qv::test::TTestServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    ASSERT_TRUE(server.deploy(script));
    const qv::TWebClient client(QStringLiteral("https://quorvista.test"), QLatin1String(qv::test::kTestOperatorSid));
    // Nothing has been published yet, so the operator's SID is recognised but the answer is "b2"
    // and not the plain "b".
    EXPECT_EQ(client.status(), QStringLiteral("b2"));
    // The code comes from the key file and is accepted by the script, which proves that both come
    // from one generation.
    EXPECT_EQ(client.publish(key.OperatorCode, {QByteArray(2000, 'z'), "0", "header"}), QStringLiteral("aaa"));
}

TEST(ServerFilesCommand, RefusesBadArgumentsWithoutWritingAnything)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString identifier = QLatin1String(qv::test::kTestIdentifier);
    // In turn: a host without a dot, an identifier with too few parts, no output folder and a
    // language that is not offered.
    QList<QStringList> bad{
        {QStringLiteral("--site"), QStringLiteral("localhost"), QStringLiteral("--identifier"), identifier,
         QStringLiteral("--out"), out.path()},
        {QStringLiteral("--site"), QStringLiteral("example.com"), QStringLiteral("--identifier"),
         QStringLiteral("123-456"), QStringLiteral("--out"), out.path()},
        {QStringLiteral("--site"), QStringLiteral("example.com"), QStringLiteral("--identifier"), identifier},
        {QStringLiteral("--site"), QStringLiteral("example.com"), QStringLiteral("--identifier"), identifier,
         QStringLiteral("--out"), out.path(), QStringLiteral("--lang"), QStringLiteral("de")},
    };
    // What the program's filters would rewrite into another site or account.
    const QString longLabel(64, QLatin1Char('a'));
    QString longHost;
    // Each pass adds 11 characters, so the loop ends at 264 and the host has 266 with its ending,
    // beyond the DNS limit of 253. Its labels are short, so the total length alone is wrong.
    while (longHost.size() < 254)
        longHost += QStringLiteral("abcdefghij.");
    longHost += QStringLiteral("kz");
    // Quotes, a port, a space or an empty label must be refused and not dropped silently, or the
    // files would be made for a site the caller did not name.
    const QStringList rewrittenSites{QStringLiteral("example.com'"), QStringLiteral("\"example.com\""),
                                     QStringLiteral("example.com:8443"), QStringLiteral("https://example.com:443/"),
                                     QStringLiteral("exa mple.com"), QStringLiteral("example..com"),
                                     longLabel + QStringLiteral(".com"), longHost};
    for (const QString& site : rewrittenSites)
        bad.append({QStringLiteral("--site"), site, QStringLiteral("--identifier"), identifier,
                    QStringLiteral("--out"), out.path()});
    // 4294967296 is 2 to the power of 32, one more than a 32-bit part can hold. The others have a
    // last part that is too large, a stray quote and an empty part between two hyphens.
    const QStringList rewrittenIdentifiers{QStringLiteral("4294967296-2345678901-3456789012-1002"),
                                           QStringLiteral("1234567890-2345678901-3456789012-99999999999"),
                                           QStringLiteral("1234567890-2345678901-3456789012-1002'"),
                                           QStringLiteral("1234567890--2345678901-3456789012-1002")};
    for (const QString& id : rewrittenIdentifiers)
        bad.append({QStringLiteral("--site"), QStringLiteral("example.com"), QStringLiteral("--identifier"), id,
                    QStringLiteral("--out"), out.path()});
    for (const QStringList& arguments : bad) {
        const CliRun run = runCli(arguments);
        // 64 is the customary exit code for wrong usage, which keeps a refusal apart from a crash
        // or a failed write.
        EXPECT_EQ(run.exitCode, 64) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.output.contains(QLatin1String("usage"))) << run.output.toStdString();
    }
    // The runs share this folder, so one look at the end covers those that name it.
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

} // namespace
