#include "security/PasswordPreHash.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(PasswordPreHash, CaseMixTable)
{
    struct Case {
        const char* digest;
        const char* mixed;
    } cases[] = {
        {"", ""},
        {"abcdef0", "abcdef0"},                   // no digit 1..9: unchanged
        {"1abcdef", "1abcdef"},                   // n = 2, s = 1 < n: unchanged
        {"1111", "1111"},                         // n = 5, only four digits, s = 4 < n
        {"a9bcdef", "A9BCDEF"},                   // n = 1, s = 9 runs past the end
        {"ab3cdefab", "AB3cdefab"},               // positions 1..3
        {"00a5bcdef", "00A5Bcdef"},               // zeros are not counted
        {"0a2fa1ebbcd1ee", "0a2Fa1ebbcd1ee"},     // n = 3: digits 2, 1, 1 (not only those among the first 3)
        {"11a9ccccccccccc", "11A9CCCCCCCcccc"},   // n = 3, s = 11: positions 3..11
    };
    for (const Case& c : cases)
        EXPECT_EQ(passwordCaseMix(QString::fromLatin1(c.digest)), QString::fromLatin1(c.mixed)) << c.digest;
}

TEST(PasswordPreHash, ReversedSha512WithTheCaseMix)
{
    struct Case {
        QString password;
        const char* preHash;
    } cases[] = {
        // SHA-512 of "" has nine "1": n = 10, the first ten digits sum to 45.
        {QString(),
         "cf83e1357EEFB8BDF1542850D66D8007D620E4050B5715dc83f4a921d36ce9ce"
         "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
        {QStringLiteral("abc"), // SHA-512 of "cba"
         "3b1d17bFEC8DBE96E4D00A9ABA69A8EA19579D79e12e2dcdd915be0380a1a9ce"
         "e27aac6eb24560722e2be5dba732272e50c6aa774b143268fa785bafc605497a"},
        {QStringLiteral("Password"), // SHA-512 of "drowssaP"
         "7c81ba1EE0597CE5E33A9A6B05CE3F496841953FA6D4db26055c5dee459639f2"
         "510ea9a99eabfb8be01f3aff0048dec8946477ab7123b6ed513ab96a29dae655"},
        {QStringLiteral("a😀"), // a character outside the BMP stays whole: SHA-512 of "😀a"
         "53c490FF5BB4A019FF03CFDEFDFFD62458bb80f6e67422aad68568424ced42b7"
         "851400fc8b810cb5e6249680d9fd19b2cb45f345172ff0635ddf8fdd8892ee4d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(passwordPreHash(c.password), QString::fromLatin1(c.preHash)) << c.password.toStdString();
    EXPECT_NE(passwordPreHash(QStringLiteral("ab")), passwordPreHash(QStringLiteral("ba")));
}
