#pragma once

#include "qr/QRImage.h"

#include <QByteArray>

namespace qv::qr {

// Lays the final codewords of a version into the symbol: function patterns,
// zigzag placement, mask pattern 7 and the format and version information.
TQRState buildMatrix(const QByteArray& aCodewords, int aVersion);

} // namespace qv::qr
