/*
 * Runs a text through mode, version, codewords and matrix, each step using the results before it.
 */
#include "qr/QRImage.h"

#include "qr/QRCodewords.h"
#include "qr/QRMatrix.h"

namespace qv {

QRLoadResult TQRImage::Load(const QByteArray& aLatin)
{
    if (aLatin.isEmpty())
        return QRLoadResult::EmptyText;
    const qr::QRMode mode = qr::modeOf(aLatin);
    // The version sizes both the codewords and the matrix, so it is settled before either is
    // built.
    const int version = qr::versionFor(mode, aLatin.size());
    if (version == 0)
        return QRLoadResult::TooLong;
    const QByteArray data = qr::dataCodewordsOf(aLatin, mode, version);
    FQRState = qr::buildMatrix(qr::finalCodewordsOf(data, version), version);
    return QRLoadResult::Done;
}

} // namespace qv
