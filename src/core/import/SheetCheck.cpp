#include "import/SheetCheck.h"

#include "import/ImportTexts.h"
#include "text/EscapeControls.h"
#include "text/LocalizedText.h"

#include <QLocale>

namespace qv {

namespace {

// The row texts one file may hold for checking (UTF-16 units), as much as
// the reader may hold of the workbook's own texts.
const qint64 kMaxRowTextChars = TXReadLimits().MaxTextChars;

// A row of empty cells (only separators and blanks) is no staff row: it is
// neither reported nor counted as a data row.
bool isBlankRow(const QString& aText)
{
    for (const QChar c : aText)
        if (c != QChar(kFieldSeparator) && c != QLatin1Char(' '))
            return false;
    return true;
}

} // namespace

QString limitMessage(const TXReadReport& aReport, const QString& aLanguage)
{
    QString phrase;
    qint64 shown = aReport.LimitValue;
    switch (aReport.Limit) {
    case TXLimit::None: return {};
    case TXLimit::InflatedBytes: phrase = importtext::kLimitInflated; shown >>= 20; break;
    case TXLimit::TextChars: phrase = importtext::kLimitText; shown /= 1000000; break;
    case TXLimit::TokenBytes: phrase = importtext::kLimitToken; shown >>= 20; break;
    case TXLimit::Cells: phrase = importtext::kLimitCells; break;
    case TXLimit::CellVisits: phrase = importtext::kLimitCellVisits; break;
    case TXLimit::GridRows: phrase = importtext::kLimitRows; break;
    case TXLimit::SharedStrings: phrase = importtext::kLimitSharedStrings; break;
    case TXLimit::SheetSize: phrase = importtext::kLimitSheetSize; break;
    }
    const QString number = QLocale(aLanguage).toString(shown);
    return fillBare(localizeText(importtext::kLimitReached, aLanguage),
                    localizeText(phrase, aLanguage).replace(QStringLiteral("{n}"), number));
}

TFileCheck checkWorkbook(const TXWorkBook& aBook, int aStatus, const QString& aPath, const TSheetValidator& aValidator,
                         const TXReadReport& aReport, bool aKeepValidRows)
{
    TFileCheck file;
    file.Path = aPath;
    file.Read = aReport;
    const QString language = aValidator.rules().Language;
    for (const QString& title : aReport.SheetsWithoutData)
        file.Warnings.append(fillBare(localizeText(importtext::kNoDataPart, language), escapeControls(title)));
    for (const QString& title : aReport.SheetsCutShort)
        file.Warnings.append(fillBare(localizeText(importtext::kCutShort, language), escapeControls(title)));
    file.ReadStatus = aStatus;
    file.SheetCount = aBook.Sheets.Count();
    if (file.SheetCount > 0)
        file.FirstSheetTitle = aBook.Sheets.GetSheet(0)->Title;
    // Importing part of a workbook would delete the people of the part not
    // read, so a file that was not read completely stops the import.
    if (aStatus != xlsRead || file.SheetCount == 0) {
        file.Unreadable = true;
        file.Errors.append(aReport.Limit != TXLimit::None ? limitMessage(aReport, language)
                                                          : localizeText(importtext::kUnreadableFile, language));
        file.HeaderErrors = 1;
        return file;
    }

    // Each row is checked as soon as its text is made, so that a row text
    // that is not kept (an invalid row, or every row when the valid ones
    // are not wanted) is freed at once and its memory serves the next row.
    // What the rows gave is dropped again when a later sheet's header or
    // the text budget stops the check, as then no row counts.
    TRowErrors errors;
    QStringList dropped; // the valid rows when they are not kept
    QStringList& validRows = aKeepValidRows ? file.ValidRows : dropped;
    bool dataRows = false;
    qint64 heldText = 0;
    for (int index = 0; index < file.SheetCount; ++index) {
        const TXSheet& sheet = *aBook.Sheets.GetSheet(index);
        for (int row = 0; row < sheet.RowCount(); ++row) {
            if (row == 0) {
                const qsizetype before = file.Errors.size();
                aValidator.checkHeader(sheet, file.Errors);
                file.HeaderErrors += int(file.Errors.size() - before);
                continue;
            }
            if (!file.Errors.isEmpty())
                break;
            // The row texts held for checking stay within the text budget;
            // a row's size is taken from its cells where they lie, before
            // anything is copied (a long shared string in every cell of
            // every row would otherwise be copied per cell).
            qint64 rowSize = 0;
            sheet.forEachUsedCell(row, [&](const TXCell& aCell) {
                if (aCell.Col() < kTemplateColumnCount)
                    rowSize += aCell.text().size();
            });
            heldText += rowSize;
            if (heldText > kMaxRowTextChars) {
                file.Read.Limit = TXLimit::TextChars;
                file.Read.LimitValue = kMaxRowTextChars;
                file.Unreadable = true;
                file.Errors = {limitMessage(file.Read, language)};
                file.HeaderErrors = 1;
                file.InvalidRows = 0;
                file.ValidRows.clear();
                return file;
            }
            QString text = aValidator.rowText(sheet, row);
            if (isBlankRow(text))
                continue;
            dataRows = true;
            if (QStringView(text).trimmed().size() <= kTemplateColumnCount - 1)
                continue;
            const qsizetype before = errors.Lines.size();
            // A valid row keeps its text, trimmed in place rather than copied.
            aValidator.validateRow(std::move(text), sheet.Title, row + 1, errors, validRows);
            if (errors.Lines.size() != before)
                ++file.InvalidRows;
            dropped.clear();
        }
    }
    if (!file.Errors.isEmpty()) {
        file.InvalidRows = 0;
        file.ValidRows.clear();
        return file;
    }
    if (!dataRows && file.SheetCount == 1) {
        file.NoDataRows = true;
        return file;
    }
    file.Errors = errors.Lines;
    return file;
}

TFileCheck checkSheetFile(const QString& aPath, const TSheetValidator& aValidator, const TXReadLimits& aLimits,
                          bool aKeepValidRows)
{
    TXWorkBook book;
    TXReadReport report;
    const int status = loadWorkbook(book, aPath, aLimits, &report);
    return checkWorkbook(book, status, aPath, aValidator, report, aKeepValidRows);
}

TImportCheck checkSheetFiles(const QStringList& aPaths, const TSheetCheckOptions& aOptions)
{
    const TSheetValidator validator(aOptions.Rules);
    TImportCheck check;
    check.Language = validator.rules().Language;
    for (const QString& path : aPaths) {
        check.Files.push_back(checkSheetFile(path, validator, aOptions.Limits, aOptions.KeepValidRows));
        check.HeaderErrorCount += check.Files.back().HeaderErrors;
    }
    return check;
}

QStringList fileReportLines(const TFileCheck& aFile, const QString& aLanguage)
{
    if (!aFile.hasErrors())
        return {};
    QStringList lines;
    // A file name or a cell text cannot move the terminal or start a line:
    // control characters are written out.
    const QString fileLine = fillBare(localizeText(importtext::kFile, aLanguage), escapeControls(aFile.Path));
    lines.append(QStringLiteral("\r\n") + fileLine + QStringLiteral("\r\n"));
    for (const QString& line : aFile.Errors)
        lines.append(escapeControls(line.trimmed()));
    return lines;
}

QStringList reportLines(const TImportCheck& aCheck)
{
    QStringList lines;
    for (const TFileCheck& file : aCheck.Files)
        lines += fileReportLines(file, aCheck.Language);
    return lines;
}

} // namespace qv
