#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace qv {

// Replaces the five named entities (without regard to case) and character
// references ("&#1048;", "&#x418;") in a cell text or sheet name; any other
// entity, and a reference to no character, stays as written.
std::string decodeEntities(std::string_view aText);
QString decodeEntities(const QString& aText);

// A cell reference such as "B12" as zero-based column and row (1, 11).
// False for anything but letters followed by digits, and on overflow.
bool parseCellReference(std::string_view aText, int& aColumn, int& aRow);

// A whole decimal integer (optional sign); false for anything else or on overflow.
bool parseInteger(std::string_view aText, long long& aValue);

} // namespace qv
