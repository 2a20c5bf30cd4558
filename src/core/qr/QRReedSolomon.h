#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace qv::qr {

// Arithmetic in GF(256) with the primitive polynomial x^8 + x^4 + x^3 + x^2 + 1.
uint8_t gfExp(int aExponent);   // α^aExponent, any exponent >= 0
int gfLog(uint8_t aValue);      // aValue must not be 0
uint8_t gfMultiply(uint8_t aLeft, uint8_t aRight);

// The generator polynomial (x - α^0)(x - α^1)…(x - α^(aDegree-1)) as exponents
// of α, highest power first (aDegree + 1 values). Held for 7, 10, 13, 15, 16,
// 17, 18, 20, 22, 24, 26, 28 and 30 codewords; empty for any other degree.
const std::vector<uint8_t>& generatorExponents(int aDegree);

// The aDegree error-correction codewords of one block: the remainder of
// data(x)·x^aDegree divided by the generator. Empty when no generator is held.
QByteArray reedSolomonRemainder(const QByteArray& aData, int aDegree);

} // namespace qv::qr
