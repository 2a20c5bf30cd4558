/*
 * Builds and checks bcrypt hash strings around the raw digest that TEksBlowfish computes. Hashing
 * from a random or a given salt and comparing all end in hashUtf8, which lays out prefix, cost,
 * salt and digest at fixed positions. Comparing means hashing again with the cost and salt read
 * from the stored string, then matching the two texts. Cost and salt must be validated before
 * hashUtf8, because it checks neither.
 */
#include "security/BCrypt.h"

#include "security/EksBlowfish.h"
#include "security/RandomSource.h"

#include <openssl/crypto.h>

#include <array>
#include <cstring>
#include <optional>

namespace qv {

namespace {

constexpr char kAlphabet[] = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kSaltBytes = TEksBlowfish::kSaltBytes;
// The 23 bytes kept encode to 31 characters; with 7 characters of prefix and 22 of salt that makes
// the 60 of kHashLength.
constexpr int kDigestBytes = TEksBlowfish::kDigestBytes - 1; // the last encrypted byte is dropped

using Salt = TEksBlowfish::TSalt;

int alphabetIndex(char16_t aChar)
{
    if (aChar == '.')
        return 0;
    if (aChar == '/')
        return 1;
    if (aChar >= 'A' && aChar <= 'Z')
        return aChar - 'A' + 2;
    if (aChar >= 'a' && aChar <= 'z')
        return aChar - 'a' + 28;
    if (aChar >= '0' && aChar <= '9')
        return aChar - '0' + 54;
    return -1;
}

// bcrypt's base 64: most significant bits first, no padding.
void encode(const uint8_t* aData, int aSize, char* aOut)
{
    int i = 0;
    // Three bytes become four characters, and a short last group stops early. The 16 salt bytes
    // give 5 * 4 + 2 = 22 characters and the 23 digest bytes 7 * 4 + 3 = 31. No terminating zero
    // is written.
    while (i < aSize) {
        unsigned carry = aData[i++];
        *aOut++ = kAlphabet[carry >> 2];
        carry = (carry & 0x03) << 4;
        if (i >= aSize) {
            *aOut++ = kAlphabet[carry];
            return;
        }
        unsigned next = aData[i++];
        *aOut++ = kAlphabet[carry | next >> 4];
        carry = (next & 0x0f) << 2;
        if (i >= aSize) {
            *aOut++ = kAlphabet[carry];
            return;
        }
        next = aData[i++];
        *aOut++ = kAlphabet[carry | next >> 6];
        *aOut++ = kAlphabet[next & 0x3f];
    }
}

// Decodes until a character outside the alphabet, the end of the text or 16 bytes.
std::optional<Salt> decodeSalt(QStringView aText)
{
    Salt salt{};
    int produced = 0;
    // Reading past the end gives -1 just like a foreign character, so one test covers both.
    auto at = [&](qsizetype aIndex) { return aIndex < aText.size() ? alphabetIndex(aText[aIndex].unicode()) : -1; };
    for (qsizetype i = 0; produced < kSaltBytes; i += 4) {
        const int c1 = at(i), c2 = at(i + 1);
        if (c1 < 0 || c2 < 0)
            break;
        salt[produced++] = uint8_t(c1 << 2 | (c2 & 0x30) >> 4);
        const int c3 = at(i + 2);
        // For a full salt the loop ends before this point's third character matters: the 16th byte
        // comes from characters 21 and 22. The low four bits of character 22 are ignored, and
        // encode later writes them as zero.
        if (produced == kSaltBytes || c3 < 0)
            break;
        salt[produced++] = uint8_t((c2 & 0x0f) << 4 | (c3 & 0x3c) >> 2);
        const int c4 = at(i + 3);
        if (produced == kSaltBytes || c4 < 0)
            break;
        salt[produced++] = uint8_t((c3 & 0x03) << 6 | c4);
    }
    if (produced < kSaltBytes)
        return std::nullopt;
    return salt;
}

// The two cost digits at positions 5-6 of a hash, or -1.
int parseCost(const QString& aHash)
{
    if (aHash.size() < 6)
        return -1;
    const char16_t tens = aHash[4].unicode(), units = aHash[5].unicode();
    if (tens < '0' || tens > '9' || units < '0' || units > '9')
        return -1;
    return (tens - '0') * 10 + (units - '0');
}

bool validCost(int aCost) { return aCost >= 0 && aCost <= TBCrypt::kMaxCost; }

QString hashUtf8(const QString& aPassword, int aCost, const Salt& aSalt)
{
    // Chosen once per process. The list ends with Portable on every processor, so front() has an
    // element.
    static const TEksBlowfish::TRoundCode fastest = TEksBlowfish::AvailableRoundCodes().front();
    QByteArray key = aPassword.toUtf8();
    TEksBlowfish::TDigest digest = TEksBlowfish::Digest(fastest, key, aCost, aSalt);
    OPENSSL_cleanse(key.data(), size_t(key.size()));

    char out[TBCrypt::kHashLength + 1];
    std::memcpy(out, "$2y$", 4);
    // Always two digits, so cost 5 is written as "05" and the salt stays at position 7. This
    // relies on the cost being at most 31.
    out[4] = char('0' + aCost / 10);
    out[5] = char('0' + aCost % 10);
    out[6] = '$';
    encode(aSalt.data(), kSaltBytes, out + 7);
    encode(digest.data(), kDigestBytes, out + 7 + TBCrypt::kSaltLength);
    out[TBCrypt::kHashLength] = '\0';
    OPENSSL_cleanse(digest.data(), digest.size());
    return QString::fromLatin1(out, TBCrypt::kHashLength);
}

} // namespace

QString TBCrypt::GenerateHash(const QString& aPassword, int aCost)
{
    if (!validCost(aCost))
        return {};
    Salt salt;
    randomSource().fill(salt.data(), salt.size());
    return hashUtf8(aPassword, aCost, salt);
}

QString TBCrypt::HashWithSalt(const QString& aPassword, int aCost, const QString& aSalt)
{
    if (!validCost(aCost) || aSalt.size() != kSaltLength)
        return {};
    const std::optional<Salt> salt = decodeSalt(aSalt);
    if (!salt)
        return {};
    return hashUtf8(aPassword, aCost, *salt);
}

bool TBCrypt::CompareHash(const QString& aPassword, const QString& aHash)
{
    if (aHash.size() != kHashLength)
        return false;
    const int cost = parseCost(aHash);
    const std::optional<Salt> salt = decodeSalt(QStringView(aHash).mid(7, kSaltLength));
    if (!validCost(cost) || !salt)
        return false;
    // The prefix needs no check of its own: the new text starts with "$2y$", so a stored hash with
    // another prefix differs here and is refused.
    const QString computed = hashUtf8(aPassword, cost, *salt);
    char16_t difference = 0;
    // Differences are gathered with OR and the loop has no early exit, so its length does not
    // depend on where the first mismatch lies.
    for (int i = 0; i < kHashLength; ++i)
        difference |= computed[i].unicode() ^ aHash[i].unicode();
    return difference == 0;
}

bool TBCrypt::NeedsRehash(const QString& aHash, int aCost)
{
    const int cost = parseCost(aHash);
    // The test for a negative cost matters when aCost is itself -1, where unreadable digits would
    // otherwise look like a match.
    return cost < 0 || cost != aCost;
}

THashInfo TBCrypt::GetHashInfo(const QString& aHash)
{
    THashInfo info;
    if (aHash.size() != kHashLength)
        return info;
    // Missing digits come back as -1, which would turn into 255 in a uint8_t, so they are raised
    // to 0 first.
    info.Cost = uint8_t(qMax(parseCost(aHash), 0));
    info.Salt = aHash.mid(7, kSaltLength);
    return info;
}

} // namespace qv
