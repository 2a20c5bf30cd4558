#pragma once

#include <QByteArray>

namespace qv::qr {

// The one segment's mode, chosen from the content of the whole text.
enum class QRMode { Numeric, Alphanumeric, Byte };

QRMode modeOf(const QByteArray& aText);
// Characters of aMode that version aVersion holds at level H.
int capacity(QRMode aMode, int aVersion);
// The smallest version that holds aLength characters; 0 when none does.
int versionFor(QRMode aMode, qsizetype aLength);

// The data codewords of the version: mode indicator, character count, data,
// terminator and padding.
QByteArray dataCodewordsOf(const QByteArray& aText, QRMode aMode, int aVersion);
// The data codewords split into blocks, each given its error-correction
// codewords, and interleaved into the order of placement.
QByteArray finalCodewordsOf(const QByteArray& aData, int aVersion);

} // namespace qv::qr
