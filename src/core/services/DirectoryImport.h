#pragma once

#include "platform/BackgroundTask.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qv {

class TImportState;
class TmDatamodule;
// import/SheetImport.h; the header stays out of the frames that include
// this one, so the sheet template's names stay out of their code.
enum class TImportOutcome;

// The operator's import of staff sheets, as dropping them on the record list
// runs it and as quorvista-cli import runs it: the same acceptance of the
// given paths, the same backup, checks, merge, password generation and
// report, and the same words at the end.

// The paths given (dropped files and folders, or the command's arguments)
// looked at as the drop does.
struct TSheetsAccepted {
    QStringList Files; // the workbooks to import, in the order found
    QString Refusal;   // nothing may be imported (a localized string): open elsewhere, protected, no workbook
    QString Notice;    // some paths were left out (a localized string), the others still go in
    QStringList NotXlsx; // the paths left out for their extension

    bool canImport() const { return Refusal.isEmpty() && !Files.isEmpty(); }
};
TSheetsAccepted acceptSheets(const QStringList& aPaths);

struct TDirectoryImportRequest {
    QStringList Files;
    TmDatamodule* Module = nullptr;
    QString DataFolder;
    QString WebsiteAddress;
    TImportState* State = nullptr;
    QString Language; // of the report and the header checks
    std::function<void(int)> Progress;
    std::function<qint64()> IdleSeconds;
    std::function<void()> PressShift;
};

// How an import ended, and what is shown for it.
struct TDirectoryImportEnd {
    TImportOutcome Outcome{}; // Imported
    bool Stopped = false;
    bool Imported = false; // the sheets were merged (maybe without a change)
    bool HeaderErrors = false;
    bool Changed = false;
    int Added = 0, Updated = 0, Deleted = 0;
    qint64 RecordCount = 0;
    int InvalidRows = 0, UnreadableFiles = 0, MismatchedFiles = 0;
    QStringList Report; // the report lines, the diagnostic header first
    QString ReportPath; // the saved report, when it lists errors
    bool ClearAllRequested = false;
    QString ExpectedSheetName;
    int BannerKind = 0; // 0 none, 1 error, 2 attention
    QString Message;    // a localized string
    bool CounterRed = false;
    bool Refresh = true;
};

// The whole import on the calling (worker) thread.
TDirectoryImportEnd runDirectoryImport(const TDirectoryImportRequest& aRequest, const TStopFlag& aStop);

} // namespace qv
