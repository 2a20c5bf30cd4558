// HMAC-SHA1 and PBKDF2-HMAC-SHA1 against OpenSSL's own HMAC and PBKDF2: keys
// shorter and longer than a block, messages across block ends, one and many
// rounds, keys of one, two and more output blocks.
#include "security/HmacSha1.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <gtest/gtest.h>

#include <vector>

using namespace qv;

namespace {

QByteArray bytes(int aSize, int aSeed)
{
    QByteArray result(aSize, Qt::Uninitialized);
    for (int i = 0; i < aSize; ++i)
        result[i] = char((i * 131 + aSeed * 17 + 7) & 0xFF);
    return result;
}

const uint8_t* data(const QByteArray& aBytes)
{
    return reinterpret_cast<const uint8_t*>(aBytes.constData());
}

} // namespace

TEST(HmacSha1, MatchesOpenSslForKeysAndMessagesOfEverySize)
{
    for (const int keySize : {0, 1, 20, 32, 63, 64, 65, 200}) {
        const QByteArray key = bytes(keySize, 1);
        const THmacSha1 mac(data(key), size_t(key.size()));
        for (const int messageSize : {0, 1, 55, 56, 63, 64, 119, 120, 992, 1000}) {
            for (const int tailSize : {0, 4}) {
                const QByteArray message = bytes(messageSize, 2);
                const QByteArray tail = bytes(tailSize, 3);
                uint8_t ours[THmacSha1::kDigestSize];
                mac.sign(data(message), size_t(message.size()), data(tail), size_t(tail.size()), ours);
                const QByteArray whole = message + tail;
                uint8_t theirs[EVP_MAX_MD_SIZE];
                unsigned int length = 0;
                HMAC(EVP_sha1(), key.constData(), key.size(), data(whole), size_t(whole.size()), theirs,
                     &length);
                ASSERT_EQ(length, unsigned(THmacSha1::kDigestSize));
                EXPECT_EQ(QByteArray(reinterpret_cast<char*>(ours), sizeof ours),
                          QByteArray(reinterpret_cast<char*>(theirs), int(length)))
                    << "key " << keySize << ", message " << messageSize << ", tail " << tailSize;
            }
        }
    }
}

TEST(HmacSha1, Pbkdf2MatchesOpenSsl)
{
    const struct {
        QByteArray Password;
        int SaltSize;
        int Rounds;
        int KeySize;
    } cases[] = {
        {"password", 16, 1, 20},
        {"password", 16, 2, 32},
        {"benchmark-password-0123456789", 16, 64000, 32},
        {QByteArray("пароль-ключ-").repeated(8), 16, 1000, 32}, // longer than a block
        {"x", 4, 3, 64},                                        // four blocks, two lanes each
        {"odd blocks", 8, 5, 45},                               // three blocks, the last one cut
        {QByteArray(), 16, 10, 20},
    };
    for (const auto& testCase : cases) {
        const QByteArray salt = bytes(testCase.SaltSize, 4);
        std::vector<uint8_t> ours(size_t(testCase.KeySize)), theirs(size_t(testCase.KeySize));
        pbkdf2HmacSha1(testCase.Password, data(salt), size_t(salt.size()), testCase.Rounds, ours.data(),
                       ours.size());
        ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(testCase.Password.constData(), int(testCase.Password.size()),
                                         data(salt), int(salt.size()), testCase.Rounds, int(theirs.size()),
                                         theirs.data()),
                  1);
        EXPECT_EQ(ours, theirs) << testCase.Password.constData() << " rounds " << testCase.Rounds << " size "
                                << testCase.KeySize;
    }
}
