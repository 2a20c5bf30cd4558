#pragma once

#include <QList>

#include <cstdint>

namespace qv::qr {

// Version-dependent constants of the QR Code symbol, all for error-correction
// level H (the only level the program writes).
inline constexpr int kMinVersion = 1;
inline constexpr int kMaxVersion = 40;

// The 15-bit format word of level H with mask pattern 7, BCH-protected and
// XOR-ed with the standard's mask 101010000010010.
inline constexpr uint32_t kFormatWordH7 = 2107;

int symbolSide(int aVersion);
// Codewords that fit the symbol: every module outside the function patterns,
// format and version areas, in whole bytes.
int totalCodewords(int aVersion);
int dataCodewords(int aVersion);
int errorCorrectionBlocks(int aVersion);
// Centre positions of the alignment patterns (row and column alike), the full
// row of the standard's table; empty for version 1.
QList<int> alignmentCentres(int aVersion);
// The 18-bit version information (6 data bits and their BCH(18,6) code);
// 0 below version 7, which carries none.
uint32_t versionCode(int aVersion);
// Value of a byte in the 45-character alphanumeric set, -1 when absent.
int alphanumericValue(unsigned char aByte);

} // namespace qv::qr
