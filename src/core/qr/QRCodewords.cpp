/*
 * Turns a text into the codeword sequence of a QR symbol. The caller settles the mode with modeOf,
 * then the version with versionFor, and passes them on, since field widths and block sizes follow
 * from them. dataCodewordsOf packs the bits and fills the version's data space; finalCodewordsOf
 * cuts that result into blocks, adds error correction and interleaves. Nothing is kept between
 * calls.
 */
#include "qr/QRCodewords.h"

#include "qr/QRReedSolomon.h"
#include "qr/QRTables.h"

#include <vector>

namespace qv::qr {

namespace {

// Bits appended most significant first; cut into bytes at the end.
class BitBuffer {
public:
    void append(uint32_t aValue, int aWidth)
    {
        for (int i = aWidth - 1; i >= 0; --i)
            FBits.push_back((aValue >> i) & 1);
    }
    qsizetype size() const { return qsizetype(FBits.size()); }
    QByteArray toBytes() const
    {
        // Bits after the last full byte would be dropped, so the caller pads to a byte boundary
        // first.
        QByteArray bytes(size() / 8, '\0');
        for (qsizetype i = 0; i < bytes.size() * 8; ++i)
            if (FBits[size_t(i)])
                bytes[i / 8] = char(bytes[i / 8] | (0x80 >> (i % 8)));
        return bytes;
    }

private:
    std::vector<bool> FBits;
};

int countFieldWidth(QRMode aMode, int aVersion)
{
    // The field widens after versions 9 and 26; the rows of kWidths follow the order of QRMode.
    const int band = aVersion <= 9 ? 0 : aVersion <= 26 ? 1 : 2;
    static constexpr int kWidths[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
    return kWidths[int(aMode)][band];
}

uint32_t modeIndicator(QRMode aMode)
{
    switch (aMode) {
    case QRMode::Numeric: return 0b0001;
    case QRMode::Alphanumeric: return 0b0010;
    case QRMode::Byte: break;
    }
    return 0b0100;
}

void appendNumeric(BitBuffer& aBits, const QByteArray& aText)
{
    for (qsizetype i = 0; i < aText.size(); i += 3) {
        const qsizetype digits = std::min<qsizetype>(3, aText.size() - i);
        uint32_t value = 0;
        for (qsizetype j = 0; j < digits; ++j)
            value = value * 10 + uint32_t(aText[i + j] - '0');
        // "8675" becomes 867 in 10 bits and 5 in 4 bits.
        aBits.append(value, digits == 3 ? 10 : digits == 2 ? 7 : 4);
    }
}

void appendAlphanumeric(BitBuffer& aBits, const QByteArray& aText)
{
    qsizetype i = 0;
    // A pair is at most 45 * 44 + 44 = 2024, which fits in 11 bits.
    for (; i + 1 < aText.size(); i += 2)
        aBits.append(uint32_t(45 * alphanumericValue(uchar(aText[i])) + alphanumericValue(uchar(aText[i + 1]))), 11);
    if (i < aText.size())
        aBits.append(uint32_t(alphanumericValue(uchar(aText[i]))), 6);
}

void appendBytes(BitBuffer& aBits, const QByteArray& aText)
{
    for (char byte : aText)
        aBits.append(uchar(byte), 8);
}

struct BlockLayout {
    int count = 0;        // blocks
    int shortData = 0;    // data codewords of a short block
    int longCount = 0;    // long blocks (one data codeword more), after the short ones
    int ecPerBlock = 0;
};

BlockLayout layoutOf(int aVersion)
{
    BlockLayout layout;
    layout.count = errorCorrectionBlocks(aVersion);
    const int total = totalCodewords(aVersion);
    const int data = dataCodewords(aVersion);
    // Blocks share one error-correction length, so the remainder of total by count is the number
    // of blocks with an extra data codeword. With 134 codewords, 46 of them data, in 4 blocks: 11
    // data codewords in a short block, 2 long blocks, 22 for correction.
    layout.shortData = data / layout.count;
    layout.longCount = total - layout.count * (total / layout.count);
    layout.ecPerBlock = total / layout.count - layout.shortData;
    return layout;
}

} // namespace

QRMode modeOf(const QByteArray& aText)
{
    // Empty text stays Numeric; a single byte outside the alphanumeric set settles Byte for the
    // whole text.
    QRMode mode = QRMode::Numeric;
    for (char byte : aText) {
        if (byte >= '0' && byte <= '9')
            continue;
        if (alphanumericValue(uchar(byte)) < 0)
            return QRMode::Byte;
        mode = QRMode::Alphanumeric;
    }
    return mode;
}

int capacity(QRMode aMode, int aVersion)
{
    // The 4 is the mode indicator. With 9 data codewords, Numeric has 72 - 10 - 4 = 58 bits left,
    // and 58 * 3 / 10 gives 17 digits.
    const int bits = 8 * dataCodewords(aVersion) - countFieldWidth(aMode, aVersion) - 4;
    if (bits <= 0)
        return 0;
    switch (aMode) {
    case QRMode::Numeric: return bits * 3 / 10;
    case QRMode::Alphanumeric: return bits * 2 / 11;
    case QRMode::Byte: break;
    }
    return bits / 8;
}

int versionFor(QRMode aMode, qsizetype aLength)
{
    for (int version = kMinVersion; version <= kMaxVersion; ++version)
        if (capacity(aMode, version) >= aLength)
            return version;
    return 0;
}

// aText must fit aVersion in aMode, as versionFor finds it; a longer text is not cut here.
QByteArray dataCodewordsOf(const QByteArray& aText, QRMode aMode, int aVersion)
{
    BitBuffer bits;
    bits.append(modeIndicator(aMode), 4);
    bits.append(uint32_t(aText.size()), countFieldWidth(aMode, aVersion));
    switch (aMode) {
    case QRMode::Numeric: appendNumeric(bits, aText); break;
    case QRMode::Alphanumeric: appendAlphanumeric(bits, aText); break;
    case QRMode::Byte: appendBytes(bits, aText); break;
    }
    const int capacityBits = 8 * dataCodewords(aVersion);
    // With fewer than 4 bits left, the byte padding below supplies the shortened terminator,
    // because the capacity is a multiple of 8.
    if (capacityBits - bits.size() >= 4)
        bits.append(0, 4);
    if (bits.size() % 8)
        bits.append(0, int(8 - bits.size() % 8));
    QByteArray codewords = bits.toBytes();
    for (bool first = true; codewords.size() < dataCodewords(aVersion); first = !first)
        codewords.append(char(first ? 236 : 17));
    return codewords;
}

QByteArray finalCodewordsOf(const QByteArray& aData, int aVersion)
{
    const BlockLayout layout = layoutOf(aVersion);
    std::vector<QByteArray> data;
    std::vector<QByteArray> ec;
    qsizetype offset = 0;
    for (int b = 0; b < layout.count; ++b) {
        const int length = layout.shortData + (b >= layout.count - layout.longCount ? 1 : 0);
        data.push_back(aData.mid(offset, length));
        ec.push_back(reedSolomonRemainder(data.back(), layout.ecPerBlock));
        offset += length;
    }
    QByteArray result;
    result.reserve(totalCodewords(aVersion));
    // Runs one index past the short blocks, so the last pass takes just the extra codeword of the
    // long ones.
    for (int j = 0; j <= layout.shortData; ++j)
        for (const QByteArray& block : data)
            if (j < block.size())
                result.append(block[j]);
    for (int k = 0; k < layout.ecPerBlock; ++k)
        for (const QByteArray& block : ec)
            if (k < block.size())
                result.append(block[k]);
    return result;
}

} // namespace qv::qr
