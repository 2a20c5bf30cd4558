/*
 * Turns raw XML text into usable values: entities into characters, cell references into column and
 * row, decimal text into integers. The decoder takes each stretch from an "&" to the next ";" and
 * tries it as a character reference, then as a named entity, and otherwise keeps it as written.
 * Cell references first go through a quick pass for the usual form, and whatever that refuses
 * through a slower, wider one. The functions share no state, and the parsers report bad input by
 * returning false.
 */
#include "import/XMLText.h"

#include "text/Utf8Append.h"

#include <charconv>
#include <limits>

namespace qv {

namespace {

// Only aText is folded, so aUpper must come in upper case. Bytes other than ASCII letters must
// match exactly, whatever the locale.
bool equalsNoCase(std::string_view aText, std::string_view aUpper)
{
    if (aText.size() != aUpper.size())
        return false;
    for (size_t i = 0; i < aText.size(); ++i) {
        char c = aText[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != aUpper[i])
            return false;
    }
    return true;
}


// The character of "&#1048;" or "&#x418;"; false for anything else, and for
// references to no character (zero, surrogates, beyond U+10FFFF).
bool characterReference(std::string_view aEntity, char32_t& aCode)
{
    // The shortest reference, "&#1;", has four characters; the test also keeps the index and the
    // length below in range.
    if (aEntity.size() < 4 || aEntity[1] != '#')
        return false;
    // Without "&#" and ";": "&#x418;" has 7 characters, and the 4 from index 2 are "x418".
    std::string_view digits = aEntity.substr(2, aEntity.size() - 3);
    int base = 10;
    if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
        base = 16;
        digits.remove_prefix(1);
    }
    // Eight digits, even FFFFFFFF, fit an unsigned long of 32 bits.
    if (digits.empty() || digits.size() > 8)
        return false;
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // Parsing must reach the last digit: "&#12a;" stops at the "a" and is refused.
    if (error != std::errc() || end != digits.data() + digits.size())
        return false;
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    aCode = char32_t(value);
    return true;
}

// The replacement of a whole entity ("&amp;"), or the entity itself.
std::string_view replacementOf(std::string_view aEntity)
{
    if (equalsNoCase(aEntity, "&GT;"))
        return ">";
    if (equalsNoCase(aEntity, "&LT;"))
        return "<";
    if (equalsNoCase(aEntity, "&AMP;"))
        return "&";
    if (equalsNoCase(aEntity, "&APOS;"))
        return "'";
    if (equalsNoCase(aEntity, "&QUOT;"))
        return "\"";
    return aEntity;
}

} // namespace

std::string decodeEntities(std::string_view aText)
{
    if (aText.find('&') == std::string_view::npos)
        return std::string(aText);
    std::string result;
    result.reserve(aText.size());
    // Where the pending "&" stands, or npos outside an entity. While it is set, characters are not
    // copied one by one but go out together once the stretch ends.
    size_t entityStart = std::string_view::npos;
    for (size_t i = 0; i < aText.size(); ++i) {
        const char c = aText[i];
        if (c == '&') {
            // A second "&" shows that the first began no entity: "a&b&lt;" gives "a&b<".
            if (entityStart != std::string_view::npos)
                result.append(aText.substr(entityStart, i - entityStart)); // flushed unchanged
            entityStart = i;
        } else if (c == ';' && entityStart != std::string_view::npos) {
            const std::string_view entity = aText.substr(entityStart, i - entityStart + 1);
            char32_t code = 0;
            if (characterReference(entity, code))
                appendUtf8(result, code); // writers that keep their XML in ASCII write every letter so
            else
                result.append(replacementOf(entity));
            // Replacements are not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
            entityStart = std::string_view::npos;
        } else if (entityStart == std::string_view::npos) {
            result.push_back(c);
        }
    }
    if (entityStart != std::string_view::npos)
        result.append(aText.substr(entityStart));
    return result;
}

QString decodeEntities(const QString& aText)
{
    // The usual text without entities is returned as a shared QString, with no trip through UTF-8.
    if (!aText.contains(QLatin1Char('&')))
        return aText;
    return QString::fromStdString(decodeEntities(aText.toStdString()));
}

namespace {

// Up to three upper-case letters and up to seven digits, the form writers
// use: read in one pass, with no room for overflow.
bool parseShortCellReference(std::string_view aText, int& aColumn, int& aRow)
{
    size_t i = 0;
    int column = 0;
    // Base 26 with digits 1 to 26: "AB" is 1 * 26 + 2 = 28, column 27 counted from zero.
    while (i < aText.size() && i < 3 && aText[i] >= 'A' && aText[i] <= 'Z')
        column = column * 26 + (aText[i++] - 'A' + 1);
    const size_t letters = i;
    int row = 0;
    while (i < aText.size() && i < letters + 7 && aText[i] >= '0' && aText[i] <= '9')
        row = row * 10 + (aText[i++] - '0');
    // Lower-case letters, a fourth letter or an eighth digit end up here; the outputs are still
    // untouched for the full parser.
    if (letters == 0 || i == letters || i != aText.size())
        return false;
    aColumn = column - 1;
    aRow = row - 1;
    return true;
}

} // namespace

bool parseCellReference(std::string_view aText, int& aColumn, int& aRow)
{
    if (parseShortCellReference(aText, aColumn, aRow))
        return true;
    long long column = 0;
    long long multiplier = 1;
    long long row = 0;
    bool seenLetter = false;
    bool seenDigit = false;
    constexpr long long kLimit = std::numeric_limits<int>::max();
    for (const char c : aText) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit)
            return false;
        if (digit && !seenLetter)
            return false;
        if (digit) {
            seenDigit = true;
            row = row * 10 + (c - '0');
            // Tested after each digit, so the next multiplication by 10 cannot overflow a long
            // long.
            if (row > kLimit)
                return false;
        } else {
            seenLetter = true;
        }
    }
    if (!seenDigit)
        return false;
    // Letters from the last to the first, the multiplier growing by 26 each.
    for (size_t i = aText.size(); i-- > 0;) {
        char c = aText[i];
        if (c >= '0' && c <= '9')
            continue;
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        // 26^6 is still below the limit and 26^7 is not, so an eighth letter is refused before it
        // is multiplied.
        if (multiplier > kLimit)
            return false;
        column += multiplier * (c - 'A' + 1);
        if (column > kLimit)
            return false;
        multiplier *= 26;
    }
    column -= 1;
    row -= 1;
    if (column < 0)
        return false;
    // Written only on success: a refused reference leaves the caller's values as they were.
    aColumn = int(column);
    aRow = int(row);
    return true;
}

bool parseInteger(std::string_view aText, long long& aValue)
{
    if (aText.empty())
        return false;
    // std::from_chars accepts a leading minus but no plus.
    if (aText.front() == '+')
        aText.remove_prefix(1);
    const auto [end, error] = std::from_chars(aText.data(), aText.data() + aText.size(), aValue);
    // For "12a" aValue is already 12 when this returns false, so callers must test the result
    // before using it.
    return error == std::errc() && end == aText.data() + aText.size();
}

} // namespace qv
