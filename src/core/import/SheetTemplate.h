#pragma once

#include "import/SheetDates.h"
#include "import/XWorkBook.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace qv {

// The fifteen columns of the staff sheet, in this order (column A is 0).
enum TTemplateColumn {
    tcFirstName,
    tcMiddleName,
    tcLastName,
    tcPosition,
    tcWorkPhone1,
    tcWorkPhone2,
    tcFax,
    tcMobile1,
    tcMobile2,
    tcEmail,
    tcDivision,
    tcLocation,
    tcHireDate,
    tcBirthDate,
    tcStatus,
    kTemplateColumnCount
};

// Joins the cell texts of one row.
inline constexpr char16_t kFieldSeparator = u'\u00A7';

// The header text of a column in one of the four interface languages; a
// trailing "*" marks a required column.
QString templateHeader(int aColumn, const QString& aLanguage);
// The published copy of the template for a language.
QString templateLink(const QString& aLanguage);

// Field-level results of the row rules (0 = valid).
enum TRowRule {
    rrValid = 0,
    rrFirstNameEmpty = 1000,
    rrFirstNameLong = 1001,
    rrFirstNameChars = 1002,
    rrMiddleNameLong = 1010,
    rrMiddleNameChars = 1011,
    rrLastNameEmpty = 1020,
    rrLastNameLong = 1021,
    rrLastNameChars = 1022,
    rrPositionEmpty = 1030,
    rrPositionLong = 1031,
    rrWorkPhone1Chars = 1040,
    rrWorkPhone1Long = 1041,
    rrWorkPhone2Chars = 1050,
    rrWorkPhone2Long = 1051,
    rrFaxChars = 1060,
    rrFaxLong = 1061,
    rrMobile1Chars = 1070,
    rrMobile1Long = 1071,
    rrMobile2Chars = 1080,
    rrMobile2Long = 1081,
    rrEmailLong = 1090,
    rrEmailInvalid = 1091,
    rrEmailIncomplete = 1092,
    rrDivisionEmpty = 1100,
    rrDivisionLong = 1101,
    rrLocationEmpty = 1110,
    rrLocationLong = 1111,
    rrHireDateEmpty = 1120,
    rrHireDateInvalid = 1122,
    rrHireDateFuture = 1123,
    rrHireDateOld = 1124,
    rrBirthDateEmpty = 1130,
    rrBirthDateInvalid = 1132,
    rrHireBeforeBirth = 1133,
    rrHiredTooYoung = 1134,
    rrBirthDateOld = 1135,
};

// What the reading and checking of sheets depends on besides the sheet.
struct TSheetRules {
    QString Language;                         // header texts and messages; empty: the current language
    QString DateOrder;                        // order of dates written as text; empty: the user's locale
    QLocale NumberLocale = QLocale::system(); // numbers written as text
    QDate Today;                              // empty: today

    // The same rules with every empty value filled in.
    TSheetRules resolved() const;
};

// The per-file state of row validation: the error list and the title of the
// sheet last named in it.
struct TRowErrors {
    QStringList Lines;
    QString LastSheet;
    bool HasLastSheet = false;
};

// Turns sheet rows into row texts and checks them against the template.
class TSheetValidator {
public:
    explicit TSheetValidator(const TSheetRules& aRules = {});
    const TSheetRules& rules() const { return FRules; }

    // Adds a line to aErrors for every one of the fifteen header cells of the
    // first row that is missing or differs from the template.
    void checkHeader(const TXSheet& aSheet, QStringList& aErrors) const;
    // The normalised text of a data cell (dates as yyyy-mm-dd).
    QString cellText(const TXSheet& aSheet, int aRow, int aColumn) const;
    // The fifteen cell texts joined by "§", an empty cell as " ".
    QString rowText(const TXSheet& aSheet, int aRow) const;
    // The first rule that the row breaks (0 when none).
    int checkRules(const QString& aRowText) const;
    // Adds the trimmed row to aValidRows, or its error line(s) to aErrors.
    // A row text handed over (moved in) is trimmed where it lies.
    void validateRow(QString aRowText, const QString& aSheetTitle, int aRowNumber, TRowErrors& aErrors,
                     QStringList& aValidRows) const;
    // The two halves of validateRow: the error message of a row (a null text
    // when the row is valid, which then goes to aValidRows trimmed), and the
    // numbered error line, after a line naming the sheet when it changed.
    QString rowError(QString aRowText, int aRowNumber, QStringList& aValidRows) const;
    void addRowError(const QString& aMessage, const QString& aSheetTitle, TRowErrors& aErrors) const;
    // The message of a rule result for a row, without the leading count.
    QString ruleMessage(int aRule, const QStringList& aFields, int aRowNumber) const;

private:
    QString textOf(const TXCell& aCell) const;
    QString dateText(QStringView aText, TXCellType aType) const;
    QString localized(const QString& aText) const;

    TSheetRules FRules;
    TDateParts FToday;
};

} // namespace qv
