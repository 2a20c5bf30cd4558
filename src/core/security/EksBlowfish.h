#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

namespace qv {

// bcrypt's expensive key schedule (EksBlowfish) and the encryption of
// "OrpheanBeholderScryDoubt" that follows it: the raw bytes under a bcrypt
// hash string. TBCrypt does the text around them.
class TEksBlowfish {
public:
    static constexpr int kSaltBytes = 16;
    static constexpr int kDigestBytes = 24;
    using TSalt = std::array<uint8_t, kSaltBytes>;
    using TDigest = std::array<uint8_t, kDigestBytes>;

    // Machine code for Blowfish's round function. All give the same digest;
    // the round function is all of bcrypt's time and a chain of dependent
    // loads, so the cycles between one load and the next decide the speed.
    enum class TRoundCode {
        Portable, // C++ for any processor
        X86Bmi,   // x86-64 with BMI1 and BMI2: every byte of a half in one instruction, no register copies
    };

    // The round codes this processor runs, the fastest first.
    static std::vector<TRoundCode> AvailableRoundCodes();

    // The 24 digest bytes for aKey (its bytes and a terminating zero byte,
    // taken cyclically), 2^aCost rounds (aCost 0..31) and aSalt. A round code
    // this processor does not run falls back to Portable.
    static TDigest Digest(TRoundCode aCode, const QByteArray& aKey, int aCost, const TSalt& aSalt);
};

} // namespace qv
