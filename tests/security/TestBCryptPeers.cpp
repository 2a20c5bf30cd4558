// bcrypt against real peers: libxcrypt's crypt_rn and PHP's password_hash /
// password_verify. Secrets reach PHP on standard input, never as arguments.
#include "security/BCrypt.h"
#include "security/RandomSource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <vector>

// libxcrypt's crypt_rn. Its <crypt.h> is hidden behind minizip's crypt.h on the
// include path, so the one function is declared here; its work area is a
// struct crypt_data, 32768 bytes.
extern "C" char* crypt_rn(const char* aPhrase, const char* aSetting, void* aData, int aSize);

using namespace qv;

namespace {

// The phrase is passed as a C string, so a password with a NUL inside would be cut there. The
// result points into the work area and is copied into a QString before that memory goes. A null
// result becomes an empty string.
QString libxcrypt(const QByteArray& aPassword, const QByteArray& aSetting)
{
    std::vector<char> data(32768);
    const char* result = crypt_rn(aPassword.constData(), aSetting.constData(), data.data(), int(data.size()));
    return result ? QString::fromLatin1(result) : QString();
}

QString randomSalt()
{
    // Any 16 bytes through the canonical encoding: take a generated hash's salt.
    return TBCrypt::GetHashInfo(TBCrypt::GenerateHash(QString(), 0)).Salt;
}

// Runs a PHP snippet that reads JSON from standard input; returns its output lines.
QStringList runPhp(const char* aCode, const QJsonArray& aInput)
{
    // Falls back to a fixed path when php is not on the search path.
    QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    if (php.isEmpty())
        php = QStringLiteral("/usr/bin/php");
    QProcess process;
    process.start(php, {QStringLiteral("-r"), QString::fromLatin1(aCode)});
    // The empty list returned here makes the caller's size assertion stop the test before it
    // indexes any answers.
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << "php does not start";
        return {};
    }
    process.write(QJsonDocument(aInput).toJson(QJsonDocument::Compact));
    // stream_get_contents reads until end of input, so PHP would wait for more without this close.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Each snippet ends every answer with a newline. Skipping empty parts drops the piece after
    // the last one, so n cases give n lines.
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Prints 1 or 0 for each case in input order, which lets the caller match answers by index.
const char kPhpVerify[] =
    "foreach (json_decode(stream_get_contents(STDIN), true) as $c)"
    " echo password_verify($c['password'], $c['hash']) ? \"1\\n\" : \"0\\n\";";
// A cost of 0 is false in PHP and so selects the branch that leaves the cost to PHP's default.
const char kPhpHash[] =
    "foreach (json_decode(stream_get_contents(STDIN), true) as $c)"
    " echo ($c['cost'] ? password_hash($c['password'], PASSWORD_DEFAULT, ['cost' => $c['cost']])"
    " : password_hash($c['password'], PASSWORD_DEFAULT)), \"\\n\";";

// Tests pick entries 2 and 4 by index, so new passwords belong at the end. The lengths gather
// around the 72-byte limit, counted in UTF-8: 71 letters plus a two-byte character and 'z' make 74
// bytes.
const QString kPasswords[] = {
    QString(),
    QStringLiteral("a"),
    QStringLiteral("U*U"),
    QStringLiteral("correct horse battery staple"),
    QStringLiteral("пароль Жәңғ Ґєї"),
    QStringLiteral("emoji 😀 and ß"),
    QString(71, QLatin1Char('p')) + QStringLiteral("жz"), // a two-byte character across byte 72
    QString(72, QLatin1Char('q')),
    QString(73, QLatin1Char('r')),
    QString(40, QLatin1Char('s')) + QString(40, QChar(0x0416)), // 120 bytes
};

} // namespace

TEST(BCryptPeers, SameStringAsLibxcryptForAGivenSalt)
{
    // The second salt decodes to sixteen zero bytes and the third to sixteen 0xff bytes: 21 nines
    // give 126 one bits, and the top two bits of 'u' supply the rest. All three are canonical, so
    // HashWithSalt carries them over unchanged.
    const QString fixedSalts[] = {QStringLiteral("abcdefghijklmnopqrstuu"), QStringLiteral("......................"),
                                  QStringLiteral("999999999999999999999u")};
    for (int cost : {4, 5, 6}) {
        for (const QString& password : kPasswords) {
            for (const QString& salt : fixedSalts) {
                // The cost is padded to two digits, so 4 becomes "04". The salt is appended after
                // arg() has run and is not searched for place markers.
                const QString setting = QStringLiteral("$2y$%1$").arg(cost, 2, 10, QLatin1Char('0')) + salt;
                EXPECT_EQ(TBCrypt::HashWithSalt(password, cost, salt), libxcrypt(password.toUtf8(), setting.toLatin1()))
                    << password.toStdString() << " " << setting.toStdString();
            }
        }
    }
    for (int i = 0; i < 8; ++i) {
        const QString salt = randomSalt();
        // Hex turns 12 random bytes into 24 ASCII characters, so no NUL can cut the phrase short
        // on its way through the C interface.
        const QString password = QString::fromLatin1(randomSource().bytes(12).toHex());
        EXPECT_EQ(TBCrypt::HashWithSalt(password, 4, salt), libxcrypt(password.toUtf8(), "$2y$04$" + salt.toLatin1()));
    }
    // Cost 8 and 10 once each: the round count grows as it should.
    for (int cost : {8, 10}) {
        // Uses one password and one salt, because each step in cost doubles the work.
        const QString setting = QStringLiteral("$2y$%1$abcdefghijklmnopqrstuu").arg(cost, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(TBCrypt::HashWithSalt(kPasswords[4], cost, QStringLiteral("abcdefghijklmnopqrstuu")),
                  libxcrypt(kPasswords[4].toUtf8(), setting.toLatin1()));
    }
}

TEST(BCryptPeers, OtherPrefixesFromLibxcryptNeverCompareEqual)
{
    for (const QString& password : {kPasswords[2], kPasswords[4]}) {
        const QByteArray utf8 = password.toUtf8();
        EXPECT_TRUE(TBCrypt::CompareHash(password, libxcrypt(utf8, "$2y$04$abcdefghijklmnopqrstuu")));
        const QString variant2b = libxcrypt(utf8, "$2b$04$abcdefghijklmnopqrstuu");
        // Shows that everything after "$2b" equals the $2y$ result, so the refusal below can come
        // only from the prefix letter. It is an assertion because the next check would mean little
        // without it.
        ASSERT_EQ(variant2b.mid(3), libxcrypt(utf8, "$2y$04$abcdefghijklmnopqrstuu").mid(3));
        EXPECT_FALSE(TBCrypt::CompareHash(password, variant2b));
        EXPECT_FALSE(TBCrypt::CompareHash(password, libxcrypt(utf8, "$2a$04$abcdefghijklmnopqrstuu")));
    }
}

TEST(BCryptPeers, PhpVerifiesOurHashes)
{
    QJsonArray cases;
    QList<bool> expected;
    // Appends to both lists together, since answers are later matched with expectations by
    // position.
    auto add = [&](const QString& aPassword, const QString& aHash, bool aMatch) {
        cases.append(QJsonObject{{QStringLiteral("password"), aPassword}, {QStringLiteral("hash"), aHash}});
        expected.append(aMatch);
    };
    for (const QString& password : kPasswords) {
        const QString hash = TBCrypt::GenerateHash(password, 4);
        add(password, hash, true);
        // An added '!' changes the hash only if it lands within the first 72 bytes. After 71 bytes
        // it would take the place of the closing zero byte; from 72 bytes on it is ignored and PHP
        // still reports a match.
        add(password + QLatin1Char('!'), hash, password.toUtf8().size() >= 72);
    }
    add(QStringLiteral("Secret-Pass7"), TBCrypt::GenerateHash(QStringLiteral("Secret-Pass7"), 12), true);
    // Cost 0 markers are ours only: PHP refuses costs below 4.
    add(QStringLiteral("a"), TBCrypt::GenerateHash(QStringLiteral("a"), 0), false);

    const QStringList answers = runPhp(kPhpVerify, cases);
    // Must hold before the loop, which indexes both lists by the answer count.
    ASSERT_EQ(answers.size(), expected.size());
    for (qsizetype i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], expected[i] ? QStringLiteral("1") : QStringLiteral("0"))
            << cases[i].toObject().value(QStringLiteral("hash")).toString().toStdString();
}

TEST(BCryptPeers, PhpHashesVerifyHere)
{
    QJsonArray cases;
    for (const QString& password : kPasswords)
        cases.append(QJsonObject{{QStringLiteral("password"), password}, {QStringLiteral("cost"), 4}});
    // Cost 0 is the snippet's signal for PHP's default cost, not a request for a cost 0 hash.
    cases.append(QJsonObject{{QStringLiteral("password"), QStringLiteral("default cost")}, {QStringLiteral("cost"), 0}});

    const QStringList hashes = runPhp(kPhpHash, cases);
    ASSERT_EQ(hashes.size(), cases.size());
    for (qsizetype i = 0; i < hashes.size(); ++i) {
        const QString password = cases[i].toObject().value(QStringLiteral("password")).toString();
        EXPECT_TRUE(hashes[i].startsWith(QLatin1String("$2y$"))) << hashes[i].toStdString();
        EXPECT_TRUE(TBCrypt::CompareHash(password, hashes[i])) << password.toStdString() << " " << hashes[i].toStdString();
        // Longer passwords are left out because the added 'x' would fall past byte 72 and the
        // comparison would rightly succeed.
        if (password.toUtf8().size() < 72) {
            EXPECT_FALSE(TBCrypt::CompareHash(password + QLatin1Char('x'), hashes[i]));
        }
    }
}
