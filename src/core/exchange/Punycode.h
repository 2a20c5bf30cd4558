#pragma once

#include <QString>

#include <optional>

namespace qv {

// Punycode (RFC 3492: base 36, tmin 1, tmax 26, skew 38, damp 700, initial
// bias 72, initial code point 128) of one host label, without the "xn--"
// prefix. The label is encoded as it stands: no case folding, no
// normalisation. Empty when the label cannot be encoded (an unpaired
// surrogate, or a label so long that the deltas overflow).
QString punycodeEncode(const QString& aLabel);

// The inverse; nothing for a text that is not valid Punycode.
std::optional<QString> punycodeDecode(const QString& aEncoded);

} // namespace qv
