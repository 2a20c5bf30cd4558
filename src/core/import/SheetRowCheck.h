#pragma once

#include "import/SheetCheck.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace qv {

// What one data row of a sheet comes to.
enum class TRowKind : quint8 {
    Blank, // only empty cells: neither reported nor a data row
    Short, // a data row too short to check
    Valid, // its trimmed text went to the valid rows
    Error, // Message holds its error
};

struct TRowJudgement {
    TRowKind Kind = TRowKind::Blank;
    QString Message;
};

// Judges the text of row aRowNumber (one-based) as the import does.
TRowJudgement judgeRow(const TSheetValidator& aValidator, QString aRowText, int aRowNumber,
                       QStringList& aValidRows);

// The row texts one file may hold for checking (UTF-16 units), as much as
// the reader may hold of the workbook's own texts.
inline const qint64 kMaxRowTextChars = TXReadLimits().MaxTextChars;

// What a row's text costs against that budget: its cells as they lie,
// taken before anything is copied.
qint64 rowTextSize(const TXSheet& aSheet, int aRow);

// The parts of a file's check that come before its rows: the warnings, the
// counts and titles, and for a file not read completely its one error.
TFileCheck startFileCheck(const TXWorkBook& aBook, int aStatus, const QString& aPath,
                          const QString& aLanguage, const TXReadReport& aReport);
// aFile stopped by the row text budget.
void stopAtTextBudget(TFileCheck& aFile, const QString& aLanguage);

// Checks the rows of one workbook while it is read, each as soon as the
// reader has it, so that neither the cells nor the texts of more than a row
// are held: only what each row came to (a row's error, or its text when the
// valid rows are kept). The report is the one checkWorkbook makes of the
// whole workbook: the merged ranges a sheet lists at its end are applied
// to the rows they touch afterwards, and the header rows are checked once
// their sheet's size is known.
class TSheetRowCheck final : public IXRowSink {
public:
    TSheetRowCheck(const TSheetValidator& aValidator, bool aKeepValidRows);

    void rowRead(const TXSheet& aSheet, int aRow) override;
    void sheetRead(const TXSheet& aSheet, const std::vector<std::pair<int, quint16>>& aMerged) override;

    // The file's check, once its read ended with aStatus.
    TFileCheck finish(const TXWorkBook& aBook, int aStatus, const QString& aPath,
                      const TXReadReport& aReport);

private:
    // A data row that was checked, in reading order.
    struct TOutcome {
        int Sheet;
        int Row;
        quint16 Filled; // a bit for every column whose text is more than blanks
        TRowKind Kind;
        int Index; // into FMessages (Error) or FValidRows (Valid), else -1
    };

    void enterSheet(const TXSheet& aSheet);
    bool headerMatches(const TXSheet& aSheet) const;
    void record(int aRow, QString aText);
    void applyMerged(const TXSheet& aSheet, int aRow, quint16 aMerged);

    const TSheetValidator& FValidator;
    bool FKeepValidRows;
    int FSheet = -1;
    bool FHeaderKnown = false; // whether the current sheet's header has been looked at
    bool FHeaderWrong = false; // some header so far does not match: no row counts
    bool FStopped = false;     // the row text budget ran out
    qint64 FHeldText = 0;
    int FDataRows = 0;
    QStringList FHeaderErrors;
    std::vector<TOutcome> FOutcomes;
    QStringList FMessages;
    QStringList FValidRows;
    std::vector<bool> FDropped; // valid rows a merged range turned invalid or blank
    QStringList FTitles;        // of the sheets, by index
};

} // namespace qv
