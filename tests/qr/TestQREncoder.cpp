/*
 * Tests the QR encoder from the bottom up: first the tables, then Reed-Solomon, then the bit
 * stream and the interleaving of blocks, and last whole symbols built by TQRImage. Expected values
 * are either literal tables and known examples or are worked out here by a second route, such as
 * counting function modules or evaluating a codeword at the generator's roots. The helpers at the
 * top read the format and version words back out of a finished matrix, which is indexed by column
 * and then row. The tests share no state, so their order does not matter.
 */
#include "qr/QRCodewords.h"
#include "qr/QRImage.h"
#include "qr/QRReedSolomon.h"
#include "qr/QRTables.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace qv;
using namespace qv::qr;

namespace {

// Level H capacities of ISO/IEC 18004 (table 7): digits, alphanumeric
// characters and bytes for versions 1 to 40.
constexpr std::array<std::array<int, 3>, 40> kStandardCapacity = {{
    {17, 10, 7},       {34, 20, 14},      {58, 35, 24},      {82, 50, 34},      {106, 64, 44},
    {139, 84, 58},     {154, 93, 64},     {202, 122, 84},    {235, 143, 98},    {288, 174, 119},
    {331, 200, 137},   {374, 227, 155},   {427, 259, 177},   {468, 283, 194},   {530, 321, 220},
    {602, 365, 250},   {674, 408, 280},   {746, 452, 310},   {813, 493, 338},   {919, 557, 382},
    {969, 587, 403},   {1056, 640, 439},  {1108, 672, 461},  {1228, 744, 511},  {1286, 779, 535},
    {1425, 864, 593},  {1501, 910, 625},  {1581, 958, 658},  {1677, 1016, 698}, {1782, 1080, 742},
    {1897, 1150, 790}, {2022, 1226, 842}, {2157, 1307, 898}, {2301, 1394, 958}, {2361, 1431, 983},
    {2524, 1530, 1051}, {2625, 1591, 1093}, {2735, 1658, 1139}, {2927, 1774, 1219}, {3057, 1852, 1273},
}};

// Takes int so that values above 127 can be listed without narrowing errors; the cast keeps the
// byte, so 236 is stored as 0xEC.
QByteArray bytesOf(std::initializer_list<int> aValues)
{
    QByteArray result;
    for (int value : aValues)
        result.append(char(value));
    return result;
}

// EXPECT lets the caller go on after a failed load; the matrix is then empty and sideOf gives 0,
// which equals no symbol's side.
TQRState load(const QByteArray& aText)
{
    TQRImage image;
    EXPECT_EQ(image.Load(aText), QRLoadResult::Done) << aText.left(40).constData();
    return image.QRState();
}

int sideOf(const QByteArray& aText) { return int(load(aText).size()); }

// The two copies of the format word, read at the standard's positions.
std::array<uint32_t, 2> formatCopies(const TQRState& aState)
{
    // Reads bit i of both copies, with bit 0 the lowest. The first copy goes down column 8 and
    // then left along row 8, leaving out index 6, where the timing lines run.
    const int s = int(aState.size());
    const std::array<std::pair<int, int>, 15> first = {{
        {8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
        {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}}};
    std::array<uint32_t, 2> words{0, 0};
    for (int i = 0; i < 15; ++i) {
        words[0] |= uint32_t(aState[first[i].first][first[i].second]) << i;
        // The second copy is split: bits 0 to 7 run left from the right edge along row 8, and bits
        // 8 to 14 run down column 8 to the bottom. For side 21 bit 7 is at (13, 8) and bit 8 at
        // (8, 14), which leaves out (8, 13), the fixed dark module.
        const bool second = i < 8 ? aState[s - 1 - i][8] : aState[8][s - 15 + i];
        words[1] |= uint32_t(second) << i;
    }
    return words;
}

// The lower-left and upper-right version blocks, bit 0 first.
std::array<uint32_t, 2> versionBlocks(const TQRState& aState)
{
    // Each block is 6 by 3 modules, and the second is the first with column and row exchanged. For
    // side 45 bit 4 is at (1, 35) and (35, 1). Below version 7 these places hold ordinary data, so
    // callers must check the side first.
    const int s = int(aState.size());
    std::array<uint32_t, 2> words{0, 0};
    for (int i = 0; i < 18; ++i) {
        words[0] |= uint32_t(aState[i / 3][s - 11 + i % 3]) << i;
        words[1] |= uint32_t(aState[s - 11 + i % 3][i / 3]) << i;
    }
    return words;
}

// Evaluates a codeword sequence, highest power first, at α^aPower.
uint8_t evaluateAt(const QByteArray& aCodeword, int aPower)
{
    // Horner's scheme in GF(256), where adding is XOR: for two bytes a and b the result is a times
    // α^aPower, XOR b.
    uint8_t sum = 0;
    for (char c : aCodeword)
        sum = gfMultiply(sum, gfExp(aPower)) ^ uint8_t(c);
    return sum;
}

} // namespace

TEST(QRTables, CapacitiesEqualTheStandardsTable)
{
    for (int v = 1; v <= 40; ++v) {
        EXPECT_EQ(capacity(QRMode::Numeric, v), kStandardCapacity[v - 1][0]) << v;
        EXPECT_EQ(capacity(QRMode::Alphanumeric, v), kStandardCapacity[v - 1][1]) << v;
        EXPECT_EQ(capacity(QRMode::Byte, v), kStandardCapacity[v - 1][2]) << v;
    }
}

TEST(QRTables, BlockStructureFillsEverySymbol)
{
    // Data codewords at level H for versions 1 to 10.
    const std::array<int, 10> data = {9, 16, 26, 36, 46, 60, 66, 86, 100, 122};
    for (int v = 1; v <= 10; ++v)
        EXPECT_EQ(dataCodewords(v), data[v - 1]) << v;
    EXPECT_EQ(dataCodewords(40), 1276);
    EXPECT_EQ(totalCodewords(40), 3706);
    for (int v = 1; v <= 40; ++v) {
        const int side = symbolSide(v);
        const int alignCount = alignmentCentres(v).size();
        // The centres form a grid, but three of its corners fall on the finder patterns: two
        // centres give 4 - 3 = 1 alignment pattern, three give 9 - 3 = 6. In the count below, 64
        // is a finder with its separator, 31 is two format copies of 15 bits and the dark module,
        // and 25 is one alignment pattern.
        const int alignments = alignCount == 0 ? 0 : alignCount * alignCount - 3;
        // Count the function modules one pattern at a time.
        int function = 3 * 64 + 2 * (side - 16) + 31 + 25 * alignments;
        // Such a pattern shares five modules with a timing line, which would be counted twice.
        // Version 7 has one on each of the two lines, so 10 are taken off.
        if (alignCount > 2)
            function -= 2 * 5 * (alignCount - 2); // alignment patterns crossing the timing lines
        // Two version blocks of 18 modules.
        if (v >= 7)
            function += 36;
        // The division drops the bits that fill no codeword. Version 2 has side 25 and 192 + 18 +
        // 31 + 25 = 266 function modules, which leaves 359 bits: 44 codewords and 7 spare bits.
        EXPECT_EQ(totalCodewords(v), (side * side - function) / 8) << v;
        // Every block has the same number of error-correction codewords.
        const int blocks = errorCorrectionBlocks(v);
        EXPECT_EQ((totalCodewords(v) - dataCodewords(v)) % blocks, 0) << v;
    }
}

TEST(QRTables, AlignmentCentresFollowTheStandardsSpacing)
{
    EXPECT_TRUE(alignmentCentres(1).isEmpty());
    for (int v = 2; v <= 40; ++v) {
        // The rule behind annex E: v/7 + 2 centres from 6 to side-7, evenly
        // spaced by an even step from the far end (26 for version 32).
        const int count = v / 7 + 2;
        // Dividing before the final doubling keeps the step even. Version 7 has 3 centres: (28 + 6
        // + 1) / 4 = 8, so the step is 16 and the centres are 6, 22 and 38.
        const int step = v == 32 ? 26 : (v * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
        QList<int> expected{6};
        // Counting i down appends the centres in rising order, ending at side - 7.
        for (int i = count - 2; i >= 0; --i)
            expected.append(symbolSide(v) - 7 - i * step);
        EXPECT_EQ(alignmentCentres(v), expected) << v;
    }
    EXPECT_EQ(alignmentCentres(40), (QList<int>{6, 30, 58, 86, 114, 142, 170}));
}

TEST(QRTables, VersionCodesAndFormatWordAreTheBchCodes)
{
    // The version stands above twelve check bits: 7 << 12 is 0x7000, which leaves 0xC94 as the
    // check part of 0x07C94.
    const std::vector<std::pair<int, uint32_t>> standard = {
        {7, 0x07C94}, {8, 0x085BC}, {9, 0x09A99}, {10, 0x0A4D3}, {11, 0x0BBF6}, {12, 0x0C762}, {40, 0x28C69}};
    for (const auto& [version, code] : standard)
        EXPECT_EQ(versionCode(version), code) << version;
    // Versions below 7 carry no version blocks, and their code is 0.
    EXPECT_EQ(versionCode(6), 0u);
    // Format: level H (10) and mask 7, BCH(15,5) with 10100110111, masked.
    uint32_t remainder = 0b10111;
    // Binary long division, one bit a turn: when bit 9 is set, the shift moves it to bit 10 and
    // the XOR clears it, so the remainder stays below 1024. It ends as 0x029, and 0x5C29 ^ 0x5412
    // = 0x083B, which is 2107.
    for (int i = 0; i < 10; ++i)
        remainder = (remainder << 1) ^ ((remainder >> 9) * 0x537);
    EXPECT_EQ(((0b10111u << 10) | (remainder & 0x3FF)) ^ 0x5412, kFormatWordH7);
    EXPECT_EQ(kFormatWordH7, 2107u);
}

TEST(QRTables, AlphanumericSetHasFortyFiveCharacters)
{
    const QByteArray set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    int count = 0;
    for (int b = 0; b < 256; ++b) {
        const int value = alphanumericValue(uchar(b));
        if (value >= 0) {
            ++count;
            // Each accepted byte must be the character at its own value, so no two bytes can share
            // one; with the count of 45 below, the mapping covers the whole set.
            EXPECT_EQ(set.at(value), char(b));
        }
    }
    EXPECT_EQ(count, 45);
}

TEST(QRReedSolomon, GeneratorsAreTheStandardsPolynomials)
{
    // The lists hold exponents of α from the highest power down, so the leading 0 stands for the
    // coefficient 1, and degree n has n + 1 entries.
    EXPECT_EQ(generatorExponents(7), (std::vector<uint8_t>{0, 87, 229, 146, 149, 238, 102, 21}));
    EXPECT_EQ(generatorExponents(10), (std::vector<uint8_t>{0, 251, 67, 46, 61, 118, 70, 64, 94, 32, 45}));
    EXPECT_EQ(generatorExponents(16), (std::vector<uint8_t>{0, 120, 104, 107, 109, 102, 161, 76, 3, 91,
                                                            191, 147, 169, 182, 194, 225, 120}));
    EXPECT_EQ(generatorExponents(30).size(), 31u);
    EXPECT_EQ(generatorExponents(30)[1], 41);
    // Degree 8 is not one of the supported degrees; both functions answer with an empty result.
    EXPECT_TRUE(generatorExponents(8).empty());
    EXPECT_TRUE(reedSolomonRemainder("abc", 8).isEmpty());
}

TEST(QRReedSolomon, BlocksAreCodewordsOfTheCode)
{
    // The standard's 1-M examples: "01234567" and "HELLO WORLD".
    EXPECT_EQ(reedSolomonRemainder(bytesOf({16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17}), 10),
              bytesOf({165, 36, 212, 193, 237, 54, 199, 135, 44, 85}));
    EXPECT_EQ(reedSolomonRemainder(bytesOf({32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17}), 10),
              bytesOf({196, 35, 39, 119, 235, 215, 231, 226, 93, 23}));
    // Every block with its remainder vanishes at the generator's roots.
    for (int degree : {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30}) {
        QByteArray block;
        // A fixed mix of bytes that differs by degree, so that a failure can be repeated.
        for (int i = 0; i < 60; ++i)
            block.append(char((i * 37 + degree) & 0xFF));
        const QByteArray codeword = block + reedSolomonRemainder(block, degree);
        // The generator's roots are α^0 to α^(degree - 1). Block plus remainder is a multiple of
        // the generator, so it must be 0 at each of them.
        for (int root = 0; root < degree; ++root)
            EXPECT_EQ(evaluateAt(codeword, root), 0) << degree << " " << root;
        // The next power is not a root. A value other than 0 there shows that the zeros above do
        // not come from a helper that returns 0 for everything.
        EXPECT_NE(evaluateAt(codeword, degree), 0) << degree;
    }
}

// The numeric example starts with mode 0001 and the count 8 in ten bits, which packs to 16, 32;
// the first digit group, 012, follows in ten bits and gives the 12. Codewords left over are filled
// with 236 and 17 in turn.
TEST(QRCodewords, BitStreamMatchesTheStandardsExamples)
{
    // Version 2 at level H has the 16 data codewords of version 1 at level M.
    EXPECT_EQ(dataCodewordsOf("01234567", QRMode::Numeric, 2),
              bytesOf({16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17}));
    // Mode 0010 and the count 11 in nine bits open the stream, and "HE" follows as 17 * 45 + 14 =
    // 779 in eleven bits, which gives 32, 91, 11. Header, text and terminator take 4 + 9 + 61 + 4
    // = 78 bits, so ten codewords are used and six are padding.
    EXPECT_EQ(dataCodewordsOf("HELLO WORLD", QRMode::Alphanumeric, 2),
              bytesOf({32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17}));
    // Byte mode from version 10 counts in 16 bits: 0100, 0000000000000001, 'a', 0000.
    EXPECT_EQ(dataCodewordsOf("a", QRMode::Byte, 10).left(5), bytesOf({0x40, 0x00, 0x16, 0x10, 236}));
    // Seven bytes fill version 1 up to the terminator: no pad codewords.
    EXPECT_EQ(dataCodewordsOf("abcdefg", QRMode::Byte, 1), bytesOf({0x40, 0x76, 0x16, 0x26, 0x36, 0x46, 0x56, 0x66, 0x70}));
    // 17 digits leave one bit free: no terminator; the last group "77" in
    // 7 bits (1001101) and one 0 bit of padding.
    EXPECT_EQ(dataCodewordsOf(QByteArray(17, '7'), QRMode::Numeric, 1).back(), char(0b10011010));
}

TEST(QRCodewords, BlocksAreInterleavedShortFirst)
{
    // Version 5: two blocks of 11 and two of 12 data codewords, 22 EC each.
    QByteArray data;
    // Each byte holds its own index, so a misplaced one can be recognised by its value.
    for (int i = 0; i < 46; ++i)
        data.append(char(i));
    const QByteArray final = finalCodewordsOf(data, 5);
    // 46 data codewords and 4 * 22 for error correction.
    ASSERT_EQ(final.size(), 134);
    const std::array<QByteArray, 4> blocks = {data.mid(0, 11), data.mid(11, 11), data.mid(22, 12), data.mid(34, 12)};
    QByteArray expected;
    // Takes one byte from each block in turn, so the sequence starts 0, 11, 22, 34.
    for (int j = 0; j < 11; ++j)
        for (const QByteArray& block : blocks)
            expected.append(block[j]);
    // The short blocks are used up after 11 bytes; what remains is the twelfth byte of the two
    // long ones, 22 + 11 = 33 and 34 + 11 = 45.
    expected.append(char(33)).append(char(45));
    // All four blocks have 22 error-correction codewords, so this part needs no special ending.
    for (int k = 0; k < 22; ++k)
        for (const QByteArray& block : blocks)
            expected.append(reedSolomonRemainder(block, 22)[k]);
    EXPECT_EQ(final, expected);
}

TEST(QRImage, ModeAndVersionThresholds)
{
    struct Case {
        QByteArray text;
        QRMode mode;
        int version;
    };
    const QByteArray link22 = "https://quorvista.exam";
    // The texts sit on both sides of the limits: 17 digits fill version 1 and 18 need version 2; 7
    // bytes fill version 1, 14 version 2. One lower-case letter or one byte outside ASCII moves a
    // whole text to byte mode, so "HELLo WORL" needs version 2 where "HELLO WORL" fits version 1.
    const std::vector<Case> cases = {
        {QByteArray(17, '7'), QRMode::Numeric, 1},
        {QByteArray(18, '7'), QRMode::Numeric, 2},
        {"HELLO WORL", QRMode::Alphanumeric, 1},
        {"HELLO WORLD", QRMode::Alphanumeric, 2},
        {"HELLo WORL", QRMode::Byte, 2},
        {"HELLO W\xC9RL", QRMode::Byte, 2},
        {"1234A", QRMode::Alphanumeric, 1},
        {"1234a", QRMode::Byte, 1},
        {"abcdefg", QRMode::Byte, 1},
        {"abcdefgh", QRMode::Byte, 2},
        {QByteArray(14, 'x'), QRMode::Byte, 2},
        {QByteArray(15, 'x'), QRMode::Byte, 3},
        {link22, QRMode::Byte, 3},
        {link22 + "p", QRMode::Byte, 3},
        {QByteArray(64, 'x'), QRMode::Byte, 7},
        {QByteArray(3057, '1'), QRMode::Numeric, 40},
        {QByteArray(1852, 'Q'), QRMode::Alphanumeric, 40},
        {QByteArray(1273, 'q'), QRMode::Byte, 40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modeOf(c.text), c.mode) << c.text.left(20).constData();
        EXPECT_EQ(sideOf(c.text), 4 * c.version + 17) << c.text.left(20).constData();
    }
}

TEST(QRImage, TooLongOrEmptyTextIsReportedAndKeepsTheMatrix)
{
    // The failing loads run on an image that already holds a symbol, since only then can a lost or
    // changed matrix be noticed.
    TQRImage image;
    EXPECT_TRUE(image.QRState().empty());
    ASSERT_EQ(image.Load("HELLO"), QRLoadResult::Done);
    const TQRState before = image.QRState();
    // One character more than version 40 holds in each of the three modes.
    EXPECT_EQ(image.Load(QByteArray(3058, '1')), QRLoadResult::TooLong);
    EXPECT_EQ(image.Load(QByteArray(1853, 'Q')), QRLoadResult::TooLong);
    EXPECT_EQ(image.Load(QByteArray(1274, 'q')), QRLoadResult::TooLong);
    EXPECT_EQ(image.Load(QByteArray()), QRLoadResult::EmptyText);
    EXPECT_EQ(image.QRState(), before);
}

TEST(QRImage, FixedPatternsOfEverySymbol)
{
    // These texts give versions 1, 3, 7, 8 and 40, so symbols with and without version blocks are
    // both covered.
    for (const QByteArray& text : {QByteArray("1"), QByteArray("HTTPS://QUORVISTA.EXAMPLE/A"),
                                   QByteArray(64, 'x'), QByteArray(65, 'x'), QByteArray(1273, 'q')}) {
        const TQRState state = load(text);
        const int s = int(state.size());
        // The checks below index columns up to s - 1, so a matrix that is not square has to stop
        // the test here.
        for (const auto& column : state)
            ASSERT_EQ(int(column.size()), s);
        const std::array<uint32_t, 2> format = formatCopies(state);
        EXPECT_EQ(format[0], 2107u) << s;
        EXPECT_EQ(format[1], 2107u) << s;
        // The module between the two parts of the second format copy is dark in every symbol.
        EXPECT_TRUE(state[8][s - 8]) << s;
        // No quiet zone: the top row and left column start with finder edges.
        for (int i = 0; i < 7; ++i) {
            EXPECT_TRUE(state[i][0] && state[s - 1 - i][0] && state[0][i] && state[0][s - 1 - i]) << s << " " << i;
        }
        // Index 7 from either end is the light separator beside a finder.
        EXPECT_FALSE(state[7][0] || state[s - 8][0] || state[0][7] || state[0][s - 8]) << s;
        // Side 45 is version 7, the first with version blocks; in smaller symbols versionBlocks
        // would read data.
        if (s >= 45) {
            const std::array<uint32_t, 2> version = versionBlocks(state);
            EXPECT_EQ(version[0], versionCode((s - 17) / 4)) << s;
            EXPECT_EQ(version[1], versionCode((s - 17) / 4)) << s;
        }
    }
    // Repeats version 7 against the literal code, so that this check does not depend on
    // versionCode being right.
    const std::array<uint32_t, 2> seven = versionBlocks(load(QByteArray(64, 'x')));
    EXPECT_EQ(seven[0], 0x07C94u);
    EXPECT_EQ(seven[1], 0x07C94u);
}
