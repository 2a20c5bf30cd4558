#pragma once

#include "catalogue/DisplayLocale.h"

#include <QList>
#include <QString>

namespace qv {

// A range of characters of a markup text: a tag, or a search hit.
struct TTagPos {
    qsizetype Start = 0;
    qsizetype Finish = 0; // one past the last character

    bool operator==(const TTagPos&) const = default;
};

// The hits of a search in a composed record text: every occurrence of the
// search (as one term with whole words, else each of its space-separated
// words, longest first) that starts outside a markup tag, does not touch an
// earlier hit and, with whole words, stands alone (no letter or digit beside
// it; a number also not beside a digit, "-", "/" or "№", so 12 is not found
// inside +7-12-34). Ordered by position.
QList<TTagPos> searchHits(const QString& aSearch, const QString& aText, bool aCaseSensitive, bool aWholeWords,
                          const TDisplayLocale& aLocale);

// The text with "<b>" … "</b>" around every hit.
QString insertTags(const QString& aSearch, const QString& aText, bool aCaseSensitive, bool aWholeWords,
                   const TDisplayLocale& aLocale);

} // namespace qv
