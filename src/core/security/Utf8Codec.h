#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qv {

// UTF-8 conversions whose behaviour is fixed here rather than by the Qt
// version, because stored values and keys are derived from them.

// UTF-8 of a UTF-16 text; a lone surrogate (which UTF-8 cannot carry) is
// written as its own three-byte form, so every text comes back unchanged.
// Well-formed text gives exactly standard UTF-8.
QByteArray toUtf8Lossless(const QString& aText);

// Strict decoding: nothing on a malformed sequence. The three-byte forms of
// surrogates are accepted only with aAllowSurrogates (the inverse of
// toUtf8Lossless).
std::optional<QString> fromUtf8Strict(const QByteArray& aBytes, bool aAllowSurrogates = false);

// Tolerant decoding: every byte that does not begin a well-formed sequence
// becomes one U+FFFD.
QString fromUtf8Lenient(const QByteArray& aBytes);

} // namespace qv
