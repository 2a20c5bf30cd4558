/*
 * Fixes the behaviour of the TZCrypt stream cipher on which archive entries depend: its table, its
 * password handling, its running keys and the header in front of an entry. The keys move on with
 * the data, so reader and writer must start from the same Init and process the same bytes in the
 * same order. The small helpers use a new cryptor per buffer for that reason, while the header
 * test keeps one going across header and data.
 */
#include "security/ZCrypt.h"
#include "ScriptedRandomSource.h"

#include <zlib.h>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Encrypt works in place, so the buffer is taken by value and the caller keeps the plain bytes for
// comparison.
QByteArray encrypted(const QString& aPassword, QByteArray aData)
{
    TZCrypt crypt;
    crypt.Init(aPassword, true);
    crypt.Encrypt(aData);
    return aData;
}

QByteArray decrypted(const QString& aPassword, QByteArray aData)
{
    TZCrypt crypt;
    crypt.Init(aPassword, false);
    crypt.Decrypt(aData);
    return aData;
}

} // namespace

TEST(ZCrypt, KnownAnswersPinTheTable)
{
    // Computed once by an independent implementation of the cipher and its
    // table (scripts/secret-table-vectors.py); any change of either breaks every archive ever written.
    struct Case {
        QString password;
        QByteArray plain;
        QByteArray cipherHex;
    };
    // The emoji is two UTF-16 units but counts as one character: it must give a single "?", or its
    // cipher would not match that of "pass?word".
    const Case cases[] = {
        {QStringLiteral("Quorvista-Archive-1"), QByteArray("The directory archive entry.\n"),
         "3AFAEAA5C24BE801C0719FA8812D0B6348485048DCD724620038E9DB2B"},
        {QStringLiteral("pass?word"), QByteArray("abc"), "4C75C9"},
        // characters outside Windows-1252 reach the key update as "?"
        {QStringLiteral("passЖword"), QByteArray("abc"), "4C75C9"},
        {QStringLiteral("pass😀word"), QByteArray("abc"), "4C75C9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encrypted(c.password, c.plain).toHex().toUpper(), c.cipherHex) << c.password.toStdString();
        EXPECT_EQ(decrypted(c.password, QByteArray::fromHex(c.cipherHex)), c.plain) << c.password.toStdString();
    }
}

TEST(ZCrypt, RoundTripsWithTwoCryptorsAndFailsWithAnotherPassword)
{
    QByteArray large(100000, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 + i / 251);
    const QList<QByteArray> buffers{QByteArray(), QByteArray(1, '\0'), QByteArray("12 bytes!!!!"), large};
    for (const QString& password : {QString(), QStringLiteral("a"), QStringLiteral("Kð€-ŸgX$zq\\\"'")}) {
        for (const QByteArray& plain : buffers) {
            const QByteArray cipher = encrypted(password, plain);
            ASSERT_EQ(cipher.size(), plain.size());
            EXPECT_EQ(decrypted(password, cipher), plain) << password.toStdString();
            // A buffer of one byte can match by chance, and an empty one always does, so the
            // inequalities are asked of longer data only.
            if (plain.size() > 8) {
                EXPECT_NE(cipher, plain);
                EXPECT_NE(decrypted(password + QLatin1Char('x'), cipher), plain) << password.toStdString();
            }
        }
    }
}

TEST(ZCrypt, EmptyBufferLeavesKeysUnchanged)
{
    TZCrypt crypt;
    crypt.Init(QStringLiteral("secret"), true);
    const auto before = crypt.keys();
    QByteArray empty;
    crypt.Encrypt(empty);
    crypt.Decrypt(empty);
    EXPECT_EQ(crypt.keys(), before);
    // Each key must stay within 32 bits even if it is held in a wider type, because stray high
    // bits would come down in the right shifts of the key update.
    for (uint64_t key : before)
        EXPECT_EQ(key >> 32, 0u);
}

TEST(ZCrypt, KeysOfPasswordOutsideCodePageEqualQuestionMark)
{
    TZCrypt replaced, question, euro;
    replaced.Init(QStringLiteral("ключ"), true);
    question.Init(QStringLiteral("????"), true);
    euro.Init(QStringLiteral("€€€€"), true); // inside Windows-1252: its own byte
    EXPECT_EQ(replaced.keys(), question.keys());
    EXPECT_NE(euro.keys(), question.keys());
}

TEST(ZCrypt, TableIsNotTheCrc32Table)
{
    const z_crc_t* crc = get_crc_table();
    const auto& table = zcryptTable();
    int equal = 0;
    for (int i = 0; i < 256; ++i)
        equal += table[size_t(i)] == crc[i];
    EXPECT_EQ(equal, 0);

    // A cryptor with the CRC-32 table (the published cipher) cannot read ours.
    const QByteArray plain("Standard tools must not open this");
    QByteArray cipher = encrypted(QStringLiteral("pw"), plain);
    // These are the starting keys of the published ZIP cipher. The code below repeats its key
    // update and differs from the tested cipher by the table.
    uint32_t k0 = 0x12345678, k1 = 0x23456789, k2 = 0x34567890;
    const auto update = [&](uint8_t b) {
        k0 = uint32_t(crc[(k0 ^ b) & 0xFF] ^ (k0 >> 8));
        k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
        k2 = uint32_t(crc[(k2 ^ (k1 >> 24)) & 0xFF] ^ (k2 >> 8));
    };
    update('p');
    update('w');
    for (char& c : cipher) {
        // With 16 bits kept, the product below is less than 2^32 and cannot overflow.
        const uint32_t t = (k2 | 2) & 0xFFFF;
        c = char(uint8_t(c) ^ uint8_t((t * (t ^ 1)) >> 8));
        // By now c holds the decrypted byte, and that is what the keys must be fed. Updating
        // before the XOR would mix in the cipher byte.
        update(uint8_t(c));
    }
    EXPECT_NE(cipher, plain);
}

TEST(ZCrypt, EncryptionHeaderCarriesTheCheckByte)
{
    // The check byte is the top byte of the CRC, AB here. For a DOS time it is the high byte of
    // the low half.
    EXPECT_EQ(zipCheckByteOfCrc(0xAB123456u), 0xAB);
    EXPECT_EQ(zipCheckByteOfDosTime(0x5A219C3Eu), 0x9C); // time 0x9C3E in the low half

    test::ScriptedRandomScope random;
    // Eleven random bytes and the check byte make up the header.
    random.source().push(QByteArray("0123456789a"));
    TZCrypt writer;
    writer.Init(QStringLiteral("archive password"), true);
    // Making the header moves the writer's keys on, and the entry data continues from there. The
    // reader must therefore pass the header through checkZipHeader before it decrypts the data.
    const QByteArray header = makeZipHeader(writer, 0xC4);
    ASSERT_EQ(header.size(), kZipHeaderSize);
    QByteArray data("entry data");
    writer.Encrypt(data);

    TZCrypt reader;
    reader.Init(QStringLiteral("archive password"), false);
    ASSERT_TRUE(checkZipHeader(reader, header, 0xC4));
    reader.Decrypt(data);
    EXPECT_EQ(data, QByteArray("entry data"));

    // Each attempt needs a newly initialised cryptor, since one that has read a header no longer
    // has its starting keys.
    TZCrypt wrong;
    wrong.Init(QStringLiteral("archive passworD"), false);
    EXPECT_FALSE(checkZipHeader(wrong, header, 0xC4));
    TZCrypt other;
    other.Init(QStringLiteral("archive password"), false);
    EXPECT_FALSE(checkZipHeader(other, header, 0xC5));
    EXPECT_FALSE(checkZipHeader(other, header.left(11), 0xC4));
}
