/*
 * Turns a record into one searchable text and decides whether a search matches it. recordHaystack
 * joins the fields the view shows, with kFieldSeparator between them; TSearchPattern classifies
 * the search once, and matches then tests each record's kind or text. The pattern lowers only its
 * own text, so for a search that ignores case the caller must pass a haystack lowered the same
 * way.
 */
#include "catalogue/SearchRules.h"

namespace qv {

namespace {

bool isWordChar(QChar aChar)
{
    return aChar.isLetterOrNumber();
}

bool isBlankSeparator(QChar aChar)
{
    return aChar == u'\t' || aChar == u' ' || aChar == u',';
}

// Appends one part after the trimmed text so far.
void appendPart(QString& aText, QChar aSeparator, QStringView aPart)
{
    // Trims what is there before adding, so blanks at the end of the previous part go, while the
    // newest part keeps its own until the next call.
    aText = aText.trimmed();
    aText += aSeparator;
    aText += aPart;
}

} // namespace

// A typed separator could never match inside a single field, as matchesPhrase and matchesToken cut
// the haystack there.
QString searchBoxText(const QString& aTyped)
{
    QString text = aTyped;
    text.remove(QChar(kFieldSeparator));
    return text;
}

// Counts the changes from separator to word, so "a, b" gives 2 and "a.b" gives 1. Empty text gives
// 0.
int searchWordCount(QStringView aText)
{
    int count = 0;
    bool inWord = false;
    for (const QChar c : aText) {
        const bool wordChar = !isBlankSeparator(c);
        if (wordChar && !inWord)
            ++count;
        inWord = wordChar;
    }
    return count;
}

// Hidden fields are left out and so cannot be found. The order of the parts matters to
// matchesPhrase, which lets the first field containing the text decide.
QString recordHaystack(const TRecordSet& aRecords, int aRow, const TCatalogueView& aView,
                       const TDisplayLocale& aLocale)
{
    QString text;
    const auto column = [&](const char* aName) { return aRecords.columnIndex(QString::fromLatin1(aName)); };
    const auto part = [&](const char* aName) { appendPart(text, kFieldSeparator, aRecords.textView(aRow, column(aName))); };

    if (aView.shows(field::kEmployee)) {
        for (const QString& name : nameColumns(aView.Positions.NameOrder)) {
            const int index = aRecords.columnIndex(name);
            // Only mn is skipped when null; the other name columns are appended without a test.
            if (name == QLatin1String("mn") && aRecords.value(aRow, index).isNull())
                continue;
            appendPart(text, u' ', aRecords.textView(aRow, index));
        }
        if (aView.Operator)
            appendPart(text, kFieldSeparator, aRecords.value(aRow, column("pc")).toText());
    }
    if (aView.shows(field::kPosition)) part("pn");
    if (aView.shows(field::kWorkPhone)) { part("fw"); part("sw"); }
    if (aView.shows(field::kFax)) part("fx");
    if (aView.shows(field::kMobile)) { part("fm"); part("sm"); }
    if (aView.shows(field::kEmail)) part("em");
    if (aView.shows(field::kDivision)) part("sn");
    if (aView.shows(field::kLocation)) part("lc");
    // Dates go in as aLocale writes them, so a search has to use that form and not the stored one.
    if (aView.shows(field::kHireDate))
        appendPart(text, kFieldSeparator, aLocale.isoDateText(aRecords.textView(aRow, column("hd"))));
    if (aView.shows(field::kBirthDate))
        appendPart(text, kFieldSeparator, aLocale.isoDateText(aRecords.textView(aRow, column("bd"))));
    if (aView.shows(field::kStatus)) part("ss");
    if (aView.shows(field::kChanged)) {
        const TDbValue changed = aRecords.value(aRow, column("tu"));
        // A null tu adds an empty field instead of the time text for zero.
        appendPart(text, kFieldSeparator, changed.isNull() ? QString() : aLocale.unixTimeText(changed.toInteger()));
    }
    return text;
}

bool isWholeWordAt(QStringView aText, qsizetype aFrom, qsizetype aLength)
{
    if (aFrom > 0 && isWordChar(aText[aFrom - 1]))
        return false;
    const qsizetype end = aFrom + aLength;
    return end >= aText.size() || !isWordChar(aText[end]);
}

TSearchPattern::TSearchPattern(const TSearch& aSearch, const TDisplayLocale& aLocale)
    : FCaseSensitive(aSearch.CaseSensitive)
{
    const QString trimmed = searchBoxText(aSearch.Text).trimmed();
    FText = FCaseSensitive ? trimmed : aLocale.lower(trimmed);
    // The empty, "!" and "*" cases come before the WholeWords test, so they mean the same in both
    // modes.
    if (FText.isEmpty()) {
        FKind = Kind::All;
    } else if (FText == QLatin1String("!")) {
        FKind = Kind::Blocked;
    } else if (FText == QLatin1String("*")) {
        FKind = Kind::Own;
    } else if (!aSearch.WholeWords) {
        FKind = Kind::Words;
        FWords = FText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    } else if (FText.contains(QLatin1Char(' ')) || FText.contains(QLatin1Char('.'))) {
        // Tokens are cut at blanks and dots, so a text containing either could never equal one and
        // is searched as a phrase.
        FKind = Kind::Phrase;
    } else {
        FKind = Kind::Token;
    }
}

bool TSearchPattern::matches(int aKind, QStringView aHaystack) const
{
    switch (FKind) {
    case Kind::All:
        return true;
    case Kind::Blocked:
        return aKind == 0;
    case Kind::Own:
        return aKind == 2;
    case Kind::Words:
        // Every word must occur, but in any order, in any field and also inside longer words.
        for (const QString& word : FWords)
            if (!aHaystack.contains(word))
                return false;
        return true;
    case Kind::Phrase:
        return matchesPhrase(aHaystack);
    case Kind::Token:
        return matchesToken(aHaystack);
    }
    return false;
}

bool TSearchPattern::matchesPhrase(QStringView aHaystack) const
{
    // Only the first field that holds the text decides.
    qsizetype start = 0;
    // The "<=" lets an empty last field be visited; start then passes the size and the loop ends.
    while (start <= aHaystack.size()) {
        qsizetype end = aHaystack.indexOf(QChar(kFieldSeparator), start);
        if (end < 0)
            end = aHaystack.size();
        const QStringView field = aHaystack.mid(start, end - start);
        qsizetype at = field.indexOf(FText);
        if (at >= 0) {
            // One whole-word occurrence is enough: for "ann" in "hanna ann" the first is rejected
            // and the second accepted.
            for (; at >= 0; at = field.indexOf(FText, at + 1))
                if (isWholeWordAt(field, at, FText.size()))
                    return true;
            return false;
        }
        start = end + 1;
    }
    return false;
}

bool TSearchPattern::matchesToken(QStringView aHaystack) const
{
    qsizetype start = 0;
    const qsizetype size = aHaystack.size();
    // The extra step at i == size closes the last token, which has no separator after it.
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size) {
            const QChar c = aHaystack[i];
            if (c != u' ' && c != u'.' && c != u',' && c != QChar(kFieldSeparator))
                continue;
        }
        // Neighbouring separators give empty tokens, which cannot match because FText is never
        // empty for this kind. A hyphen does not cut, so "12" is not found in "7-12-34".
        if (i - start == FText.size() && aHaystack.mid(start, i - start) == FText)
            return true;
        start = i + 1;
    }
    return false;
}

} // namespace qv
