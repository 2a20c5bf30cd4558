#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace qv {

// HMAC-SHA1 with the key's two pads hashed once, for the many short messages
// of a key derivation or of authenticating every page of a file. The pads
// are wiped when the object goes.
class THmacSha1 {
public:
    static constexpr int kDigestSize = 20;

    THmacSha1(const uint8_t* aKey, size_t aSize);
    ~THmacSha1();
    THmacSha1(const THmacSha1&) = delete;
    THmacSha1& operator=(const THmacSha1&) = delete;

    // The MAC of aData followed by aTail (either may be empty).
    void sign(const uint8_t* aData, size_t aSize, const uint8_t* aTail, size_t aTailSize,
              uint8_t (&aDigest)[kDigestSize]) const;

private:
    friend void pbkdf2HmacSha1(const QByteArray&, const uint8_t*, size_t, int, uint8_t*, size_t);

    uint32_t FInner[5]; // the hash state after the key's inner pad
    uint32_t FOuter[5]; // after the outer pad
};

// PBKDF2 with HMAC-SHA1 (RFC 8018) of aPassword over aSalt, aIterations
// rounds, aSize bytes into aKey. The rounds of the output blocks run side by
// side, so a key of two blocks costs little more than one.
void pbkdf2HmacSha1(const QByteArray& aPassword, const uint8_t* aSalt, size_t aSaltSize, int aIterations,
                    uint8_t* aKey, size_t aSize);

} // namespace qv
