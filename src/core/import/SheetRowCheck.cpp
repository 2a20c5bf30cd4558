/*
 * Judges the rows of a workbook while a reader delivers them and turns the findings into one
 * TFileCheck. rowRead judges each data row at once and stores its outcome, sheetRead settles the
 * header and judges again the rows that merged ranges touch, and finish folds the outcomes into
 * error lines and valid rows. They share the outcome list, which must stay ordered by sheet and
 * row. A wrong header, or the text budget running out, ends the row checks for the rest of the
 * file. finish moves the collected texts out, so one object serves one workbook.
 */
#include "import/SheetRowCheck.h"

#include "import/ImportTexts.h"
#include "text/EscapeControls.h"
#include "text/LocalizedText.h"

#include <algorithm>

namespace qv {

namespace {

// A row of empty cells (only separators and blanks) is no staff row: it is
// neither reported nor counted as a data row.
bool isBlank(QStringView aText)
{
    for (const QChar c : aText)
        if (c != QChar(kFieldSeparator) && c != QLatin1Char(' '))
            return false;
    return true;
}

// The columns of a row text whose field holds more than blanks. A row text's
// fields hold no separator of their own (the cell texts are cleaned of it).
quint16 filledColumns(QStringView aText)
{
    // Bit n stands for column n: a text with only its first and third fields filled gives 1 + 4 =
    // 5.
    quint16 filled = 0;
    int column = 0;
    for (const QChar c : aText) {
        if (c == QChar(kFieldSeparator))
            ++column;
        else if (c != QLatin1Char(' ') && column < kTemplateColumnCount)
            filled |= quint16(1u << column);
    }
    return filled;
}

// The row text a row comes to once the merged columns aMerged give "§" in
// place of their text: only which fields are filled matters to its
// judgement, as a merged field alone makes the row's field count wrong.
QString mergedRowText(quint16 aFilled, quint16 aMerged)
{
    // With columns 0 and 3 filled and column 3 merged, the text gets 14 separators between the
    // fields and a 15th inside the merged one, which fails the count in rowError. If the merge
    // covers every filled column, only separators and blanks are left and the row turns blank.
    QString text;
    for (int column = 0; column < kTemplateColumnCount; ++column) {
        if (column > 0)
            text += QChar(kFieldSeparator);
        const quint16 bit = quint16(1u << column);
        text += (aMerged & bit)   ? QChar(kFieldSeparator)
                : (aFilled & bit) ? QLatin1Char('x')
                                  : QLatin1Char(' ');
    }
    return text;
}

} // namespace

TRowJudgement judgeRow(const TSheetValidator& aValidator, QString aRowText, int aRowNumber,
                       QStringList& aValidRows)
{
    if (isBlank(aRowText))
        return {};
    // Fourteen characters are no more than the separators of a full row need. Such a text counts
    // as a data row but gets neither a message nor a place among the valid rows.
    if (QStringView(aRowText).trimmed().size() <= kTemplateColumnCount - 1)
        return {TRowKind::Short, {}};
    QString message = aValidator.rowError(std::move(aRowText), aRowNumber, aValidRows);
    // A null message means valid, and rowError has then already appended the row to aValidRows.
    if (message.isNull())
        return {TRowKind::Valid, {}};
    return {TRowKind::Error, std::move(message)};
}

qint64 rowTextSize(const TXSheet& aSheet, int aRow)
{
    // Cells to the right of the template cost nothing, as rowText leaves them out too. The length
    // is the raw one, before trimming and cleaning.
    qint64 size = 0;
    aSheet.forEachUsedCell(aRow, [&](const TXCell& aCell) {
        if (aCell.Col() < kTemplateColumnCount)
            size += aCell.text().size();
    });
    return size;
}

TFileCheck startFileCheck(const TXWorkBook& aBook, int aStatus, const QString& aPath,
                          const QString& aLanguage, const TXReadReport& aReport)
{
    TFileCheck file;
    file.Path = aPath;
    file.Read = aReport;
    for (const QString& title : aReport.SheetsWithoutData)
        file.Warnings.append(
            fillBare(localizeText(importtext::kNoDataPart, aLanguage), escapeControls(title)));
    for (const QString& title : aReport.SheetsCutShort)
        file.Warnings.append(fillBare(localizeText(importtext::kCutShort, aLanguage), escapeControls(title)));
    file.ReadStatus = aStatus;
    file.SheetCount = aBook.Sheets.Count();
    if (file.SheetCount > 0)
        file.FirstSheetTitle = aBook.Sheets.GetSheet(0)->Title;
    // Importing part of a workbook would delete the people of the part not
    // read, so a file that was not read completely stops the import.
    if (aStatus != xlsRead || file.SheetCount == 0) {
        file.Unreadable = true;
        // A reader limit that was hit gives the more exact message.
        file.Errors.append(aReport.Limit != TXLimit::None
                               ? limitMessage(aReport, aLanguage)
                               : localizeText(importtext::kUnreadableFile, aLanguage));
        file.HeaderErrors = 1;
    }
    return file;
}

void stopAtTextBudget(TFileCheck& aFile, const QString& aLanguage)
{
    aFile.Read.Limit = TXLimit::TextChars;
    aFile.Read.LimitValue = kMaxRowTextChars;
    aFile.Unreadable = true;
    // Assigned, not appended: the message on the budget replaces whatever was collected before.
    aFile.Errors = {limitMessage(aFile.Read, aLanguage)};
    aFile.HeaderErrors = 1;
    aFile.InvalidRows = 0;
    aFile.ValidRows.clear();
}

TSheetRowCheck::TSheetRowCheck(const TSheetValidator& aValidator, bool aKeepValidRows)
    : FValidator(aValidator), FKeepValidRows(aKeepValidRows)
{}

void TSheetRowCheck::enterSheet(const TXSheet& aSheet)
{
    if (aSheet.SheetIndex() == FSheet)
        return;
    FSheet = aSheet.SheetIndex();
    // FHeaderWrong is not reset here, because one wrong header voids the rows of all later sheets
    // as well.
    FHeaderKnown = false;
    // Skipped sheets get an empty title, so that FTitles can be indexed by the sheet number of an
    // outcome.
    while (FTitles.size() <= FSheet)
        FTitles.append(QString());
    FTitles[FSheet] = aSheet.Title;
}

// Whether every header cell matches. The messages wait for the sheet's end,
// as they name cells beyond the sheet's last column differently; a matching
// cell lies inside the sheet whatever comes after it.
bool TSheetRowCheck::headerMatches(const TXSheet& aSheet) const
{
    for (int column = 0; column < kTemplateColumnCount; ++column) {
        const TXCell* cell = aSheet.findCell(column, 0);
        if (!cell || cell->text().trimmed() != templateHeader(column, FValidator.rules().Language))
            return false;
    }
    return true;
}

void TSheetRowCheck::rowRead(const TXSheet& aSheet, int aRow)
{
    enterSheet(aSheet);
    if (FStopped || aRow == 0)
        return;
    // The header is compared at the first data row, so the cells of row 0 must still be reachable
    // through findCell then.
    if (!FHeaderKnown) {
        FHeaderKnown = true;
        if (!headerMatches(aSheet))
            FHeaderWrong = true;
    }
    if (FHeaderWrong)
        return;
    // The sum runs over all sheets and grows before rowText makes its copy, so the row that breaks
    // the budget is never built.
    FHeldText += rowTextSize(aSheet, aRow);
    if (FHeldText > kMaxRowTextChars) {
        FStopped = true;
        return;
    }
    record(aRow, FValidator.rowText(aSheet, aRow));
}

void TSheetRowCheck::record(int aRow, QString aText)
{
    // Taken before the text is moved away; these bits are all that applyMerged later has of the
    // row.
    const quint16 filled = filledColumns(aText);
    // judgeRow appends a valid row at the end, so the size before the call is that row's index.
    const qsizetype valid = FValidRows.size();
    TRowJudgement judgement = judgeRow(FValidator, std::move(aText), aRow + 1, FValidRows);
    if (judgement.Kind == TRowKind::Blank)
        return;
    ++FDataRows;
    int index = -1;
    if (judgement.Kind == TRowKind::Error) {
        index = int(FMessages.size());
        FMessages.append(std::move(judgement.Message));
    } else if (judgement.Kind == TRowKind::Valid) {
        if (FKeepValidRows) {
            index = int(valid);
            // Grows in step with FValidRows, one flag for each kept row.
            FDropped.push_back(false);
        } else {
            FValidRows.clear();
        }
    }
    FOutcomes.push_back({FSheet, aRow, filled, judgement.Kind, index});
}

void TSheetRowCheck::applyMerged(const TXSheet& aSheet, int aRow, quint16 aMerged)
{
    // The binary search relies on outcomes being appended in reading order.
    const auto place =
        std::lower_bound(FOutcomes.begin(), FOutcomes.end(), std::pair(aSheet.SheetIndex(), aRow),
                         [](const TOutcome& aOutcome, const std::pair<int, int>& aKey) {
                             return std::pair(aOutcome.Sheet, aOutcome.Row) < aKey;
                         });
    // A blank row stays blank: a merged cell reads as a separator.
    if (place == FOutcomes.end() || place->Sheet != aSheet.SheetIndex() || place->Row != aRow)
        return;
    TOutcome& outcome = *place;
    // The text is only flagged: removing it would shift the indexes that other outcomes hold.
    if (outcome.Kind == TRowKind::Valid && outcome.Index >= 0)
        FDropped[size_t(outcome.Index)] = true;
    // Stays empty, since a merged field adds a separator too many for a valid row.
    QStringList unused;
    TRowJudgement judgement = judgeRow(FValidator, mergedRowText(outcome.Filled, aMerged), aRow + 1, unused);
    outcome.Kind = judgement.Kind;
    // An earlier message of the row stays in FMessages, but with no outcome pointing to it finish
    // does not report it.
    outcome.Index = -1;
    if (judgement.Kind == TRowKind::Blank) {
        --FDataRows;
    } else if (judgement.Kind == TRowKind::Error) {
        outcome.Index = int(FMessages.size());
        FMessages.append(std::move(judgement.Message));
    }
}

void TSheetRowCheck::sheetRead(const TXSheet& aSheet, const std::vector<std::pair<int, quint16>>& aMerged)
{
    enterSheet(aSheet);
    if (FStopped || aSheet.RowCount() == 0)
        return;
    const qsizetype before = FHeaderErrors.size();
    // Needed for a sheet without data rows too, whose header rowRead never compared.
    FValidator.checkHeader(aSheet, FHeaderErrors);
    if (FHeaderErrors.size() != before)
        FHeaderWrong = true;
    if (FHeaderWrong)
        return;
    // With 15 columns the mask is 0x7FFF, which drops merges to the right of the template.
    const quint16 templateColumns = quint16((1u << kTemplateColumnCount) - 1);
    for (const auto& [row, merged] : aMerged)
        if (row > 0 && row < aSheet.RowCount() && (merged & templateColumns) != 0)
            applyMerged(aSheet, row, merged & templateColumns);
}

TFileCheck TSheetRowCheck::finish(const TXWorkBook& aBook, int aStatus, const QString& aPath,
                                  const TXReadReport& aReport)
{
    const QString& language = FValidator.rules().Language;
    TFileCheck file = startFileCheck(aBook, aStatus, aPath, language, aReport);
    // Each of these findings ends the check by itself, so row errors are listed only for a
    // complete file within the budget whose headers all match.
    if (file.Unreadable)
        return file;
    if (FStopped) {
        stopAtTextBudget(file, language);
        return file;
    }
    if (!FHeaderErrors.isEmpty()) {
        file.Errors = FHeaderErrors;
        file.HeaderErrors = int(FHeaderErrors.size());
        return file;
    }
    if (FDataRows == 0 && file.SheetCount == 1) {
        file.NoDataRows = true;
        return file;
    }
    TRowErrors errors;
    // Walking the outcomes instead of FMessages puts the messages that applyMerged appended late
    // back into row order, and keeps the rows of a sheet under one heading.
    for (const TOutcome& outcome : FOutcomes) {
        if (outcome.Kind != TRowKind::Error)
            continue;
        FValidator.addRowError(FMessages[outcome.Index], FTitles[outcome.Sheet], errors);
        ++file.InvalidRows;
    }
    file.Errors = std::move(errors.Lines);
    if (FKeepValidRows) {
        for (qsizetype i = 0; i < FValidRows.size(); ++i)
            if (!FDropped[size_t(i)])
                file.ValidRows.append(std::move(FValidRows[i]));
    }
    FValidRows.clear();
    return file;
}

} // namespace qv
