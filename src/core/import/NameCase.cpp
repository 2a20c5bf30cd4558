/*
 * Tidies the spacing and capitals of imported text. The public functions walk the text by code
 * point rather than by UTF-16 unit, so characters outside the basic plane are tested and raised
 * whole. Both capitalizing functions go through one loop and differ only in the rule they hand it.
 */
#include "import/NameCase.h"

#include <QStringView>

namespace qv {

namespace {

bool isImportWhiteSpace(char32_t aChar)
{
    // Line feed and carriage return are not in this set, so collapseWhiteSpace copies them
    // unchanged.
    switch (aChar) {
    case 0x0009: case 0x0020: case 0x00A0: case 0x1680: case 0x180E:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x2060:
    case 0x3000: case 0xFEFF:
        return true;
    default:
        return aChar >= 0x2000 && aChar <= 0x200B;
    }
}

// The code point at aIndex and how many UTF-16 units it takes.
char32_t codePointAt(QStringView aText, qsizetype aIndex, int& aUnits)
{
    const QChar first = aText[aIndex];
    // A surrogate without its partner comes back alone as one unit; appendCodePoint writes it out
    // again as it was, so malformed text passes through unaltered.
    if (first.isHighSurrogate() && aIndex + 1 < aText.size() && aText[aIndex + 1].isLowSurrogate()) {
        aUnits = 2;
        return QChar::surrogateToUcs4(first, aText[aIndex + 1]);
    }
    aUnits = 1;
    return first.unicode();
}

void appendCodePoint(QString& aOut, char32_t aChar)
{
    if (QChar::requiresSurrogates(aChar)) {
        aOut.append(QChar(QChar::highSurrogate(aChar)));
        aOut.append(QChar(QChar::lowSurrogate(aChar)));
    } else {
        aOut.append(QChar(char16_t(aChar)));
    }
}

// Upper-cases the characters for which aRaise(previous, index) holds; the
// first character always.
template <typename Rule>
QString raiseWhere(const QString& aText, Rule aRaise)
{
    if (aText.trimmed().isEmpty())
        return aText;
    QString out;
    out.reserve(aText.size());
    char32_t previous = 0;
    for (qsizetype i = 0; i < aText.size();) {
        int units = 1;
        const char32_t c = codePointAt(aText, i, units);
        // The rule sees the source character before this one, never its raised form.
        appendCodePoint(out, i == 0 || aRaise(previous) ? QChar::toUpper(c) : c);
        previous = c;
        i += units;
    }
    return out;
}

} // namespace

QString collapseWhiteSpace(const QString& aText)
{
    QString out;
    out.reserve(aText.size());
    // Only the first character of a run writes a space. Nothing is trimmed: a tab and a space
    // before "A" still leave one space in front.
    bool inRun = false;
    for (qsizetype i = 0; i < aText.size();) {
        int units = 1;
        const char32_t c = codePointAt(aText, i, units);
        if (isImportWhiteSpace(c)) {
            if (!inRun)
                out.append(QLatin1Char(' '));
            inRun = true;
        } else {
            appendCodePoint(out, c);
            inRun = false;
        }
        i += units;
    }
    return out;
}

QString capitalizeName(const QString& aText)
{
    // Needed here although raiseWhere tests the same, because codePointAt below reads index 0,
    // which an empty text does not have.
    if (aText.trimmed().isEmpty())
        return aText;
    int units = 1;
    // Raised before the test, so "o'brien" counts as Latin just as "O'Brien" does. An accented
    // first letter such as "É" lies outside A to Z and leaves apostrophes alone.
    const char32_t first = QChar::toUpper(codePointAt(aText, 0, units));
    const bool latin = first >= U'A' && first <= U'Z';
    return raiseWhere(aText, [latin](char32_t aPrevious) {
        return aPrevious == U' ' || aPrevious == U'-' || (latin && aPrevious == U'\'');
    });
}

QString capitalizeFirst(const QString& aText)
{
    return raiseWhere(aText, [](char32_t) { return false; });
}

} // namespace qv
