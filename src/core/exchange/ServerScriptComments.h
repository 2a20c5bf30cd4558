#pragma once

#include <QString>

namespace qv {

inline constexpr int kServerScriptComments = 52;

// The localized string of the comment behind marker "%01" … "%52"
// (aNumber 1 … 52); empty for any other number.
QString serverScriptComment(int aNumber);

} // namespace qv
