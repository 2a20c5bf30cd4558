#pragma once

#include "import/SheetTemplate.h"
#include "import/XLSXPackage.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qv {

// The reading and checking of one workbook file.
struct TFileCheck {
    QString Path;
    int ReadStatus = xlsRead;   // of loadWorkbook
    bool Unreadable = false;    // the package could not be read completely, or holds no sheet
    int SheetCount = 0;
    QString FirstSheetTitle;
    int HeaderErrors = 0;       // error lines from header checks (an unreadable file counts one)
    int InvalidRows = 0;
    // Exactly one sheet and no data row (rows of empty cells do not count):
    // the import asks before it clears the directory.
    bool NoDataRows = false;
    TXReadReport Read;          // the budget that stopped the read, sheets without data or cut short
    QStringList Errors;         // the file's error list, in report order
    QStringList Warnings;       // for check-sheet: sheets without a data part or cut short
    QStringList ValidRows;      // trimmed row texts ready for staging

    bool hasErrors() const { return !Errors.isEmpty(); }
};

// The reading and checking of every file of one import.
struct TImportCheck {
    std::vector<TFileCheck> Files;
    int HeaderErrorCount = 0;   // above 0: the import must not touch the directory
    QString Language;           // of the messages
};

struct TSheetCheckOptions {
    TSheetRules Rules;
    TXReadLimits Limits;
    // Off, TFileCheck::ValidRows stays empty: a check that stages nothing
    // (quorvista-cli check-sheet) holds no row texts.
    bool KeepValidRows = true;
};

// Reads the workbook at aPath and checks its header rows and data rows.
TFileCheck checkSheetFile(const QString& aPath, const TSheetValidator& aValidator, const TXReadLimits& aLimits = {},
                          bool aKeepValidRows = true);
// The checking part alone, for a workbook already read with status aStatus.
TFileCheck checkWorkbook(const TXWorkBook& aBook, int aStatus, const QString& aPath, const TSheetValidator& aValidator,
                         const TXReadReport& aReport = {}, bool aKeepValidRows = true);
// The message naming the budget that stopped a read, in aLanguage.
QString limitMessage(const TXReadReport& aReport, const QString& aLanguage);
// Reads and checks every file, in order.
TImportCheck checkSheetFiles(const QStringList& aPaths, const TSheetCheckOptions& aOptions = {});

// The report lines of one file with errors: "\r\nFile \"path\":\r\n", then
// every error line, trimmed; nothing for a file without errors.
QStringList fileReportLines(const TFileCheck& aFile, const QString& aLanguage);
// The report lines of every file with errors, in file order.
QStringList reportLines(const TImportCheck& aCheck);

} // namespace qv
