// Every round code this processor runs against libxcrypt's crypt_rn: the
// hash string uses only the fastest one, so the others are checked here.
#include "security/EksBlowfish.h"
#include "security/RandomSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// libxcrypt's crypt_rn. Its <crypt.h> is hidden behind minizip's crypt.h on the
// include path, so the one function is declared here; its work area is a
// struct crypt_data, 32768 bytes.
extern "C" char* crypt_rn(const char* aPhrase, const char* aSetting, void* aData, int aSize);

using namespace qv;

namespace {

const char kAlphabet[] = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// bcrypt's base 64 (most significant bits first) of aData.
std::string encode(const uint8_t* aData, size_t aSize)
{
    // Packs three bytes into 24 bits, with zeros for missing ones, and emits only the characters
    // needed: one leftover byte gives 2, two give 3, and a full group is capped at 4. So 16 salt
    // bytes become 22 characters and 23 digest bytes become 31.
    std::string text;
    for (size_t i = 0; i < aSize; i += 3) {
        const uint32_t group = uint32_t(aData[i]) << 16 | (i + 1 < aSize ? uint32_t(aData[i + 1]) << 8 : 0)
                               | (i + 2 < aSize ? aData[i + 2] : 0);
        const size_t characters = std::min<size_t>(4, (aSize - i) * 8 / 6 + 1);
        for (size_t c = 0; c < characters; ++c)
            text += kAlphabet[group >> (18 - 6 * c) & 0x3f];
    }
    return text;
}

// Gives the full hash string, or an empty one when crypt_rn fails. The key ends at its first NUL,
// so test keys must not contain one.
std::string libxcrypt(const QByteArray& aKey, const std::string& aSetting)
{
    std::vector<char> data(32768);
    const char* result = crypt_rn(aKey.constData(), aSetting.c_str(), data.data(), int(data.size()));
    return result ? std::string(result) : std::string();
}

// Used only to label failures. Any code but X86Bmi is shown as Portable, so a further round code
// needs its own branch.
const char* name(TEksBlowfish::TRoundCode aCode)
{
    return aCode == TEksBlowfish::TRoundCode::X86Bmi ? "X86Bmi" : "Portable";
}

TEksBlowfish::TSalt saltOf(std::initializer_list<uint8_t> aBytes)
{
    // Bytes not listed stay zero, so an empty list gives the all-zero salt. The list must not be
    // longer than the salt, since the copy has no bounds check.
    TEksBlowfish::TSalt salt{};
    std::copy(aBytes.begin(), aBytes.end(), salt.begin());
    return salt;
}

} // namespace

TEST(EksBlowfish, EveryRoundCodeGivesLibxcryptsDigest)
{
    // The lengths sit on both sides of the 72-byte limit. Bytes from 0x80 up would spread ones
    // over their neighbours if they were sign-extended while being packed into words.
    const QByteArray keys[] = {
        QByteArray(),
        QByteArray("U*U"),
        QByteArray("correct horse battery staple"),
        QByteArray("\xff\xa3\x80\x7f\x01 high bytes stay unsigned"),
        QByteArray(71, 'p'),
        QByteArray(72, 'q'),
        QByteArray(73, 'r') + QByteArray("tail that must not count"),
    };
    std::vector<TEksBlowfish::TSalt> salts = {
        saltOf({}),
        saltOf({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}),
        saltOf({0x71, 0xd7, 0x9f, 0x82, 0x18, 0xa3, 0x92, 0x59, 0xa7, 0xa2, 0x9a, 0xab, 0xb2, 0xdb, 0xaf, 0xc3}),
    };
    for (int i = 0; i < 3; ++i) {
        TEksBlowfish::TSalt salt;
        randomSource().fill(salt.data(), salt.size());
        salts.push_back(salt);
    }

    const std::vector<TEksBlowfish::TRoundCode> codes = TEksBlowfish::AvailableRoundCodes();
    // Comes first because back() on an empty vector is undefined.
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), TEksBlowfish::TRoundCode::Portable);
    for (int cost : {4, 5, 7}) {
        for (const QByteArray& key : keys) {
            for (const TEksBlowfish::TSalt& salt : salts) {
                // Eight bytes exactly fit "$2y$04$" and its terminator, so the cost must stay at
                // two digits.
                char costText[8];
                std::snprintf(costText, sizeof costText, "$2y$%02d$", cost);
                const std::string setting = costText + encode(salt.data(), salt.size());
                const std::string expected = libxcrypt(key, setting);
                // Stops on an empty result from libxcrypt, and runs once for each cost, key and
                // salt before the round codes are compared.
                ASSERT_EQ(expected.size(), 60u) << setting;
                for (TEksBlowfish::TRoundCode code : codes) {
                    // Each round code gets identical input. The 29 characters of the setting plus
                    // 31 of encoded digest must rebuild the whole 60-character string.
                    const TEksBlowfish::TDigest digest = TEksBlowfish::Digest(code, key, cost, salt);
                    // The hash string carries 23 of the 24 bytes.
                    EXPECT_EQ(setting + encode(digest.data(), 23), expected)
                        << name(code) << " key " << key.toHex().toStdString();
                }
            }
        }
    }
}
