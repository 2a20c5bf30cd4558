#pragma once

#include <QtGlobal>

namespace qv {

// Length of the well-formed UTF-8 sequence at aBytes (aLeft bytes remain) and
// its code point in aCode; 0 when there is none. The three-byte forms of
// surrogates count as well-formed only with aAllowSurrogates.
int readUtf8Sequence(const unsigned char* aBytes, qsizetype aLeft, bool aAllowSurrogates, char32_t& aCode);

// Tolerant decoding into aOut, which has room for aSize units (UTF-16 never
// needs more units than UTF-8 has bytes): every byte that does not begin a
// well-formed sequence becomes one U+FFFD. Returns the units written.
qsizetype decodeUtf8Lenient(const char* aBytes, qsizetype aSize, char16_t* aOut);

} // namespace qv
