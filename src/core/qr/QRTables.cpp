/*
 * Supplies the fixed numbers of a QR symbol at level H for a version from 1 to 40. Block counts
 * and alignment centres come from tables, while capacities and version words are computed. Data
 * capacity builds on total capacity, which in turn starts from the count of modules left over for
 * codewords. The table lookups index by version minus one, so the public functions that reach them
 * check the range first and answer 0 or an empty list outside it. There is no changing state, so
 * calls may come in any order.
 */
#include "qr/QRTables.h"

#include <array>

namespace qv::qr {

namespace {

// Level H, per version 1..40: error-correction codewords in each block and
// the number of blocks (ISO/IEC 18004, table 9).
constexpr std::array<int, 40> kEcPerBlock = {
    17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
    30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30};
constexpr std::array<int, 40> kBlocks = {
    1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
    25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81};

// Alignment pattern centres per version (ISO/IEC 18004, annex E).
const std::array<QList<int>, 40> kAlignment = {{
    {},
    {6, 18}, {6, 22}, {6, 26}, {6, 30}, {6, 34},
    {6, 22, 38}, {6, 24, 42}, {6, 26, 46}, {6, 28, 50}, {6, 30, 54}, {6, 32, 58}, {6, 34, 62},
    {6, 26, 46, 66}, {6, 26, 48, 70}, {6, 26, 50, 74}, {6, 30, 54, 78}, {6, 30, 56, 82},
    {6, 30, 58, 86}, {6, 34, 62, 90},
    {6, 28, 50, 72, 94}, {6, 26, 50, 74, 98}, {6, 30, 54, 78, 102}, {6, 28, 54, 80, 106},
    {6, 32, 58, 84, 110}, {6, 30, 58, 86, 114}, {6, 34, 62, 90, 118},
    {6, 26, 50, 74, 98, 122}, {6, 30, 54, 78, 102, 126}, {6, 26, 52, 78, 104, 130},
    {6, 30, 56, 82, 108, 134}, {6, 34, 60, 86, 112, 138}, {6, 30, 58, 86, 114, 142},
    {6, 34, 62, 90, 118, 146},
    {6, 30, 54, 78, 102, 126, 150}, {6, 24, 50, 76, 102, 128, 154}, {6, 28, 54, 80, 106, 132, 158},
    {6, 32, 58, 84, 110, 136, 162}, {6, 26, 54, 82, 110, 138, 166}, {6, 30, 58, 86, 114, 142, 170},
}};

constexpr bool validVersion(int aVersion)
{
    return aVersion >= kMinVersion && aVersion <= kMaxVersion;
}

// Modules left for codewords: the whole square less finder patterns with
// separators, timing patterns, format areas, the dark module, alignment
// patterns (less their overlap with the timing patterns) and version blocks.
constexpr int rawDataModules(int aVersion)
{
    // Version 7 gives (16 * 7 + 128) * 7 + 64 = 1744. Its alignCount of 3 takes off 65 * 3 - 55 =
    // 140 and the version blocks 36, which leaves 1568 modules, or 196 codewords.
    int result = (16 * aVersion + 128) * aVersion + 64;
    if (aVersion >= 2) {
        const int alignCount = aVersion / 7 + 2;
        result -= (25 * alignCount - 10) * alignCount - 55;
        if (aVersion >= 7)
            result -= 36;
    }
    return result;
}

// The division drops leftover modules that fill no whole byte: version 2 has 359, so 44 codewords
// and 7 modules over.
constexpr int totalFor(int aVersion) { return rawDataModules(aVersion) / 8; }
constexpr int dataFor(int aVersion)
{
    // Version 5 has 134 codewords and 4 blocks with 22 for correction, so 134 - 88 = 46 remain for
    // data.
    return totalFor(aVersion) - kBlocks[aVersion - 1] * kEcPerBlock[aVersion - 1];
}

static_assert(totalFor(1) == 26 && totalFor(2) == 44 && totalFor(3) == 70 && totalFor(4) == 100
              && totalFor(5) == 134 && totalFor(40) == 3706);
static_assert(dataFor(1) == 9 && dataFor(2) == 16 && dataFor(3) == 26 && dataFor(10) == 122
              && dataFor(40) == 1276);

// BCH(18,6) with generator x^12 + x^11 + x^10 + x^9 + x^8 + x^5 + x^2 + 1.
constexpr uint32_t versionBch(int aVersion)
{
    uint32_t remainder = uint32_t(aVersion);
    // Long division, one bit per step. The remainder stays below 12 bits: when bit 11 is set, the
    // shift moves it to bit 12 and the XOR with the generator clears it again.
    for (int i = 0; i < 12; ++i)
        remainder = (remainder << 1) ^ ((remainder >> 11) * 0x1F25);
    return uint32_t(aVersion) << 12 | (remainder & 0xFFF);
}

static_assert(versionBch(7) == 0x07C94 && versionBch(40) == 0x28C69);

} // namespace

int symbolSide(int aVersion) { return 4 * aVersion + 17; }

int totalCodewords(int aVersion) { return validVersion(aVersion) ? totalFor(aVersion) : 0; }

int dataCodewords(int aVersion) { return validVersion(aVersion) ? dataFor(aVersion) : 0; }

int errorCorrectionBlocks(int aVersion) { return validVersion(aVersion) ? kBlocks[aVersion - 1] : 0; }

QList<int> alignmentCentres(int aVersion)
{
    return validVersion(aVersion) ? kAlignment[aVersion - 1] : QList<int>();
}

uint32_t versionCode(int aVersion)
{
    return validVersion(aVersion) && aVersion >= 7 ? versionBch(aVersion) : 0;
}

int alphanumericValue(unsigned char aByte)
{
    if (aByte >= '0' && aByte <= '9')
        return aByte - '0';
    if (aByte >= 'A' && aByte <= 'Z')
        return aByte - 'A' + 10;
    static constexpr char kSymbols[] = " $%*+-./:";
    // Values follow the order of the string, from 36 for the space to 44 for the colon, so it must
    // not be rearranged. Lower-case letters are absent and give -1.
    for (int i = 0; kSymbols[i]; ++i)
        if (aByte == static_cast<unsigned char>(kSymbols[i]))
            return 36 + i;
    return -1;
}

} // namespace qv::qr
