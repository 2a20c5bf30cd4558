/*
 * Splits text with inline tags into tokens, finds its largest size tag, and strips tags or outer
 * blanks. The functions share no state and leave their input unchanged. For both tokenizeMarkup
 * and removeMarkup a "<" with no later ">" opens a tag that swallows the rest of the text.
 */
#include "text/Markup.h"

#include <algorithm>

namespace qv {

// For "a<b>x" the tokens are text "a", tag "b" and text "x". A text token is never empty, but "<>"
// gives a tag token with an empty body.
QList<TMarkupToken> tokenizeMarkup(const QString& aLine)
{
    QList<TMarkupToken> tokens;
    qsizetype position = 0;
    while (position < aLine.size()) {
        if (aLine.at(position) == QLatin1Char('<')) {
            qsizetype end = aLine.indexOf(QLatin1Char('>'), position + 1);
            if (end < 0)
                end = aLine.size();
            tokens.append({true, aLine.mid(position + 1, end - position - 1)});
            position = end + 1;
        } else {
            qsizetype end = aLine.indexOf(QLatin1Char('<'), position);
            if (end < 0)
                end = aLine.size();
            tokens.append({false, aLine.mid(position, end - position)});
            position = end;
        }
    }
    return tokens;
}

int sizeTagValue(const QString& aTagBody)
{
    bool ok = false;
    // The first two characters are skipped unchecked, so "s=14" gives 14. Zero, negative and
    // unreadable numbers all end as 0.
    const int value = aTagBody.mid(2).toInt(&ok);
    return ok && value > 0 ? value : 0;
}

int largestSizeTag(const QString& aLine, int aFloor)
{
    int result = aFloor;
    qsizetype position = 0;
    while ((position = aLine.indexOf(QLatin1String("<s="), position, Qt::CaseInsensitive)) >= 0) {
        position += 3;
        qsizetype end = position;
        // isDigit also accepts the digits of other scripts, so the second test keeps the run to
        // ASCII.
        while (end < aLine.size() && aLine.at(end).isDigit() && aLine.at(end).unicode() < 128)
            ++end;
        // A run of more than four digits is ignored, which caps N at 9999 and keeps toInt within
        // range.
        if (end > position && end - position <= 4)
            result = std::max(result, aLine.mid(position, end - position).toInt());
    }
    return result;
}

QString removeMarkup(const QString& aText)
{
    QString result;
    result.reserve(aText.size());
    bool inTag = false;
    for (const QChar character : aText) {
        if (inTag) {
            if (character == QLatin1Char('>'))
                inTag = false;
        } else if (character == QLatin1Char('<')) {
            inTag = true;
        } else {
            result.append(character);
        }
    }
    return result;
}

QString trimBlanks(const QString& aText)
{
    qsizetype first = 0, last = aText.size();
    while (first < last && aText.at(first).unicode() <= 32)
        ++first;
    while (last > first && aText.at(last - 1).unicode() <= 32)
        --last;
    return aText.mid(first, last - first);
}

} // namespace qv
