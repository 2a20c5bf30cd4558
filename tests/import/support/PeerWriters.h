#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace qv::test {

// One cell as a peer writer should store it: nothing, a text, a number or a
// date (which the writers store as a serial number with a date format).
struct TBlankCell {
    bool Formatted = false; // a blank cell that still carries a format
};
using TPeerCell = std::variant<std::monostate, QString, double, QDate, TBlankCell>;
using TPeerRow = std::vector<TPeerCell>;

struct TPeerSheet {
    QString Name;
    std::vector<TPeerRow> Rows;
    QStringList Merged; // ranges such as "A5:B5", written as merged cells
};

// Writes the sheets with libxlsxwriter; with aConstantMemory it writes
// inline strings instead of shared strings (and no merged ranges).
bool writeWithXlsxWriter(const QString& aPath, const std::vector<TPeerSheet>& aSheets, bool aConstantMemory = false);

// Writes the sheets with openpyxl through /usr/bin/python3; false (with the
// reason in aError) when that fails.
bool writeWithOpenpyxl(const QString& aPath, const std::vector<TPeerSheet>& aSheets, QString* aError = nullptr);

// The staff sheet header in one of the four languages.
TPeerRow headerRow(const QString& aLanguage);

} // namespace qv::test
