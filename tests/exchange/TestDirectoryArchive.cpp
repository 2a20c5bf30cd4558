/*
 * Packs a database into an encrypted zip archive and checks that it comes back unchanged, and that
 * altered input is refused. The fixture does the packing afresh for each test: a password is made
 * from the operator's secret, a comment is built from that password and the website, and both go
 * into the archive. Reading runs the other way: the comment is taken from the archive, the website
 * opens it to give the password, and the password extracts the entry into a file. A separate test
 * pins digitWalk with values worked out by hand.
 */
#include "exchange/DirectoryArchive.h"

#include "platform/VersionInfo.h"
#include "security/Hashes.h"
#include "security/RandomSource.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kWebsite = QStringLiteral("https://quorvista.test");
const QString kSecret = QStringLiteral("Secret-of-the-operator!1"); // as long as the address

struct ArchiveFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        database = qv::randomSource().bytes(5000) + QByteArray(20000, 'q'); // some of it compresses
        password = qv::makeArchivePassword(kSecret);
        // The comment carries the password that encrypts the entry, so both calls must get the
        // same one; otherwise a reader would recover a password that does not open the archive.
        comment = qv::makeArchiveComment(qv::exchangeHeaderLine(QDateTime::currentDateTimeUtc()), password, kWebsite);
        const std::optional<QByteArray> packed = qv::packArchive(database, password, comment.Text);
        // A fatal failure in SetUp keeps the test body from running, so no test sees an empty
        // archive.
        ASSERT_TRUE(packed.has_value());
        archive = *packed;
    }

    QString target() const { return folder.filePath(QStringLiteral("quorvista.d")); }

    QByteArray readTarget() const
    {
        QFile file(target());
        // A missing file reads as empty, which can never equal the 25000 bytes of the database.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QByteArray database;
    QString password;
    qv::TArchiveComment comment;
    QByteArray archive;
};

TEST_F(ArchiveFixture, RoundTrip)
{
    const std::optional<QString> read = qv::readArchiveComment(archive);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, comment.Text);
    EXPECT_EQ(qv::openArchiveComment(*read, kWebsite), password);
    // Unlike the archive password, this one is derived from the comment's text without the
    // website.
    EXPECT_EQ(qv::archiveDatabasePassword(*read), comment.DatabasePassword);
    ASSERT_TRUE(qv::extractArchiveEntry(archive, password, target()));
    EXPECT_EQ(readTarget(), database);
}

TEST_F(ArchiveFixture, PasswordHoldsTheOperatorSecret)
{
    EXPECT_GE(password.size(), 33 + kSecret.size());
    EXPECT_LE(password.size(), 49 + kSecret.size());
    // A permutation of its parts: every character of the secret is there.
    QString rest = password;
    // Each character found is removed, so repeats count: the four 'e's of the secret need four in
    // the password. From the minimum length of 33 plus the secret, taking out the secret and the
    // '0' leaves the 32 expected below.
    for (QChar c : kSecret + QStringLiteral("0")) {
        const qsizetype at = rest.indexOf(c);
        ASSERT_GE(at, 0) << c.toLatin1();
        rest.remove(at, 1);
    }
    EXPECT_GE(rest.size(), 32);
}

TEST_F(ArchiveFixture, CommentLayoutKeepsTheCheckWhereOlderReadersLookForIt)
{
    const QStringList lines = comment.Text.split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("@quorvista | ") + qv::getVersion() + QStringLiteral(" | ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" | #database")));
    EXPECT_EQ(lines[1].size(), 64);
    // The last line is left out of the loop, as it may be shorter.
    for (qsizetype i = 2; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 64);
    if (qv::getVersion().size() == 7) {
        // With a seven-character version the first line is 64 characters and
        // the check covers the comment from its 131st character on.
        EXPECT_EQ(lines[0].size(), 64);
        // The offset is 64 + 2 + 64 = 130: first line, its line break and the check itself. The
        // text from there starts with the break after the check, which trimmed() removes before
        // the website is appended. Another version length would shift this offset, hence the
        // condition.
        EXPECT_EQ(lines[1], qv::sha256Hex(comment.Text.mid(130).trimmed() + kWebsite).toUpper());
    }
    EXPECT_EQ(comment.DatabasePassword.size(), 128);
}

TEST_F(ArchiveFixture, AChangedCommentCharacterIsRefused)
{
    const QStringList lines = comment.Text.split(QStringLiteral("\r\n"));
    // Skips the first line and its two-character break, then lands on the eleventh character of
    // the check.
    const qsizetype checkAt = lines[0].size() + 2 + 10;
    const qsizetype blockAt = comment.Text.size() - 5;
    for (qsizetype at : {checkAt, blockAt}) {
        QString changed = comment.Text;
        // An 'A' becomes 'B' and anything else becomes 'A', so the character really differs
        // whatever stood there.
        changed[at] = changed[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        EXPECT_TRUE(qv::openArchiveComment(changed, kWebsite).isEmpty()) << at;
    }
    // The website is part of the hashed text, so even the case of one letter matters.
    EXPECT_TRUE(qv::openArchiveComment(comment.Text, QStringLiteral("https://quorvista.tesT")).isEmpty());
    EXPECT_TRUE(qv::openArchiveComment(QStringLiteral("no lines"), kWebsite).isEmpty());
}

TEST_F(ArchiveFixture, WrongPasswordOrChangedDataIsRefusedAndLeavesNoFile)
{
    EXPECT_FALSE(qv::extractArchiveEntry(archive, password + QStringLiteral("x"), target()));
    EXPECT_FALSE(QFile::exists(target()));
    // One byte of the encrypted entry changed (after its 30-byte local
    // header, 11-byte name and 12-byte encryption header).
    QByteArray changed = archive;
    // Offset 153 is inside the entry's data, since the 5000 random bytes hardly compress. The
    // password is right here, so the refusal has to come from the changed content.
    changed[30 + 11 + 12 + 100] = char(changed[30 + 11 + 12 + 100] ^ 0x01);
    EXPECT_FALSE(qv::extractArchiveEntry(changed, password, target()));
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_FALSE(qv::readArchiveComment(QByteArray("PK not really a zip")).has_value());
    EXPECT_FALSE(qv::extractArchiveEntry(QByteArray(2000, 'x'), password, target()));
}

TEST_F(ArchiveFixture, AStandardZipReaderSeesOneEncryptedEntryButCannotOpenIt)
{
    const QString path = folder.filePath(QStringLiteral("archive.zip"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive);
    // Closing flushes the buffered bytes before Python opens the file.
    file.close();
    // Flag bit 0 marks an encrypted entry and compression type 8 is deflate. Python gets the
    // correct password, so a refusal is not due to a wrong one.
    const char* script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "i = z.infolist()\n"
        "print(len(i), i[0].filename, i[0].flag_bits & 1, i[0].compress_type, i[0].file_size, len(z.comment))\n"
        "try:\n"
        "    z.read('quorvista.d', pwd=sys.argv[2].encode())\n"
        "    print('opened')\n"
        "except RuntimeError:\n"
        "    print('refused')\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path, password});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QString output = QString::fromUtf8(python.readAllStandardOutput());
    EXPECT_EQ(output, QStringLiteral("1 quorvista.d 1 8 %1 %2\nrefused\n").arg(database.size()).arg(comment.Text.size()))
        << python.readAllStandardError().toStdString();
}

// The expected values fit one rule: a and sum start at 0, and the result is a + sum. At each
// digit, if sum equals a, a becomes the digit plus its position counted from 1; then the digit is
// added to sum. For "a1b2", the 1 at position 2 gives a = 3, and the sum reaches 3, making 6.
TEST(DigitWalk, Examples)
{
    EXPECT_EQ(qv::digitWalk(QString()), 0);
    EXPECT_EQ(qv::digitWalk(QStringLiteral("abc")), 0);
    EXPECT_EQ(qv::digitWalk(QStringLiteral("0")), 1);    // a = 0 + 1, sum 0
    EXPECT_EQ(qv::digitWalk(QStringLiteral("a1b2")), 6); // a = 1 + 2, sum 3
    EXPECT_EQ(qv::digitWalk(QStringLiteral("12")), 5);   // a = 1 + 1, then sum 1 != 2: sum 3
    EXPECT_EQ(qv::digitWalk(QStringLiteral("21x1")), 9); // a = 3; sum 2, 3; sum = a again: a = 1 + 4; sum 4
}

} // namespace
