#pragma once

#include <QByteArray>

#include <vector>

namespace qv {

// The module matrix of one QR Code symbol, without quiet zone: indexed
// [column][row] from the top-left corner, true for a dark module.
using TQRState = std::vector<std::vector<bool>>;

enum class QRLoadResult {
    Done,
    EmptyText,
    TooLong, // beyond version 40 at level H: 3057 digits, 1852 alphanumeric characters, 1273 bytes
};

// Encodes short byte texts as QR Code symbols: level H, one segment, the
// smallest version that holds the text, mask pattern 7.
class TQRImage {
public:
    // Encodes aLatin (one byte, one character). On success the new matrix
    // replaces QRState whole; on failure QRState keeps the previous one.
    QRLoadResult Load(const QByteArray& aLatin);
    // The last matrix built; empty before the first successful Load.
    const TQRState& QRState() const { return FQRState; }

private:
    TQRState FQRState;
};

} // namespace qv
