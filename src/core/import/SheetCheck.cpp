#include "import/SheetCheck.h"

#include "import/ImportTexts.h"
#include "import/SheetRowCheck.h"
#include "text/EscapeControls.h"
#include "text/LocalizedText.h"

#include <QLocale>

namespace qv {

QString limitMessage(const TXReadReport& aReport, const QString& aLanguage)
{
    QString phrase;
    qint64 shown = aReport.LimitValue;
    switch (aReport.Limit) {
    case TXLimit::None: return {};
    case TXLimit::InflatedBytes:
        phrase = importtext::kLimitInflated;
        shown >>= 20;
        break;
    case TXLimit::TextChars:
        phrase = importtext::kLimitText;
        shown /= 1000000;
        break;
    case TXLimit::TokenBytes:
        phrase = importtext::kLimitToken;
        shown >>= 20;
        break;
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

TFileCheck checkWorkbook(const TXWorkBook& aBook, int aStatus, const QString& aPath,
                         const TSheetValidator& aValidator, const TXReadReport& aReport, bool aKeepValidRows)
{
    const QString language = aValidator.rules().Language;
    TFileCheck file = startFileCheck(aBook, aStatus, aPath, language, aReport);
    if (file.Unreadable)
        return file;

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
            // The row texts held for checking stay within the text budget.
            heldText += rowTextSize(sheet, row);
            if (heldText > kMaxRowTextChars) {
                stopAtTextBudget(file, language);
                return file;
            }
            const TRowJudgement judgement =
                judgeRow(aValidator, aValidator.rowText(sheet, row), row + 1, validRows);
            if (judgement.Kind == TRowKind::Blank)
                continue;
            dataRows = true;
            if (judgement.Kind == TRowKind::Error) {
                aValidator.addRowError(judgement.Message, sheet.Title, errors);
                ++file.InvalidRows;
            }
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

TFileCheck checkSheetFile(const QString& aPath, const TSheetValidator& aValidator,
                          const TXReadLimits& aLimits, bool aKeepValidRows)
{
    TXWorkBook book;
    TXReadReport report;
    // Rows are checked as they are read; a sheet whose rows do not come in
    // order is read whole and checked afterwards.
    TSheetRowCheck rows(aValidator, aKeepValidRows);
    if (const std::optional<int> status = streamWorkbook(book, aPath, rows, aLimits, &report))
        return rows.finish(book, *status, aPath, report);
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
