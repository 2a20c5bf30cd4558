// quorvista-cli bcrypt, run as a separate process like an administrator would.
#include "security/BCrypt.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The -1 stays when the process did not start or end normally. No test expects that code, so such
// a run cannot pass as a result.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// The program path comes from the QV_CLI environment variable, and the secrets go in on standard
// input. A failure to start or finish is recorded here, and the caller then gets a default Result.
Result runCli(const QStringList& aArgs, const QByteArray& aInput)
{
    QProcess process;
    process.start(QString::fromLocal8Bit(qgetenv("QV_CLI")), QStringList{QStringLiteral("bcrypt")} + aArgs);
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << "quorvista-cli does not start: " << qgetenv("QV_CLI").toStdString();
        return {};
    }
    process.write(aInput);
    // Marks the end of input, which is how the command can tell that a last line without a break
    // is complete.
    process.closeWriteChannel();
    // The exit code has meaning only after a normal exit, so a crash is treated like a timeout.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "quorvista-cli did not finish";
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(BcryptCommand, HashesOneLinePerSecret)
{
    // CRLF and LF lines, an empty secret, a last line without a break, UTF-8.
    const Result result = runCli({QStringLiteral("--cost"), QStringLiteral("4")},
                                 QByteArray("alpha\r\n\nbeta\n") + QStringLiteral("пароль").toUtf8());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Skipping empty parts removes only the piece after the final newline; the empty secret still
    // yields a full hash line.
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString secrets[] = {QStringLiteral("alpha"), QString(), QStringLiteral("beta"), QStringLiteral("пароль")};
    // The blank input line counts as a secret of its own, so the input makes four hashes and not
    // three.
    ASSERT_EQ(lines.size(), 4) << result.out.toStdString();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(lines[i].startsWith(QLatin1String("$2y$04$"))) << lines[i].toStdString();
        EXPECT_TRUE(TBCrypt::CompareHash(secrets[i], lines[i])) << i;
    }
    // Proves that the carriage return was stripped before hashing and not taken as part of the
    // secret.
    EXPECT_FALSE(TBCrypt::CompareHash(QStringLiteral("alpha\r"), lines[0]));
}

TEST(BcryptCommand, DefaultCostIsTwelveAndMarkersUseZero)
{
    const Result standard = runCli({}, "secret\n");
    EXPECT_EQ(standard.exitCode, 0);
    EXPECT_TRUE(standard.out.startsWith(QLatin1String("$2y$12$"))) << standard.out.toStdString();
    // Cost 0 is a permitted exception below 4; the usage test shows that 3 is refused.
    const Result marker = runCli({QStringLiteral("--cost"), QStringLiteral("0")}, "a\n");
    EXPECT_EQ(marker.exitCode, 0);
    EXPECT_TRUE(marker.out.startsWith(QLatin1String("$2y$00$"))) << marker.out.toStdString();
}

TEST(BcryptCommand, VerifyExitsZeroOnlyOnAMatch)
{
    // Only the first input line is the secret, and its break is optional. No input at all counts
    // as the empty secret, so it gives 1 against this hash but 0 against a hash of the empty
    // string. A hash cut to 59 characters counts as a mismatch with exit code 1, not as a usage
    // error.
    const QString hash = TBCrypt::GenerateHash(QStringLiteral("open sesame"), 4);
    struct Case {
        QString hash;
        QByteArray input;
        int exitCode;
    } cases[] = {
        {hash, "open sesame\n", 0},
        {hash, "open sesame\r\n", 0},
        {hash, "open sesame", 0},
        {hash, "open sesame\nsecond line is ignored\n", 0},
        {hash, "open sesamE\n", 1},
        {hash, "", 1},
        {TBCrypt::GenerateHash(QString(), 4), "", 0},
        {hash.left(59), "open sesame\n", 1},
        // PHP verifies $2a$ and $2b$ as $2y$; $2x$ (the old buggy variant) is refused.
        {QString(hash).replace(1, 2, QStringLiteral("2b")), "open sesame\n", 0},
        {QString(hash).replace(1, 2, QStringLiteral("2x")), "open sesame\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runCli({QStringLiteral("--verify"), c.hash}, c.input).exitCode, c.exitCode)
            << c.hash.toStdString() << " " << c.input.toStdString();
}

TEST(BcryptCommand, UsageErrorsExit64WithAMessage)
{
    // Covers a missing value, costs on either side of the range, a cost that is not a number, two
    // modes at once and a stray argument.
    const QStringList bad[] = {
        {QStringLiteral("--cost")},
        {QStringLiteral("--cost"), QStringLiteral("3")},
        {QStringLiteral("--cost"), QStringLiteral("32")},
        {QStringLiteral("--cost"), QStringLiteral("twelve")},
        {QStringLiteral("--verify")},
        {QStringLiteral("--cost"), QStringLiteral("4"), QStringLiteral("--verify"), QStringLiteral("x")},
        {QStringLiteral("my-secret-password")},
    };
    for (const QStringList& args : bad) {
        const Result result = runCli(args, "x\n");
        EXPECT_EQ(result.exitCode, 64) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(result.err.contains(QLatin1String("usage:"))) << result.err.toStdString();
        // Standard output stays empty on a usage error, so a script that captures it cannot take
        // the message for a hash.
        EXPECT_TRUE(result.out.isEmpty());
        // A secret typed as an argument by mistake must not be echoed in the error text, where it
        // could end up in logs.
        EXPECT_FALSE(result.err.contains(QLatin1String("my-secret-password")));
    }
}

TEST(BcryptCommand, RefusesSecretsPhpWouldNeverVerify)
{
    // Invalid UTF-8 (a lone continuation byte, an overlong form) and NUL.
    for (const QByteArray& input : {QByteArray("ok\nbad\x80secret\n"), QByteArray("\xC0\xAF\n"),
                                    QByteArray("a\0b\n", 4)}) {
        // The first input has a valid line ahead of the bad one, and the run must still end with
        // 65. The NUL case gives its length of 4 explicitly, because QByteArray would otherwise
        // stop at the NUL and pass just "a".
        const Result result = runCli({QStringLiteral("--cost"), QStringLiteral("4")}, input);
        EXPECT_EQ(result.exitCode, 65) << input.toHex().toStdString();
        EXPECT_TRUE(result.err.contains(QLatin1String("UTF-8")) || result.err.contains(QLatin1String("NUL")))
            << result.err.toStdString();
    }
    const Result verify = runCli({QStringLiteral("--verify"), TBCrypt::GenerateHash(QStringLiteral("x"), 4)},
                                 QByteArray("x\xFF\n"));
    // Unusable input is kept apart from a wrong secret, which exits with 1.
    EXPECT_EQ(verify.exitCode, 65);
}

TEST(BcryptCommand, CapsTheLineLength)
{
    // 64 MB on one line: refused at once, with memory for 4 KB only.
    const Result result = runCli({QStringLiteral("--cost"), QStringLiteral("4")}, QByteArray(64 << 20, 'a'));
    EXPECT_EQ(result.exitCode, 65);
    EXPECT_TRUE(result.err.contains(QLatin1String("longer than 4096 bytes"))) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
    // Exactly 4096 bytes are still accepted; the line break does not count towards the limit.
    const Result longest = runCli({QStringLiteral("--cost"), QStringLiteral("4")}, QByteArray(4096, 'a') + "\n");
    EXPECT_EQ(longest.exitCode, 0) << longest.err.toStdString();
}

TEST(BcryptCommand, VerifiesThePrefixesPhpAccepts)
{
    const QString hash = TBCrypt::GenerateHash(QStringLiteral("secret"), 4);
    for (const char* prefix : {"$2y$", "$2a$", "$2b$"}) {
        // Drops the four characters of "$2y$" and keeps cost, salt and digest, so the variants
        // differ only in their prefix. The command takes all three, whereas TBCrypt::CompareHash
        // accepts $2y$ alone.
        const QString variant = QLatin1String(prefix) + hash.mid(4);
        EXPECT_EQ(runCli({QStringLiteral("--verify"), variant}, "secret\n").exitCode, 0) << prefix;
        // The wrong secret shows that a changed prefix is still checked against the digest and not
        // simply waved through.
        EXPECT_EQ(runCli({QStringLiteral("--verify"), variant}, "other\n").exitCode, 1) << prefix;
    }
}
