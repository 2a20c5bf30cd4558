/*
 * Computes Reed-Solomon error correction over the field of 256 elements. Logarithm tables built at
 * compile time turn multiplication into adding exponents. Generator polynomials are built from
 * them once, on first use, and kept as exponents, the form in which reedSolomonRemainder adds them
 * to the logarithm of each leading byte.
 */
#include "qr/QRReedSolomon.h"

#include <array>

namespace qv::qr {

namespace {

constexpr int kPrimitive = 0x11D;
constexpr std::array<int, 13> kHeldDegrees = {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30};

struct GaloisTables {
    std::array<uint8_t, 255> exp{};
    std::array<int, 256> log{};
};

// Walks the powers of 2, reducing on overflow: 0x80 doubles to 0x100, which becomes 0x1D, the
// entry at 8. log[0] stays 0 without meaning, since zero has no logarithm.
constexpr GaloisTables makeTables()
{
    GaloisTables tables;
    int value = 1;
    for (int i = 0; i < 255; ++i) {
        tables.exp[i] = uint8_t(value);
        tables.log[value] = i;
        value <<= 1;
        if (value & 0x100)
            value ^= kPrimitive;
    }
    return tables;
}

constexpr GaloisTables kTables = makeTables();
static_assert(kTables.exp[8] == 0x1D && kTables.log[1] == 0 && kTables.exp[254] == 0x8E);

std::vector<uint8_t> computeGenerator(int aDegree)
{
    // Coefficients as field elements, highest power first.
    std::vector<uint8_t> poly{1};
    // Multiplies by (x + 2^i) each round; subtraction is XOR in this field. Two rounds give x^2 +
    // 3x + 2, returned as exponents 0, 25, 1.
    for (int i = 0; i < aDegree; ++i) {
        std::vector<uint8_t> next(poly.size() + 1, 0);
        const uint8_t root = gfExp(i);
        for (size_t j = 0; j < poly.size(); ++j) {
            next[j] ^= poly[j];
            next[j + 1] ^= gfMultiply(poly[j], root);
        }
        poly = std::move(next);
    }
    std::vector<uint8_t> exponents;
    exponents.reserve(poly.size());
    for (uint8_t coefficient : poly)
        exponents.push_back(uint8_t(gfLog(coefficient)));
    return exponents;
}

const std::array<std::vector<uint8_t>, 31>& generators()
{
    static const std::array<std::vector<uint8_t>, 31> table = [] {
        std::array<std::vector<uint8_t>, 31> result;
        for (int degree : kHeldDegrees)
            result[degree] = computeGenerator(degree);
        return result;
    }();
    return table;
}

} // namespace

uint8_t gfExp(int aExponent) { return kTables.exp[aExponent % 255]; }

int gfLog(uint8_t aValue) { return kTables.log[aValue]; }

uint8_t gfMultiply(uint8_t aLeft, uint8_t aRight)
{
    // Zero must be caught first: its table entry equals that of 1.
    if (aLeft == 0 || aRight == 0)
        return 0;
    // The sum reaches 508 at most, and gfExp wraps it at 255.
    return gfExp(gfLog(aLeft) + gfLog(aRight));
}

const std::vector<uint8_t>& generatorExponents(int aDegree)
{
    static const std::vector<uint8_t> none;
    if (aDegree < 0 || aDegree >= int(generators().size()))
        return none;
    // A degree within range but not in kHeldDegrees also gives an empty list.
    return generators()[aDegree];
}

QByteArray reedSolomonRemainder(const QByteArray& aData, int aDegree)
{
    const std::vector<uint8_t>& generator = generatorExponents(aDegree);
    if (generator.empty())
        return {};
    // Synthetic division of data·x^E by the monic generator.
    std::vector<uint8_t> work(aData.begin(), aData.end());
    work.resize(work.size() + aDegree, 0);
    for (qsizetype i = 0; i < aData.size(); ++i) {
        const uint8_t lead = work[i];
        if (lead == 0)
            continue;
        const int leadLog = gfLog(lead);
        // The first exponent is 0, so j = 0 clears the leading byte, and what remains moves into
        // the last aDegree bytes.
        for (int j = 0; j <= aDegree; ++j)
            work[i + j] ^= gfExp(leadLog + generator[j]);
    }
    return QByteArray(reinterpret_cast<const char*>(work.data() + aData.size()), aDegree);
}

} // namespace qv::qr
