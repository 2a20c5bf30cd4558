// quorvista-cli bcrypt, run as a separate process like an administrator would.
#include "security/BCrypt.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace qv;

namespace {

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

Result runCli(const QStringList& aArgs, const QByteArray& aInput)
{
    QProcess process;
    process.start(QString::fromLocal8Bit(qgetenv("QV_CLI")), QStringList{QStringLiteral("bcrypt")} + aArgs);
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << "quorvista-cli does not start: " << qgetenv("QV_CLI").toStdString();
        return {};
    }
    process.write(aInput);
    process.closeWriteChannel();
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
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString secrets[] = {QStringLiteral("alpha"), QString(), QStringLiteral("beta"), QStringLiteral("пароль")};
    ASSERT_EQ(lines.size(), 4) << result.out.toStdString();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(lines[i].startsWith(QLatin1String("$2y$04$"))) << lines[i].toStdString();
        EXPECT_TRUE(TBCrypt::CompareHash(secrets[i], lines[i])) << i;
    }
    EXPECT_FALSE(TBCrypt::CompareHash(QStringLiteral("alpha\r"), lines[0]));
}

TEST(BcryptCommand, DefaultCostIsTwelveAndMarkersUseZero)
{
    const Result standard = runCli({}, "secret\n");
    EXPECT_EQ(standard.exitCode, 0);
    EXPECT_TRUE(standard.out.startsWith(QLatin1String("$2y$12$"))) << standard.out.toStdString();
    const Result marker = runCli({QStringLiteral("--cost"), QStringLiteral("0")}, "a\n");
    EXPECT_EQ(marker.exitCode, 0);
    EXPECT_TRUE(marker.out.startsWith(QLatin1String("$2y$00$"))) << marker.out.toStdString();
}

TEST(BcryptCommand, VerifyExitsZeroOnlyOnAMatch)
{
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
        {QString(hash).replace(1, 2, QStringLiteral("2b")), "open sesame\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runCli({QStringLiteral("--verify"), c.hash}, c.input).exitCode, c.exitCode)
            << c.hash.toStdString() << " " << c.input.toStdString();
}

TEST(BcryptCommand, UsageErrorsExit64WithAMessage)
{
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
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_FALSE(result.err.contains(QLatin1String("my-secret-password")));
    }
}
