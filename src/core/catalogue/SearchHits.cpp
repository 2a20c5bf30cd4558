/*
 * Finds where a search occurs in a markup text and wraps those places in bold tags. searchHits
 * collects the tag ranges, takes the terms one by one and keeps the occurrences that pass its
 * tests; insertTags then edits a copy of the text at those positions. Ranges are half-open
 * throughout.
 */
#include "catalogue/SearchHits.h"

#include <algorithm>

namespace qv {

namespace {

// In "<b>x</b>" this gives {0,3} and {4,8}. A "<" without a later ">" ends the scan and counts as
// plain text.
QList<TTagPos> tagRanges(const QString& aText)
{
    QList<TTagPos> ranges;
    for (qsizetype open = aText.indexOf(u'<'); open >= 0; open = aText.indexOf(u'<', open + 1)) {
        const qsizetype close = aText.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        ranges.append({open, close + 1});
        open = close;
    }
    return ranges;
}

bool isDigitsOnly(const QString& aTerm)
{
    // An empty term needs its own test, as all_of is true for an empty range.
    return !aTerm.isEmpty() && std::all_of(aTerm.begin(), aTerm.end(), [](QChar c) { return c.isDigit(); });
}

bool touchesNumber(QChar aChar)
{
    return aChar.isDigit() || aChar == u'-' || aChar == u'/' || aChar == QChar(0x2116);
}

bool standsAlone(const QString& aText, qsizetype aFrom, qsizetype aLength, bool aNumber)
{
    const qsizetype end = aFrom + aLength;
    const bool hasBefore = aFrom > 0, hasAfter = end < aText.size();
    if (aNumber && ((hasBefore && touchesNumber(aText[aFrom - 1])) || (hasAfter && touchesNumber(aText[end]))))
        return false;
    return !(hasBefore && aText[aFrom - 1].isLetterOrNumber()) && !(hasAfter && aText[end].isLetterOrNumber());
}

} // namespace

QList<TTagPos> searchHits(const QString& aSearch, const QString& aText, bool aCaseSensitive, bool aWholeWords,
                          const TDisplayLocale& aLocale)
{
    const QList<TTagPos> tags = tagRanges(aText);
    // Hits are applied to aText later, so lowering must keep every character at its position.
    const QString text = aCaseSensitive ? aText : aLocale.lower(aText);
    const QString search = aCaseSensitive ? aSearch : aLocale.lower(aSearch);

    QStringList terms;
    if (aWholeWords) {
        terms.append(search);
    } else {
        terms = search.split(u' ');
        // Longer terms claim their place first: for "an anna", the text "anna" is marked whole,
        // not just its "an".
        std::stable_sort(terms.begin(), terms.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
    }

    QList<TTagPos> hits;
    for (const QString& term : std::as_const(terms)) {
        // An empty term would match without advancing and loop forever.
        if (term.trimmed().isEmpty())
            continue;
        const bool number = aWholeWords && isDigitsOnly(term);
        for (qsizetype at = text.indexOf(term); at >= 0; at = text.indexOf(term, at + term.size())) {
            const TTagPos hit{at, at + term.size()};
            if (aWholeWords && !standsAlone(text, at, term.size(), number))
                continue;
            const auto insideTag = [&](const TTagPos& t) { return hit.Start >= t.Start && hit.Start < t.Finish; };
            if (std::any_of(tags.begin(), tags.end(), insideTag))
                continue;
            // Adjacent hits such as {0,2} and {2,4} do not overlap, so both stay.
            const auto touches = [&](const TTagPos& h) { return hit.Start < h.Finish && h.Start < hit.Finish; };
            if (std::any_of(hits.begin(), hits.end(), touches))
                continue;
            hits.append(hit);
        }
    }
    // Hits were gathered term by term; insertTags needs them by position.
    std::sort(hits.begin(), hits.end(), [](const TTagPos& a, const TTagPos& b) { return a.Start < b.Start; });
    return hits;
}

QString insertTags(const QString& aSearch, const QString& aText, bool aCaseSensitive, bool aWholeWords,
                   const TDisplayLocale& aLocale)
{
    QString text = aText;
    const QList<TTagPos> hits = searchHits(aSearch, aText, aCaseSensitive, aWholeWords, aLocale);
    // From the last hit to the first, so earlier positions stay valid.
    for (auto hit = hits.crbegin(); hit != hits.crend(); ++hit) {
        // The closing tag goes in first, since inserting at Start would shift Finish.
        text.insert(hit->Finish, QStringLiteral("</b>"));
        text.insert(hit->Start, QStringLiteral("<b>"));
    }
    return text;
}

} // namespace qv
