/*
 * Pins the exact output of the code table, the key forms, the mask, the index tag, the keyed AES
 * layer and the seal built on them, then checks that what each writes it can read back. Fixed
 * answers guard values already stored, while round trips over sampleTexts and random texts cover
 * the rest. Where a result depends on chance, a ScriptedRandomScope supplies the draws in the
 * order the code asks for them. Most tests derive their keys from kSite. Failure has two shapes
 * here: the try functions give an empty optional, the plain ones an empty text.
 */
#include "security/CodeTable.h"
#include "security/Generators.h"
#include "security/Hashes.h"
#include "security/Sealing.h"
#include "ScriptedRandomSource.h"

#include <gtest/gtest.h>

#include <set>

using namespace qv;

namespace {

const QString kSite = QStringLiteral("https://quorvista.test");
// Differs from kSite in its last letter only and has the same length, so a refusal under it cannot
// come from a length check.
const QString kNearSite = QStringLiteral("https://quorvista.tesu");

// Texts of every kind the transforms must carry: ASCII, Cyrillic, emoji,
// punctuation whose complement is a lone surrogate, and the empty text.
QStringList sampleTexts()
{
    // The 300 letters span many AES blocks, and the last text starts with half a surrogate pair,
    // which UTF-8 cannot carry. A new sample that is not valid UTF-16 must be skipped in
    // EncodingRoundTrips too.
    return {QStringLiteral("Operator code 1!"),
            QString(),
            QStringLiteral("Пароль Құпиясөз Пароль-ї"),
            QStringLiteral("🔑 emoji 😀"),
            QStringLiteral("— € … ‘quoted’ №5 ←→"),
            QString(300, QLatin1Char('x')),
            QString(QChar(0xD800)) + QStringLiteral("lone")};
}

bool isUpperHex(const QString& aText)
{
    // An empty text passes, so callers that need content check the size as well.
    for (QChar c : aText)
        if (!QStringLiteral("0123456789ABCDEF").contains(c))
            return false;
    return true;
}

} // namespace

TEST(CodeTable, RowsHoldDistinctCodes)
{
    const auto& table = codeTable();
    // A set drops duplicates, so a size of 256 means that no code stands for two bytes in the same
    // row. A repeated code would make decoding ambiguous.
    for (const CodeTableRow& row : table)
        EXPECT_EQ(std::set<uint16_t>(row.begin(), row.end()).size(), 256u);
    EXPECT_NE(table[0], table[1]);
}

TEST(CodeTable, KnownAnswersPinTheTablesAndOffset)
{
    // Computed once by an independent implementation of the generator, the
    // tables and the encoding (scripts/secret-table-vectors.py); stored values depend on them never changing.
    EXPECT_EQ(codeTableRowOffset(), 0x21);
    EXPECT_EQ(sealWord(100), 0x05730DABu);
    EXPECT_EQ(sealWord(999), 0x4D131D0Fu);
    // 22 bytes become 44, which is 14 groups of three and two bytes over: 15 groups of four
    // characters with one "=" at the end.
    EXPECT_EQ(codeTableEncode(kSite), QStringLiteral("jp99fASxJrkp2o6wZQLG1Rr9METvODmusqXIfG.ALB4KSPSxENE8KWfUdO.="));
    EXPECT_EQ(codeTableEncode(QStringLiteral("Ключ 🔑")), QStringLiteral("sdNOh8SldYI60kcRn/UiwLA.rwcWEfEt8mG="));
    // Each character is XORed with the key character at its place: "S" is 53 and the site key
    // starts with "j", 6A, which gives 39; then "e" 65 with "p" 70 gives 15.
    EXPECT_EQ(mask(QStringLiteral("Secret-1"), siteKey(kSite)), QStringLiteral("39903F1AAC224C56"));
}

TEST(CodeTable, EncodingRoundTrips)
{
    for (const QString& text : sampleTexts()) {
        if (text.contains(QChar(0xD800)))
            continue; // not UTF-8 text
        const QString encoded = codeTableEncode(text);
        // Every UTF-8 byte becomes a two-byte code, and every three bytes begun take four
        // characters. The 16 bytes of "Operator code 1!" give 32, then (32 + 2) / 3 = 11 groups,
        // so 44 characters. The empty text gives 0.
        EXPECT_EQ(encoded.size(), (text.toUtf8().size() * 2 + 2) / 3 * 4);
        for (QChar c : encoded)
            EXPECT_TRUE(QLatin1StringView(kCodeTableAlphabet).contains(c) || c == QLatin1Char('=')) << encoded.toStdString();
        EXPECT_EQ(codeTableDecode(encoded), text);
    }
    // the same byte encodes differently at different positions
    const QString repeated = codeTableEncode(QStringLiteral("aaaaaa"));
    EXPECT_NE(repeated.left(4), repeated.mid(4, 4));
}

TEST(CodeTable, DecodingMalformedInputNeverFails)
{
    for (const QString& text : {QStringLiteral("="), QStringLiteral("a"), QStringLiteral("ab=c!d$$"),
                                QStringLiteral("Привет"), QStringLiteral("////////"), QStringLiteral("zzzz====")}) {
        const QString decoded = codeTableDecode(text);
        EXPECT_FALSE(decoded.contains(QChar(0xD800))) << text.toStdString();
        // A lone surrogate would come back from UTF-8 as a replacement character, so equality
        // means the decoder delivered well-formed text even from garbage.
        EXPECT_EQ(decoded, QString::fromUtf8(decoded.toUtf8()));
    }
    EXPECT_EQ(codeTableDecode(QString()), QString());
}

TEST(Sealing, KeysAreEncodingsOfTheirText)
{
    EXPECT_EQ(siteKey(kSite), codeTableEncode(kSite));
    EXPECT_EQ(reversedSiteKey(kSite), reverseText(siteKey(kSite)));
    EXPECT_EQ(plainKeyForm(kSite), reversedSiteKey(kSite));
    const QString path = QStringLiteral("/home/user/.local/share/Quorvista/quorvista.q");
    EXPECT_EQ(pathKey(path), reverseText(codeTableEncode(path)));
    EXPECT_NE(pathKey(path), pathKey(path + QLatin1Char('x')));
}

TEST(Sealing, MaskRoundTripsAsciiAtTwiceTheLength)
{
    // The key lengths run from 1 to the 60 characters of the site key, so texts both outrun their
    // key and fall short of it.
    const QStringList keys{siteKey(kSite), md5Hex(kSite), QStringLiteral("-1"), kSite, QStringLiteral("k")};
    for (int i = 0; i < 200; ++i) {
        QString text = randomText(int(randomSource().between(4, 90)));
        if (i % 10 == 0)
            text += QString(QChar(0)) + QChar(0x7F); // control characters too
        for (const QString& key : keys) {
            const QString masked = mask(text, key);
            ASSERT_EQ(masked.size(), 2 * text.size());
            EXPECT_TRUE(isUpperHex(masked)) << masked.toStdString();
            EXPECT_EQ(unmask(masked, key), text);
        }
    }
    // "A" with "A" gives 00, and "B" 42 with "C" 43 gives 01. Equal characters must still write
    // two digits, or the length rule breaks.
    EXPECT_EQ(mask(QStringLiteral("AB"), QStringLiteral("AC")), QStringLiteral("0001"));
    EXPECT_EQ(mask(QString(), kSite), QString());
}

TEST(Sealing, MaskKeepsTextsBeyondLatin1InTheWideForm)
{
    const QString key = md5Hex(kSite);
    for (const QString& text : {QStringLiteral("Пароль-2026!"), QStringLiteral("Abc😀defgh1!"),
                                QStringLiteral("€uro")}) {
        const QString masked = mask(text, key);
        // One leading digit, then four for each UTF-16 unit: "€uro" takes 1 + 16 = 17, although
        // only its first character needs the width. This length is odd and the narrow one even, so
        // the two forms cannot be confused.
        EXPECT_EQ(masked.size(), 1 + 4 * text.size());
        EXPECT_TRUE(isUpperHex(masked)) << masked.toStdString();
        EXPECT_EQ(unmask(masked, key), text);
    }
}

TEST(Sealing, UnmaskRejectsMalformedHex)
{
    const QString key = QStringLiteral("key");
    // Covers a half pair, a letter beyond F, lower case, a five-digit text with a wide length that
    // is still refused, a wide text with a broken last group, and a space.
    for (const QString& bad : {QStringLiteral("4"), QStringLiteral("4G"), QStringLiteral("4a"),
                               QStringLiteral("1ABCD"), QStringLiteral("0ABCDEF"), QStringLiteral("41 2")}) {
        EXPECT_FALSE(tryUnmask(bad, key).has_value()) << bad.toStdString();
        EXPECT_EQ(unmask(bad, key), QString());
    }
    // An empty key refuses even good hex, whereas an empty text is a valid input with an empty
    // result. Only tryUnmask keeps these apart, since unmask returns an empty text for both.
    EXPECT_FALSE(tryUnmask(QStringLiteral("41"), QString()).has_value());
    EXPECT_EQ(tryUnmask(QString(), key), QString());
}

TEST(Sealing, ComplementAndReverse)
{
    // Every bit of the 16-bit unit flips: 0041 becomes FFBE. Doing it twice restores the unit, so
    // no separate inverse is needed.
    EXPECT_EQ(complement(QStringLiteral("A")), QString(QChar(0xFFBE)));
    EXPECT_EQ(reverseText(QStringLiteral("abc")), QStringLiteral("cba"));
    for (const QString& text : sampleTexts()) {
        EXPECT_EQ(complement(complement(text)), text);
        EXPECT_EQ(reverseText(reverseText(text)), text);
    }
}

TEST(Sealing, IndexTagDecodesForEveryIndex)
{
    for (int n = 100; n <= 999; ++n) {
        const QString tag = indexTag(n);
        ASSERT_EQ(tag.size(), 8);
        ASSERT_TRUE(isUpperHex(tag)) << tag.toStdString();
        ASSERT_EQ(tagIndex(tag), n) << tag.toStdString();
    }
    std::set<QString> tags;
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(tagIndex(indexTag(100, uint8_t(k))), 100);
        EXPECT_EQ(tagIndex(indexTag(999, uint8_t(k))), 999);
        tags.insert(indexTag(517, uint8_t(k)));
    }
    EXPECT_EQ(tags.size(), 256u);
    // The first byte is k, and the other three are k XOR a decimal digit of n: A7 with 5, 1 and 7
    // gives A2, A6 and A0. This is why 256 values of k give 256 different tags for one index.
    EXPECT_EQ(indexTag(517, 0xA7), QStringLiteral("A7A2A6A0"));
    EXPECT_EQ(tagIndex(QStringLiteral("A7A2A6A")), -1);
    EXPECT_EQ(tagIndex(QStringLiteral("A7A2A6AZ")), -1);
}

TEST(Sealing, KeyedAesKnownAnswerRoundTripAndTampering)
{
    const QString key = QStringLiteral("9F3A");
    // The first 32 digits are the IV in clear and the other 32 a single block, since ten
    // characters and their padding fit in 16 bytes.
    const QString known = QStringLiteral("000102030405060708090A0B0C0D0E0FA0567B669597E7659CA59A4EF45A7212");
    {
        test::ScriptedRandomScope random;
        random.source().push(QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
        EXPECT_EQ(keyedAesEncrypt(QStringLiteral("Keyed text"), key), known);
    }
    EXPECT_EQ(tryKeyedAesDecrypt(known, key), QStringLiteral("Keyed text"));
    // a trailing partial block is not part of the ciphertext
    EXPECT_EQ(tryKeyedAesDecrypt(known + QStringLiteral("AB"), key), QStringLiteral("Keyed text"));

    for (const QString& text : sampleTexts()) {
        const QString first = keyedAesEncrypt(text, key);
        const QString second = keyedAesEncrypt(text, key);
        EXPECT_TRUE(isUpperHex(first));
        // 32 digits are one 16-byte block, so the value holds the IV and whole blocks and nothing
        // else.
        EXPECT_EQ(first.size() % 32, 0);
        EXPECT_NE(first, second); // fresh IV
        EXPECT_EQ(tryKeyedAesDecrypt(first, key), text);
        EXPECT_EQ(tryKeyedAesDecrypt(second, key), text);
    }
    // A 16-byte aligned text gets a whole block of padding.
    EXPECT_EQ(keyedAesEncrypt(QString(16, QLatin1Char('a')), key).size(), 2 * (16 + 32));

    QString lastByte = known;
    lastByte.back() = QLatin1Char('3');
    QString ivByte = known;
    ivByte[31] = QLatin1Char('E'); // changes the last plain byte of the first block
    // The IV alone and 63 digits both lack a complete cipher block. The changed last digit damages
    // the block itself, so its padding no longer holds.
    for (const QString& bad : {QString(), QStringLiteral("00"), known.left(32), known.left(63), known.toLower(),
                               QString(known).replace(10, 1, QLatin1Char('X')), lastByte}) {
        EXPECT_FALSE(tryKeyedAesDecrypt(bad, key).has_value()) << bad.toStdString();
        EXPECT_EQ(keyedAesDecrypt(bad, key), QString());
    }
    // The value has no field besides the IV and the blocks, so a changed IV or another key may
    // still decode to some other text. The checks therefore ask for a different result, not for a
    // failure.
    EXPECT_NE(tryKeyedAesDecrypt(ivByte, key), QStringLiteral("Keyed text"));
    EXPECT_NE(tryKeyedAesDecrypt(known, codeTableEncode(QStringLiteral("another key"))), QStringLiteral("Keyed text"));
}

TEST(Sealing, SealOpensOnlyUnderItsWebsiteAddress)
{
    for (const QString& text : sampleTexts()) {
        const QString sealed = seal(text, kSite);
        const QString again = seal(text, kSite);
        EXPECT_TRUE(isUpperHex(sealed)) << sealed.toStdString();
        EXPECT_NE(sealed, again);
        EXPECT_EQ(unseal(sealed, kSite), text);
        EXPECT_EQ(unseal(again, kSite), text);
        // A wrong address and a sealed empty text both read as an empty text, so a caller of
        // unseal cannot tell them apart.
        EXPECT_EQ(unseal(sealed, kNearSite), QString());
        EXPECT_EQ(unseal(sealed, QStringLiteral("https://quorvista.tes")), QString());
    }
}

TEST(Sealing, KnownSealedTextOpens)
{
    // Sealed once by an independent implementation with n = 517, k = 0xA7 and
    // IV 100..115: pins the word table, the code table and the AES layer.
    const QString known = QStringLiteral(
        "178776F61400955064354437E4217742F0A764E2B0B69722266506A7F077976704069651972067D050C15075A0B654"
        "0363E2609024563790D774360757A006865400C54764A514B0D456674287F034E2B091D745C63211D7C000A067F4711"
        "1A6F70757F077912002B7963324048260A7441147E08024369007A771E6E427E53704A2A490E3163002D7A01382A0B1D"
        "065666506D7B710C717D4516136971007A017F61772B7916423548250B7041610F0F703714760F716E61357C27013D27"
        "3C0D4A6572287E044C2");
    EXPECT_EQ(unseal(known, kSite), QStringLiteral("Operator code 1!"));

    // The script fixes the order in which seal draws: the index, the tag byte, then 16 bytes of
    // IV. Swapping or adding a draw changes the result, and the check of left() shows that nothing
    // remains unused.
    test::ScriptedRandomScope random;
    random.source().push32(417); // n = 100 + 417
    random.source().push32(0xA7);
    random.source().push(QByteArray::fromHex("6465666768696a6b6c6d6e6f70717273"));
    EXPECT_EQ(seal(QStringLiteral("Operator code 1!"), kSite), known);
    EXPECT_EQ(random.source().left(), 0);
}

TEST(Sealing, AnyChangedCharacterGivesEmptyText)
{
    const QString sealed = seal(QStringLiteral("x9#Secret"), kSite);
    for (qsizetype i = 0; i < sealed.size(); ++i) {
        QString changed = sealed;
        // Both substitutes are valid digits and differ from the original, so the refusal must come
        // from the content. The "g" afterwards tests the digit check at the same place.
        changed[i] = sealed.at(i) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        ASSERT_EQ(unseal(changed, kSite), QString()) << i;
        changed[i] = QLatin1Char('g');
        ASSERT_EQ(unseal(changed, kSite), QString()) << i;
    }
    for (const QString& bad : {QString(), sealed.left(sealed.size() - 2), sealed.mid(2), sealed + QStringLiteral("00"),
                               sealed.left(80), QStringLiteral("0") + sealed, sealed.toLower()})
        EXPECT_EQ(unseal(bad, kSite), QString()) << bad.toStdString();
}

TEST(Sealing, SealOfSealedComplementRoundTrips)
{
    // The archive password travels as seal(complement(seal(P))), masked.
    const QString password = randomText(40);
    // Complementing the inner seal moves its ASCII digits up to the FFxx range ("A" becomes FFBE),
    // so the outer seal has to carry text beyond Latin-1. Its own output is plain hex again, which
    // suits the mask. Opening undoes the steps from the outside in.
    const QString block = mask(seal(complement(seal(password, kSite)), kSite), reversedSiteKey(kSite));
    EXPECT_TRUE(isUpperHex(block));
    EXPECT_EQ(unseal(complement(unseal(unmask(block, reversedSiteKey(kSite)), kSite)), kSite), password);
}
