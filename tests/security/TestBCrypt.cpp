/*
 * Exercises TBCrypt without any outside peer, so expected strings are either written out here or
 * built by a second TBCrypt call. Most tests fix the salt with kSalt and a low cost, which keeps
 * results repeatable and quick. A hash is 60 characters: 7 for prefix and cost, 22 for the salt,
 * 31 for the digest, and the offsets used in the tests rest on that layout. GenerateHash draws a
 * salt from the installed random source, while HashWithSalt takes one from the caller, and
 * CompareHash and GetHashInfo read the result back.
 */
#include "ScopedRandom.h"
#include "security/BCrypt.h"
#include "security/RandomSource.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qv;

namespace {

// The order matters as well as the set: a character's index is its six-bit value, so '.' is 0, 'A'
// is 2, 'a' is 28 and '9' is 63.
const QString kAlphabet = QStringLiteral("./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
// 22 characters hold 132 bits for a 128-bit salt, so the last one must have its low four bits
// clear to be canonical. 'u' is 48, binary 110000, and meets that.
const QString kSalt = QStringLiteral("abcdefghijklmnopqrstuu");

// Fills every request with 0x00, 0x01, 0x02, ...
class CountingSource : public RandomSource {
public:
    void fill(void* aBuffer, size_t aSize) override
    {
        auto* bytes = static_cast<unsigned char*>(aBuffer);
        for (size_t i = 0; i < aSize; ++i)
            bytes[i] = FNext++;
    }

private:
    // Carries on from one request to the next and wraps after 0xff, so expecting 00 to 0f needs a
    // fresh object.
    unsigned char FNext = 0;
};

QString repeated(char aChar, int aCount)
{
    return QString(aCount, QLatin1Char(aChar));
}

} // namespace

TEST(BCrypt, CostTwelveHasThePhpFormatAndVerifies)
{
    const QString hash = TBCrypt::GenerateHash(QStringLiteral("Secret-Pass7"), 12);
    ASSERT_EQ(hash.size(), 60);
    EXPECT_TRUE(hash.startsWith(QLatin1String("$2y$12$"))) << hash.toStdString();
    // Skips "$2y$12$", whose '$' is not in the alphabet, and checks the 53 characters of salt and
    // digest.
    for (QChar c : hash.mid(7))
        EXPECT_TRUE(kAlphabet.contains(c)) << hash.toStdString();
    EXPECT_TRUE(TBCrypt::CompareHash(QStringLiteral("Secret-Pass7"), hash));
    EXPECT_FALSE(TBCrypt::CompareHash(QStringLiteral("Secret-Pass8"), hash));
}

TEST(BCrypt, SaltComesFromTheRandomSource)
{
    {
        const test::ScopedRandom<CountingSource> counting;
        const QString hash = TBCrypt::GenerateHash(QStringLiteral("x"), 4);
        // Bytes 00 01 .. 0f in bcrypt's base 64.
        EXPECT_EQ(TBCrypt::GetHashInfo(hash).Salt, QStringLiteral("..CA.uOD/eaGAOmJB.yMBu"));
        // Ties the two entry points together: GenerateHash must equal HashWithSalt given the salt
        // it drew. The salt's start can be checked by hand: bytes 00 01 02 split into 0, 0, 4, 2,
        // which gives "..CA".
        EXPECT_EQ(hash,
                  TBCrypt::HashWithSalt(QStringLiteral("x"), 4, QStringLiteral("..CA.uOD/eaGAOmJB.yMBu")));
    }
    const QString first = TBCrypt::GenerateHash(QStringLiteral("x"), 4);
    const QString second = TBCrypt::GenerateHash(QStringLiteral("x"), 4);
    EXPECT_NE(TBCrypt::GetHashInfo(first).Salt, TBCrypt::GetHashInfo(second).Salt);
    EXPECT_TRUE(TBCrypt::CompareHash(QStringLiteral("x"), second));
}

TEST(BCrypt, CostZeroIsFormattedAsTwoDigits)
{
    // The cost field must stay two digits wide even for 0 and 7, or the salt would no longer begin
    // at offset 7.
    const QString marker = TBCrypt::GenerateHash(QStringLiteral("a"), 0);
    EXPECT_TRUE(marker.startsWith(QLatin1String("$2y$00$"))) << marker.toStdString();
    EXPECT_EQ(marker.size(), 60);
    EXPECT_TRUE(TBCrypt::CompareHash(QStringLiteral("a"), marker));
    EXPECT_FALSE(TBCrypt::CompareHash(QStringLiteral("b"), marker));
    EXPECT_TRUE(TBCrypt::HashWithSalt(QStringLiteral("a"), 7, kSalt).startsWith(QLatin1String("$2y$07$")));
}

TEST(BCrypt, OnlyTheFirst72Utf8BytesCount)
{
    const QString base = repeated('x', 71);
    struct Case {
        QString left, right;
        bool equal;
    } cases[] = {
        {base + QStringLiteral("ya"), base + QStringLiteral("yb"), true}, // differ at byte 73
        {base + QStringLiteral("a"), base + QStringLiteral("b"), false},  // differ at byte 72
        {base + QStringLiteral("ж"), base + QStringLiteral("з"), true},   // D0 B6 / D0 B7: only D0 is inside
        {repeated('x', 72), repeated('x', 200), true},
        {repeated('x', 71), repeated('x', 72), false}, // the zero byte after 71 still counts
    };
    for (const Case& c : cases) {
        // The left text is hashed and the right one compared, so each row tells whether the two
        // share the same first 72 key bytes.
        const QString hash = TBCrypt::HashWithSalt(c.left, 4, kSalt);
        EXPECT_EQ(TBCrypt::CompareHash(c.right, hash), c.equal) << c.right.toStdString();
    }
}

TEST(BCrypt, CompareRejectsEveryMalformedHash)
{
    const QString good = TBCrypt::HashWithSalt(QStringLiteral("pw"), 4, kSalt);
    ASSERT_TRUE(TBCrypt::CompareHash(QStringLiteral("pw"), good));
    QString lastChanged = good;
    // Picks a letter that surely differs from the present one. Even a swap of 'a' (28) for 'b'
    // (29), which touches only the two spare bits of the final digest character, has to be
    // refused.
    lastChanged[59] = lastChanged[59] == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
    QString badSalt = good;
    // Index 10 lies inside the salt, which spans 7 to 28, and '!' is not in the alphabet.
    badSalt[10] = QLatin1Char('!');
    const QString bad[] = {
        good.left(59),
        good + QLatin1Char('.'),
        QString(),
        QString(good).replace(1, 2, QStringLiteral("2a")),
        QString(good).replace(1, 2, QStringLiteral("2b")),
        QString(good).replace(4, 2, QStringLiteral("0x")),
        QString(good).replace(4, 2, QStringLiteral("32")), // would be 2^32 rounds: refused, not computed
        QString(good).replace(4, 2, QStringLiteral("99")),
        QString(good).replace(4, 2, QStringLiteral("05")),
        QString(good).replace(0, 1, QStringLiteral("#")),
        badSalt,
        lastChanged,
    };
    for (const QString& hash : bad)
        EXPECT_FALSE(TBCrypt::CompareHash(QStringLiteral("pw"), hash)) << hash.toStdString();
}

TEST(BCrypt, HashWithSaltRefusesBadSaltsAndCosts)
{
    // A refusal shows as an empty string. The salts tried are one character short, one too long
    // and one with a '$' inside; the costs lie just outside 0 to 31.
    EXPECT_TRUE(TBCrypt::HashWithSalt(QStringLiteral("pw"), 4, kSalt.left(21)).isEmpty());
    EXPECT_TRUE(TBCrypt::HashWithSalt(QStringLiteral("pw"), 4, kSalt + QLatin1Char('a')).isEmpty());
    EXPECT_TRUE(
        TBCrypt::HashWithSalt(QStringLiteral("pw"), 4, QStringLiteral("abcdefghij$lmnopqrstuu")).isEmpty());
    EXPECT_TRUE(TBCrypt::HashWithSalt(QStringLiteral("pw"), -1, kSalt).isEmpty());
    EXPECT_TRUE(TBCrypt::HashWithSalt(QStringLiteral("pw"), 32, kSalt).isEmpty());
    EXPECT_TRUE(TBCrypt::GenerateHash(QStringLiteral("pw"), 32).isEmpty());
    // The unused low bits of the last salt character are dropped: the hash
    // carries the canonical salt, so a stored hash with other bits never matches.
    const QString hash =
        TBCrypt::HashWithSalt(QStringLiteral("pw"), 4, QStringLiteral("abcdefghijklmnopqrstuv"));
    EXPECT_EQ(TBCrypt::GetHashInfo(hash).Salt, kSalt);
    // Index 28 is the last salt character. 'v' is 49, so only a spare bit sets it apart from 'u'.
    EXPECT_FALSE(TBCrypt::CompareHash(QStringLiteral("pw"), QString(hash).replace(28, 1, QLatin1Char('v'))));
}

TEST(BCrypt, HashInfoAndRehash)
{
    const QString hash = TBCrypt::HashWithSalt(QStringLiteral("pw"), 5, kSalt);
    const THashInfo info = TBCrypt::GetHashInfo(hash);
    EXPECT_EQ(info.Cost, 5);
    EXPECT_EQ(info.Salt, kSalt);

    // A string of the wrong length reports cost 0, just as a real cost 0 hash does, so the empty
    // salt is what tells the two apart.
    for (const QString& other : {hash.left(59), hash + QLatin1Char('x'), QString()}) {
        const THashInfo none = TBCrypt::GetHashInfo(other);
        EXPECT_EQ(none.Cost, 0);
        EXPECT_TRUE(none.Salt.isEmpty());
    }

    // False means only that the cost field equals the wanted cost; two of these rows are not full
    // hashes. A field that is cut short or not numeric asks for a rehash, even when the wanted
    // cost is 0.
    struct Case {
        QString hash;
        int cost;
        bool rehash;
    } cases[] = {
        {hash, 5, false},
        {hash, 12, true},
        {QStringLiteral("$2y$12$") + kSalt, 12, false}, // only the digits matter
        {QStringLiteral("$2y$00$x"), 0, false},
        {QStringLiteral("$2y$1"), 1, true},
        {QStringLiteral("$2y$xx$"), 0, true},
        {QString(), 12, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TBCrypt::NeedsRehash(c.hash, c.cost), c.rehash) << c.hash.toStdString() << " " << c.cost;
}
