#pragma once

#include <QString>

namespace qv {

// The field rules of staged sheet values. Upper case is the single-character
// upper-casing of Unicode (no locale, no change of length); nothing is ever
// lower-cased.

// Every run of white space (tab, space, no-break space and the other spaces,
// zero-width space, line and paragraph separators, word joiner, BOM) becomes
// one space.
QString collapseWhiteSpace(const QString& aText);

// Names: the first character and every character after a space or "-" in
// upper case; after "'" too, but only when the name starts with a Latin
// letter (O'Brien, while Ukrainian and Russian apostrophes stay in the word).
// A text that is empty after trimming is returned as it is.
QString capitalizeName(const QString& aText);

// Position, division, location: only the first character in upper case.
QString capitalizeFirst(const QString& aText);

} // namespace qv
