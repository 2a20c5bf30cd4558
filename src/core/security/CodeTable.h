#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace qv {

// The fixed tables behind the site-bound sealing. Both are generated from
// fixed seeds by SplitMix64 on first use and then shared read-only by every
// thread. Stored values depend on them: seeds, generator and offset never change.

// 256 rows of 256 distinct 16-bit codes.
using CodeTableRow = std::array<uint16_t, 256>;
const std::array<CodeTableRow, 256>& codeTable();
// The row offset r0 of the encoding.
uint8_t codeTableRowOffset();

// The word table, indexed 100 to 999 by the sealing (1000 words, 0 to 999).
constexpr int kSealWordCount = 1000;
uint32_t sealWord(int aIndex);

// The bcrypt-order alphabet of the encoded form, "=" as padding.
inline constexpr char kCodeTableAlphabet[] =
    "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Code-table encoding of the UTF-8 form of a text.
QString codeTableEncode(const QString& aText);
// The inverse. Never fails: a character outside the alphabet ends its group
// like "=", a code missing from its row gives its low byte, and malformed
// UTF-8 decodes to U+FFFD (see fromUtf8Lenient).
QString codeTableDecode(const QString& aText);
QByteArray codeTableDecodeBytes(const QString& aText);

} // namespace qv
