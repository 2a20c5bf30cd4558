/*
 * Turns UTF-8 bytes into code points and UTF-16 units. readUtf8Sequence is the strict part: it
 * accepts one well-formed sequence or reports 0. decodeUtf8Lenient loops over a buffer, handles
 * ASCII and two-byte letters itself for speed, and hands everything else to readUtf8Sequence,
 * replacing what that refuses.
 */
#include "text/Utf8Decode.h"

#include <cstdint>
#include <cstring>

namespace qv {

namespace {

bool isContinuation(unsigned char aByte)
{
    return (aByte & 0xC0) == 0x80;
}

// Code points from 0x10000 up become two units: 0x1F600 gives 0xD800 + 0x3D = 0xD83D and 0xDC00 +
// 0x200 = 0xDE00.
char16_t* appendUtf16(char16_t* aOut, char32_t aCode)
{
    if (aCode < 0x10000) {
        *aOut++ = char16_t(aCode);
    } else {
        *aOut++ = char16_t(0xD800 + ((aCode - 0x10000) >> 10));
        *aOut++ = char16_t(0xDC00 + (aCode & 0x3FF));
    }
    return aOut;
}

} // namespace

int readUtf8Sequence(const unsigned char* aBytes, qsizetype aLeft, bool aAllowSurrogates, char32_t& aCode)
{
    const unsigned char lead = aBytes[0];
    if (lead < 0x80) {
        aCode = lead;
        return 1;
    }
    int length = 0;
    // Narrowing the second byte shuts out overlong forms after 0xE0 and 0xF0, surrogates after
    // 0xED, and values beyond 0x10FFFF after 0xF4.
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED && !aAllowSurrogates)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length test comes first, so no byte past aLeft is read. The caller must still supply at
    // least one byte.
    if (aLeft < length || aBytes[1] < low || aBytes[1] > high)
        return 0;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // E2 82 AC goes 0x2, 0x82, 0x20AC.
    char32_t code = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(aBytes[i]))
            return 0;
        code = (code << 6) | (aBytes[i] & 0x3F);
    }
    aCode = code;
    return length;
}

qsizetype decodeUtf8Lenient(const char* aBytes, qsizetype aSize, char16_t* aOut)
{
    const auto* in = reinterpret_cast<const unsigned char*>(aBytes);
    const unsigned char* const end = in + aSize;
    char16_t* out = aOut;
    while (in < end) {
        // Names are mostly ASCII or two-byte letters (Cyrillic): both inline.
        if (*in < 0x80) {
            // Addresses, numbers and dates are long runs of ASCII: eight
            // bytes at a time while no byte has its top bit.
            while (end - in >= 8) {
                uint64_t block;
                // memcpy allows a read at any alignment, and the mask is the same in either byte
                // order.
                std::memcpy(&block, in, sizeof block);
                if (block & 0x8080808080808080ull)
                    break;
                for (int i = 0; i < 8; ++i)
                    out[i] = in[i];
                in += 8;
                out += 8;
            }
            // The blocks may have used up the input or stopped right before a non-ASCII byte, so
            // both are tested again.
            if (in < end && *in < 0x80)
                *out++ = *in++;
            continue;
        }
        if (*in >= 0xC2 && *in <= 0xDF && end - in >= 2 && isContinuation(in[1])) {
            *out++ = char16_t(((in[0] & 0x1F) << 6) | (in[1] & 0x3F));
            in += 2;
            continue;
        }
        char32_t code = 0;
        const int length = readUtf8Sequence(in, end - in, false, code);
        if (length == 0) {
            *out++ = 0xFFFD;
            // Only one byte is skipped, so a cut-off E2 82 at the end gives two replacement
            // characters.
            ++in;
        } else {
            out = appendUtf16(out, code);
            in += length;
        }
    }
    return out - aOut;
}

} // namespace qv
