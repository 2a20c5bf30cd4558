#include "security/BCrypt.h"

#include "security/BlowfishTables.h"
#include "security/RandomSource.h"

#include <openssl/crypto.h>

#include <array>
#include <cstring>
#include <optional>

namespace qv {

namespace {

constexpr char kAlphabet[] = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 23; // of the 24 encrypted bytes, the last one is dropped
constexpr int kKeyWords = 18;
constexpr int kBoxWords = 1024;

// "OrpheanBeholderScryDoubt" as six big-endian words.
constexpr uint32_t kMagic[6] = {0x4f727068, 0x65616e42, 0x65686f6c, 0x64657253, 0x63727944, 0x6f756274};

using Salt = std::array<uint8_t, kSaltBytes>;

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
    auto at = [&](qsizetype aIndex) { return aIndex < aText.size() ? alphabetIndex(aText[aIndex].unicode()) : -1; };
    for (qsizetype i = 0; produced < kSaltBytes; i += 4) {
        const int c1 = at(i), c2 = at(i + 1);
        if (c1 < 0 || c2 < 0)
            break;
        salt[produced++] = uint8_t(c1 << 2 | (c2 & 0x30) >> 4);
        const int c3 = at(i + 2);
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

// Blowfish's round function over the four boxes kept one after another. The
// per-box pointers let the compiler fold each box offset into the addressing.
[[gnu::always_inline]] inline uint32_t feistel(const uint32_t* aBoxes, uint32_t aHalf)
{
    const uint32_t* box1 = aBoxes + 0x100;
    const uint32_t* box2 = aBoxes + 0x200;
    const uint32_t* box3 = aBoxes + 0x300;
    return ((aBoxes[aHalf >> 24] + box1[aHalf >> 16 & 0xff]) ^ box2[aHalf >> 8 & 0xff]) + box3[aHalf & 0xff];
}

// The bcrypt state and the expensive key schedule of EksBlowfish.
class TBCryptImpl {
public:
    ~TBCryptImpl() { OPENSSL_cleanse(this, sizeof *this); }

    // The 60-character hash string of aKey (UTF-8) with aCost (0..31) and aSalt.
    QString hash(const QByteArray& aKey, int aCost, const Salt& aSalt);

private:
    uint32_t FBoxes[kBoxWords]; // the four substitution boxes
    uint32_t FSubkeys[kKeyWords];
    uint32_t FKeyWords[kKeyWords];
    uint32_t FSaltWords[4];

    [[gnu::always_inline]] inline void encryptBlock(uint32_t& aLeft, uint32_t& aRight) const;
    void loadKeyWords(const QByteArray& aKey);
    void loadSaltWords(const Salt& aSalt);
    void expandWithSalt();
    void mixKey(const uint32_t* aWords, int aPeriod);
    void fillState();
    void encryptMagic(uint32_t (&aText)[6]) const;
};

inline void TBCryptImpl::encryptBlock(uint32_t& aLeft, uint32_t& aRight) const
{
    const uint32_t* p = FSubkeys;
    uint32_t l = aLeft ^ p[0];
    uint32_t r = aRight;
#pragma GCC unroll 8
    for (int i = 1; i < 17; i += 2) {
        r ^= feistel(FBoxes, l) ^ p[i];
        l ^= feistel(FBoxes, r) ^ p[i + 1];
    }
    aLeft = r ^ p[17];
    aRight = l;
}

// Password bytes and a terminating zero byte, taken cyclically, big-endian.
void TBCryptImpl::loadKeyWords(const QByteArray& aKey)
{
    const int length = int(aKey.size()) + 1;
    const auto byteAt = [&](int aIndex) { return aIndex < aKey.size() ? uint8_t(aKey[aIndex]) : uint8_t(0); };
    int position = 0;
    for (uint32_t& word : FKeyWords) {
        word = 0;
        for (int b = 0; b < 4; ++b) {
            word = word << 8 | byteAt(position);
            position = (position + 1) % length;
        }
    }
}

void TBCryptImpl::loadSaltWords(const Salt& aSalt)
{
    for (int i = 0; i < 4; ++i)
        FSaltWords[i] = uint32_t(aSalt[4 * i]) << 24 | uint32_t(aSalt[4 * i + 1]) << 16
                        | uint32_t(aSalt[4 * i + 2]) << 8 | aSalt[4 * i + 3];
}

// The first key expansion: the key into the subkeys, then the salt mixed
// into the running block before each encryption.
void TBCryptImpl::expandWithSalt()
{
    mixKey(FKeyWords, kKeyWords);
    uint32_t l = 0, r = 0;
    int salt = 0;
    for (int i = 0; i < kKeyWords; i += 2, salt ^= 2) {
        l ^= FSaltWords[salt];
        r ^= FSaltWords[salt + 1];
        encryptBlock(l, r);
        FSubkeys[i] = l;
        FSubkeys[i + 1] = r;
    }
    for (int i = 0; i < kBoxWords; i += 2, salt ^= 2) {
        l ^= FSaltWords[salt];
        r ^= FSaltWords[salt + 1];
        encryptBlock(l, r);
        FBoxes[i] = l;
        FBoxes[i + 1] = r;
    }
}

void TBCryptImpl::mixKey(const uint32_t* aWords, int aPeriod)
{
    for (int i = 0; i < kKeyWords; ++i)
        FSubkeys[i] ^= aWords[i % aPeriod];
}

// Encrypts a zero block again and again into the subkeys and then the boxes.
void TBCryptImpl::fillState()
{
    uint32_t l = 0, r = 0;
    for (int i = 0; i < kKeyWords; i += 2) {
        encryptBlock(l, r);
        FSubkeys[i] = l;
        FSubkeys[i + 1] = r;
    }
    for (int i = 0; i < kBoxWords; i += 2) {
        encryptBlock(l, r);
        FBoxes[i] = l;
        FBoxes[i + 1] = r;
    }
}

void TBCryptImpl::encryptMagic(uint32_t (&aText)[6]) const
{
    for (int pair = 0; pair < 6; pair += 2) {
        uint32_t l = kMagic[pair], r = kMagic[pair + 1];
        for (int i = 0; i < 64; ++i)
            encryptBlock(l, r);
        aText[pair] = l;
        aText[pair + 1] = r;
    }
}

QString TBCryptImpl::hash(const QByteArray& aKey, int aCost, const Salt& aSalt)
{
    std::memcpy(FBoxes, blowfish::kInitialBoxes, sizeof FBoxes);
    std::memcpy(FSubkeys, blowfish::kInitialSubkeys, sizeof FSubkeys);
    loadKeyWords(aKey);
    loadSaltWords(aSalt);

    expandWithSalt();
    for (uint64_t round = uint64_t(1) << aCost; round > 0; --round) {
        mixKey(FKeyWords, kKeyWords);
        fillState();
        mixKey(FSaltWords, 4);
        fillState();
    }

    uint32_t text[6];
    encryptMagic(text);
    uint8_t digest[24];
    for (int i = 0; i < 6; ++i)
        for (int b = 0; b < 4; ++b)
            digest[4 * i + b] = uint8_t(text[i] >> (24 - 8 * b));

    char out[TBCrypt::kHashLength + 1];
    std::memcpy(out, "$2y$", 4);
    out[4] = char('0' + aCost / 10);
    out[5] = char('0' + aCost % 10);
    out[6] = '$';
    encode(aSalt.data(), kSaltBytes, out + 7);
    encode(digest, kDigestBytes, out + 7 + TBCrypt::kSaltLength);
    out[TBCrypt::kHashLength] = '\0';
    OPENSSL_cleanse(digest, sizeof digest);
    OPENSSL_cleanse(text, sizeof text);
    return QString::fromLatin1(out, TBCrypt::kHashLength);
}

QString hashUtf8(const QString& aPassword, int aCost, const Salt& aSalt)
{
    QByteArray key = aPassword.toUtf8();
    const QString result = TBCryptImpl().hash(key, aCost, aSalt);
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    return result;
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
    const QString computed = hashUtf8(aPassword, cost, *salt);
    char16_t difference = 0;
    for (int i = 0; i < kHashLength; ++i)
        difference |= computed[i].unicode() ^ aHash[i].unicode();
    return difference == 0;
}

bool TBCrypt::NeedsRehash(const QString& aHash, int aCost)
{
    const int cost = parseCost(aHash);
    return cost < 0 || cost != aCost;
}

THashInfo TBCrypt::GetHashInfo(const QString& aHash)
{
    THashInfo info;
    if (aHash.size() != kHashLength)
        return info;
    info.Cost = uint8_t(qMax(parseCost(aHash), 0));
    info.Salt = aHash.mid(7, kSaltLength);
    return info;
}

} // namespace qv
