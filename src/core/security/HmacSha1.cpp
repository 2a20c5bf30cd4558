#include "security/HmacSha1.h"

// The block function of OpenSSL's SHA-1 (with the processor's SHA
// instructions where it has them) is what the rounds need: the documented
// HMAC and PBKDF2 calls set up a keyed context for every round, which costs
// several times the hashing itself.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

constexpr size_t kBlockSize = 64;

void loadState(SHA_CTX& aContext, const uint32_t (&aState)[5])
{
    aContext.h0 = aState[0];
    aContext.h1 = aState[1];
    aContext.h2 = aState[2];
    aContext.h3 = aState[3];
    aContext.h4 = aState[4];
}

void saveState(const SHA_CTX& aContext, uint32_t (&aState)[5])
{
    aState[0] = aContext.h0;
    aState[1] = aContext.h1;
    aState[2] = aContext.h2;
    aState[3] = aContext.h3;
    aState[4] = aContext.h4;
}

// The hash state as the digest bytes (big-endian words).
void storeDigest(const SHA_CTX& aContext, uint8_t* aOut)
{
    const uint32_t words[5] = {aContext.h0, aContext.h1, aContext.h2, aContext.h3, aContext.h4};
    for (int i = 0; i < 5; ++i) {
        aOut[4 * i] = uint8_t(words[i] >> 24);
        aOut[4 * i + 1] = uint8_t(words[i] >> 16);
        aOut[4 * i + 2] = uint8_t(words[i] >> 8);
        aOut[4 * i + 3] = uint8_t(words[i]);
    }
}

// One block holding a digest that follows a pad block: the digest, the end
// marker and the bit length of pad and digest, (64 + 20) * 8 = 672.
void prepareDigestBlock(uint8_t (&aBlock)[kBlockSize])
{
    std::memset(aBlock, 0, sizeof aBlock);
    aBlock[THmacSha1::kDigestSize] = 0x80;
    aBlock[kBlockSize - 2] = 672 >> 8;
    aBlock[kBlockSize - 1] = 672 & 0xFF;
}

} // namespace

THmacSha1::THmacSha1(const uint8_t* aKey, size_t aSize)
{
    uint8_t key[kBlockSize] = {};
    if (aSize > kBlockSize)
        SHA1(aKey, aSize, key);
    else if (aSize > 0)
        std::memcpy(key, aKey, aSize);
    uint8_t pad[kBlockSize];
    SHA_CTX context;
    for (size_t i = 0; i < kBlockSize; ++i)
        pad[i] = key[i] ^ 0x36;
    SHA1_Init(&context);
    SHA1_Update(&context, pad, kBlockSize);
    saveState(context, FInner);
    for (size_t i = 0; i < kBlockSize; ++i)
        pad[i] = key[i] ^ 0x5C;
    SHA1_Init(&context);
    SHA1_Update(&context, pad, kBlockSize);
    saveState(context, FOuter);
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(pad, sizeof pad);
    OPENSSL_cleanse(&context, sizeof context);
}

THmacSha1::~THmacSha1()
{
    OPENSSL_cleanse(FInner, sizeof FInner);
    OPENSSL_cleanse(FOuter, sizeof FOuter);
}

void THmacSha1::sign(const uint8_t* aData, size_t aSize, const uint8_t* aTail, size_t aTailSize,
                     uint8_t (&aDigest)[kDigestSize]) const
{
    // A context that has taken one block: the pad.
    SHA_CTX context;
    SHA1_Init(&context);
    loadState(context, FInner);
    context.Nl = kBlockSize * 8;
    if (aSize > 0)
        SHA1_Update(&context, aData, aSize);
    if (aTailSize > 0)
        SHA1_Update(&context, aTail, aTailSize);
    SHA1_Final(aDigest, &context);
    uint8_t block[kBlockSize];
    prepareDigestBlock(block);
    std::memcpy(block, aDigest, kDigestSize);
    loadState(context, FOuter);
    SHA1_Transform(&context, block);
    storeDigest(context, aDigest);
    OPENSSL_cleanse(&context, sizeof context);
}

void pbkdf2HmacSha1(const QByteArray& aPassword, const uint8_t* aSalt, size_t aSaltSize, int aIterations,
                    uint8_t* aKey, size_t aSize)
{
    const THmacSha1 mac(reinterpret_cast<const uint8_t*>(aPassword.constData()), size_t(aPassword.size()));
    // Two output blocks at a time: their rounds do not depend on each other,
    // so the processor overlaps them.
    constexpr int kLanes = 2;
    size_t done = 0;
    for (uint32_t first = 1; done < aSize; first += kLanes) {
        uint8_t sum[kLanes][THmacSha1::kDigestSize];
        uint8_t inner[kLanes][kBlockSize];
        uint8_t outer[kLanes][kBlockSize];
        for (int lane = 0; lane < kLanes; ++lane) {
            const uint32_t index = first + uint32_t(lane);
            const uint8_t counter[4] = {uint8_t(index >> 24), uint8_t(index >> 16), uint8_t(index >> 8),
                                        uint8_t(index)};
            mac.sign(aSalt, aSaltSize, counter, sizeof counter, sum[lane]);
            prepareDigestBlock(inner[lane]);
            prepareDigestBlock(outer[lane]);
            std::memcpy(inner[lane], sum[lane], THmacSha1::kDigestSize);
        }
        SHA_CTX context[kLanes];
        for (int lane = 0; lane < kLanes; ++lane)
            SHA1_Init(&context[lane]);
        for (int round = 1; round < aIterations; ++round) {
            for (int lane = 0; lane < kLanes; ++lane) {
                loadState(context[lane], mac.FInner);
                SHA1_Transform(&context[lane], inner[lane]);
            }
            for (int lane = 0; lane < kLanes; ++lane) {
                storeDigest(context[lane], outer[lane]);
                loadState(context[lane], mac.FOuter);
                SHA1_Transform(&context[lane], outer[lane]);
            }
            for (int lane = 0; lane < kLanes; ++lane) {
                storeDigest(context[lane], inner[lane]);
                for (int i = 0; i < THmacSha1::kDigestSize; ++i)
                    sum[lane][i] ^= inner[lane][i];
            }
        }
        for (int lane = 0; lane < kLanes && done < aSize; ++lane) {
            const size_t count = std::min(aSize - done, size_t(THmacSha1::kDigestSize));
            std::memcpy(aKey + done, sum[lane], count);
            done += count;
        }
        OPENSSL_cleanse(sum, sizeof sum);
        OPENSSL_cleanse(inner, sizeof inner);
        OPENSSL_cleanse(outer, sizeof outer);
        OPENSSL_cleanse(context, sizeof context);
    }
}

} // namespace qv
