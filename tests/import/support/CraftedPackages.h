#pragma once

#include <QByteArray>

#include <string>
#include <utility>
#include <vector>

namespace qv::test {

using TZipEntries = std::vector<std::pair<std::string, std::string>>;

// A ZIP archive of the entries, deflated (or stored when aStored).
QByteArray zipOf(const TZipEntries& aEntries, bool aStored = false);

// The parts of a package of one worksheet "S" (xl/worksheets/sheet1.xml)
// holding aWorksheet as its whole XML, with three shared strings ("zero",
// empty and aThird).
TZipEntries sheetEntries(const std::string& aWorksheet, const std::string& aThird = "two");
inline QByteArray sheetPackage(const std::string& aWorksheet)
{
    return zipOf(sheetEntries(aWorksheet));
}

} // namespace qv::test
