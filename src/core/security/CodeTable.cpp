/*
 * Turns text into a position-dependent code form and back, using a table generated from a fixed
 * seed. Encoding takes the UTF-8 bytes, replaces each with a 16-bit code picked by its value and
 * position, and writes the codes in a base 64 with its own alphabet. Decoding runs the same steps
 * backwards and substitutes something for damaged input instead of failing. A second generated
 * table serves sealWord alone. Both tables are built on first use and only read afterwards.
 */
#include "security/CodeTable.h"

#include "security/SplitMix64.h"
#include "security/Utf8Codec.h"

#include <bitset>
#include <memory>

namespace qv {

namespace {

// Fixed forever: the start states of the two tables and the constant whose
// four bytes, XOR-ed together, give the row offset (0x21). The code table draws
// the top 16 bits of each output, the word table the top 32 bits;
// scripts/secret-table-vectors.py rebuilds both independently.
constexpr uint32_t kCodeTableSeed = 0x3A9F6C21;
constexpr uint32_t kWordTableSeed = 0xD4E81B57;
constexpr uint32_t kRowOffsetConstant = 0x6B3D91E6;

constexpr uint8_t rowOffsetOf(uint32_t aConstant)
{
    // The cast keeps only the lowest byte: 0x6B ^ 0x3D ^ 0x91 ^ 0xE6 = 0x21.
    return uint8_t((aConstant >> 24) ^ (aConstant >> 16) ^ (aConstant >> 8) ^ aConstant);
}
constexpr uint8_t kRowOffset = rowOffsetOf(kRowOffsetConstant);
static_assert(kRowOffset == 0x21);

using Table = std::array<CodeTableRow, 256>;

std::unique_ptr<Table> buildCodeTable()
{
    auto table = std::make_unique<Table>();
    SplitMix64 generator(kCodeTableSeed);
    for (CodeTableRow& row : *table) {
        // Cleared for each row, so codes are distinct within a row but may recur in another.
        // Decoding depends on this: a code matches at most one column of its row.
        std::bitset<65536> used;
        for (uint16_t& code : row) {
            uint16_t value = 0;
            // Repeats are drawn again from the one generator that runs through all rows, so the
            // number of redraws shifts every later code. Changing this loop would change the table
            // and make stored texts unreadable.
            do
                value = uint16_t(generator.next() >> 48); // uniform 0..65535
            while (used.test(value));
            used.set(value);
            code = value;
        }
    }
    return table;
}

std::array<uint32_t, kSealWordCount> buildWordTable()
{
    std::array<uint32_t, kSealWordCount> words{};
    SplitMix64 generator(kWordTableSeed);
    for (uint32_t& word : words)
        word = uint32_t(generator.next() >> 32);
    return words;
}

int alphabetIndex(QChar aChar)
{
    static const std::array<int8_t, 128> indexes = [] {
        std::array<int8_t, 128> result;
        result.fill(-1);
        for (int i = 0; i < 64; ++i)
            result[uint8_t(kCodeTableAlphabet[i])] = int8_t(i);
        return result;
    }();
    return aChar.unicode() < 128 ? indexes[aChar.unicode()] : -1;
}

QString toBase64(const QByteArray& aBytes)
{
    QString result;
    result.reserve((aBytes.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < aBytes.size(); i += 3) {
        const qsizetype count = std::min<qsizetype>(3, aBytes.size() - i);
        uint32_t group = 0;
        for (qsizetype k = 0; k < 3; ++k)
            group = (group << 8) | (k < count ? uint8_t(aBytes.at(i + k)) : 0u);
        // A group of n bytes gives n + 1 characters, and the rest is padding: two bytes give three
        // characters and one "=".
        for (qsizetype k = 0; k < 4; ++k)
            result.append(k <= count ? QChar(kCodeTableAlphabet[(group >> (18 - 6 * k)) & 0x3F])
                                     : QChar(u'='));
    }
    return result;
}

QByteArray fromBase64(const QString& aText)
{
    QByteArray result;
    result.reserve(aText.size() * 3 / 4);
    for (qsizetype i = 0; i < aText.size(); i += 4) {
        uint32_t group = 0;
        int count = 0;
        while (count < 4 && i + count < aText.size()) {
            const int index = alphabetIndex(aText.at(i + count));
            // Only this group ends here. The outer loop still advances by four, so later groups
            // keep their positions.
            if (index < 0)
                break;
            group = (group << 6) | uint32_t(index);
            ++count;
        }
        // A single character holds 6 bits, too few for a byte, so such a group adds nothing.
        if (count < 2)
            continue;
        // Moves a short group to the top of the 24 bits: three characters hold 18 bits, move up by
        // 6 and yield two bytes.
        group <<= 6 * (4 - count);
        for (int k = 0; k < count - 1; ++k)
            result.append(char((group >> (16 - 8 * k)) & 0xFF));
    }
    return result;
}

} // namespace

const std::array<CodeTableRow, 256>& codeTable()
{
    // The language runs this initialization once even when several threads arrive together. The
    // table takes 128 KiB, which is why it is kept on the heap.
    static const std::unique_ptr<Table> table = buildCodeTable();
    return *table;
}

uint8_t codeTableRowOffset()
{
    return kRowOffset;
}

uint32_t sealWord(int aIndex)
{
    static const std::array<uint32_t, kSealWordCount> words = buildWordTable();
    return aIndex >= 0 && aIndex < kSealWordCount ? words[size_t(aIndex)] : 0;
}

QString codeTableEncode(const QString& aText)
{
    const Table& table = codeTable();
    const QByteArray bytes = toUtf8Lossless(aText);
    QByteArray codes;
    codes.reserve(bytes.size() * 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Row and column both wrap at 256 through the casts. The byte 65 at index 1 uses row 33 +
        // 1 = 34 and column 65 + 33 = 98; at index 2 the same byte uses row 35 and column 131.
        const uint8_t row = uint8_t(kRowOffset + i);
        const uint8_t column = uint8_t(uint8_t(bytes.at(i)) + kRowOffset * i);
        const uint16_t code = table[row][column];
        // Low byte first; the decoder joins the pairs in the same order.
        codes.append(char(code & 0xFF));
        codes.append(char(code >> 8));
    }
    return toBase64(codes);
}

QByteArray codeTableDecodeBytes(const QString& aText)
{
    const Table& table = codeTable();
    const QByteArray codes = fromBase64(aText);
    QByteArray bytes;
    bytes.reserve(codes.size() / 2);
    // An odd byte at the end is half a code and is left out.
    for (qsizetype i = 0; i + 1 < codes.size(); i += 2) {
        const qsizetype index = i / 2;
        const uint16_t code = uint16_t(uint8_t(codes.at(i)) | (uint8_t(codes.at(i + 1)) << 8));
        const CodeTableRow& row = table[uint8_t(kRowOffset + index)];
        const uint8_t start = uint8_t(kRowOffset * index);
        uint8_t byte = uint8_t(code & 0xFF); // when the row lacks the code
        for (int j = 0; j < 256; ++j) {
            // Searching from the position's column shift makes j the original byte: at index 1 the
            // shift is 33, so a code found in column 98 gives 65.
            if (row[uint8_t(start + j)] == code) {
                byte = uint8_t(j);
                break;
            }
        }
        bytes.append(char(byte));
    }
    return bytes;
}

QString codeTableDecode(const QString& aText)
{
    return fromUtf8Lenient(codeTableDecodeBytes(aText));
}

} // namespace qv
