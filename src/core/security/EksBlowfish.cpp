#include "security/EksBlowfish.h"

#include "security/BlowfishTables.h"

#include <openssl/crypto.h>

#include <cstring>
#include <memory>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QV_EKS_X86_BMI 1
#else
#define QV_EKS_X86_BMI 0
#endif

namespace qv {

namespace {

constexpr int kKeyWords = 18;
constexpr int kBoxWords = 1024;

// "OrpheanBeholderScryDoubt" as six big-endian words.
constexpr uint32_t kMagic[6] = {0x4f727068, 0x65616e42, 0x65686f6c, 0x64657253, 0x63727944, 0x6f756274};

// Each round code is a class with Mix(aBoxes, aHalf, aOther), which does
// aOther ^= F(aHalf) over the four boxes kept one after another. The
// subkey goes into aOther before Mix, while the boxes are still being read,
// so the path from one round's loads to the next is F and one XOR.

// The per-box pointers let the compiler fold each box offset into the addressing.
struct TPortableRound {
    [[gnu::always_inline]] static inline void Mix(const uint32_t* aBoxes, uint32_t aHalf, uint32_t& aOther)
    {
        const uint32_t* box1 = aBoxes + 0x100;
        const uint32_t* box2 = aBoxes + 0x200;
        const uint32_t* box3 = aBoxes + 0x300;
        aOther ^= ((aBoxes[aHalf >> 24] + box1[aHalf >> 16 & 0xff]) ^ box2[aHalf >> 8 & 0xff]) + box3[aHalf & 0xff];
    }
};

#if QV_EKS_X86_BMI
// Compilers take the byte at bits 16-23 in a copy, a shift and a zero
// extension, and the first addition waits on it; BEXTR takes it in one
// instruction (two micro-operations on Intel, where it still saves the copy).
// SHRX takes the top byte without a copy. The byte at bits 8-15 is needed one
// step later, so BEXTR serves there too, and no operand has to sit in a
// register with a high byte: otherwise the compiler copies the half into one,
// and processors that do not rename register copies away pay a cycle per copy
// on this path, which is all of bcrypt's time.
// The displacements are the box offsets in bytes (256 words per box).
struct TX86BmiRound {
    [[gnu::always_inline]] static inline void Mix(const uint32_t* aBoxes, uint32_t aHalf, uint32_t& aOther)
    {
        uint64_t top, second, third, low;
        uint32_t f;
        asm("shrx %k[shift], %k[half], %k[top]\n\t"
            "bextr %k[secondField], %k[half], %k[second]\n\t"
            "bextr %k[thirdField], %k[half], %k[third]\n\t"
            "movzbl %b[half], %k[low]\n\t"
            "movl (%[boxes],%[top],4), %[f]\n\t"
            "addl 0x400(%[boxes],%[second],4), %[f]\n\t"
            "xorl 0x800(%[boxes],%[third],4), %[f]\n\t"
            "addl 0xc00(%[boxes],%[low],4), %[f]\n\t"
            "xorl %[f], %[other]"
            : [f] "=&r"(f), [top] "=&r"(top), [second] "=&r"(second), [third] "=&r"(third), [low] "=&r"(low),
              [other] "+r"(aOther)
            : [half] "r"(aHalf), [boxes] "r"(aBoxes), [shift] "r"(24u),
              [secondField] "r"(0x0810u), // 8 bits from bit 16
              [thirdField] "r"(0x0808u),  // 8 bits from bit 8
              "m"(*reinterpret_cast<const uint32_t(*)[kBoxWords]>(aBoxes))
            : "cc");
    }
};

bool x86BmiAvailable()
{
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    }();
    return available;
}
#endif

// The bcrypt state. Its boxes sit on a cache line boundary, so the four
// boxes take 64 whole lines.
template <class TRound>
class TEksState {
public:
    ~TEksState() { OPENSSL_cleanse(this, sizeof *this); }

    TEksBlowfish::TDigest digest(const QByteArray& aKey, int aCost, const TEksBlowfish::TSalt& aSalt);

private:
    alignas(64) uint32_t FBoxes[kBoxWords]; // the four substitution boxes
    uint32_t FSubkeys[kKeyWords];
    uint32_t FKeyWords[kKeyWords];
    uint32_t FSaltWords[4];

    [[gnu::always_inline]] inline void encryptBlock(uint32_t& aLeft, uint32_t& aRight) const;
    void loadKeyWords(const QByteArray& aKey);
    void loadSaltWords(const TEksBlowfish::TSalt& aSalt);
    void expandWithSalt();
    void mixKey(const uint32_t* aWords, int aPeriod);
    void fillState();
};

template <class TRound>
inline void TEksState<TRound>::encryptBlock(uint32_t& aLeft, uint32_t& aRight) const
{
    const uint32_t* p = FSubkeys;
    uint32_t l = aLeft ^ p[0];
    uint32_t r = aRight;
#pragma GCC unroll 8
    for (int i = 1; i < 17; i += 2) {
        r ^= p[i];
        TRound::Mix(FBoxes, l, r);
        l ^= p[i + 1];
        TRound::Mix(FBoxes, r, l);
    }
    aLeft = r ^ p[17];
    aRight = l;
}

// Password bytes and a terminating zero byte, taken cyclically, big-endian.
template <class TRound>
void TEksState<TRound>::loadKeyWords(const QByteArray& aKey)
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

template <class TRound>
void TEksState<TRound>::loadSaltWords(const TEksBlowfish::TSalt& aSalt)
{
    for (int i = 0; i < 4; ++i)
        FSaltWords[i] = uint32_t(aSalt[4 * i]) << 24 | uint32_t(aSalt[4 * i + 1]) << 16
                        | uint32_t(aSalt[4 * i + 2]) << 8 | aSalt[4 * i + 3];
}

// The first key expansion: the key into the subkeys, then the salt mixed
// into the running block before each encryption.
template <class TRound>
void TEksState<TRound>::expandWithSalt()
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

template <class TRound>
void TEksState<TRound>::mixKey(const uint32_t* aWords, int aPeriod)
{
    for (int i = 0; i < kKeyWords; ++i)
        FSubkeys[i] ^= aWords[i % aPeriod];
}

// Encrypts a zero block again and again into the subkeys and then the boxes.
template <class TRound>
void TEksState<TRound>::fillState()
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

template <class TRound>
TEksBlowfish::TDigest TEksState<TRound>::digest(const QByteArray& aKey, int aCost, const TEksBlowfish::TSalt& aSalt)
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

    TEksBlowfish::TDigest digest;
    for (int pair = 0; pair < 6; pair += 2) {
        uint32_t l = kMagic[pair], r = kMagic[pair + 1];
        for (int i = 0; i < 64; ++i)
            encryptBlock(l, r);
        for (int b = 0; b < 4; ++b) {
            digest[4 * pair + b] = uint8_t(l >> (24 - 8 * b));
            digest[4 * pair + 4 + b] = uint8_t(r >> (24 - 8 * b));
        }
    }
    return digest;
}

} // namespace

std::vector<TEksBlowfish::TRoundCode> TEksBlowfish::AvailableRoundCodes()
{
    std::vector<TRoundCode> codes;
#if QV_EKS_X86_BMI
    if (x86BmiAvailable())
        codes.push_back(TRoundCode::X86Bmi);
#endif
    codes.push_back(TRoundCode::Portable);
    return codes;
}

TEksBlowfish::TDigest TEksBlowfish::Digest(TRoundCode aCode, const QByteArray& aKey, int aCost, const TSalt& aSalt)
{
    // The state is over-aligned for the boxes' cache lines and lives on the
    // heap, where aligned new keeps that alignment; a sanitizer's substitute
    // stack frames do not.
#if QV_EKS_X86_BMI
    if (aCode == TRoundCode::X86Bmi && x86BmiAvailable())
        return std::make_unique<TEksState<TX86BmiRound>>()->digest(aKey, aCost, aSalt);
#endif
    (void)aCode;
    return std::make_unique<TEksState<TPortableRound>>()->digest(aKey, aCost, aSalt);
}

} // namespace qv
