#pragma once

#include "database/DbResult.h"
#include "import/SheetCheck.h"
#include "platform/BackgroundTask.h"

#include <QString>
#include <QStringList>

#include <functional>

class QThreadPool;

namespace qv {

class TmDatamodule;
class TImportState;

enum class TImportOutcome {
    Imported,          // the sheets were merged into the directory (maybe without a change)
    HeaderErrors,      // a header did not match or a file could not be read: nothing written
    ClearAllRequested, // an empty single sheet with another name: nothing written
    BackupFailed,      // the backup could not be taken: nothing read or written
    DatabaseFailed,    // a statement failed: the merge was rolled back
    NoValidRows,       // the sheets held rows, but none valid: nothing written
    Stopped,           // asked to stop (the window closed): nothing written
};

struct TImportResult {
    TImportOutcome Outcome = TImportOutcome::Imported;
    // The report: the diagnostic header with "List of detected errors", then
    // every file with errors and its error lines.
    QStringList Report;
    QString ReportPath;        // the saved report (temporary folder) when it lists errors
    bool Changed = false;      // u changed (rows deleted, rewritten or added)
    bool ClearAllRequested = false;
    QString ExpectedSheetName; // the name that confirms clearing, with ClearAllRequested
    int InsertedCount = 0;     // rows written to the staging table
    int Deleted = 0, Updated = 0, Added = 0;
    qint64 RecordCount = 0;    // rows of u afterwards
    qint64 OperatorCount = 0;  // rows of u with ty 2 afterwards
    // What the checks found, for those who tell it without the report.
    int InvalidRows = 0;       // rows left out for their errors
    int UnreadableFiles = 0;   // files that could not be read as workbooks
    int MismatchedFiles = 0;   // readable files whose header does not match
    TDbStatus Database;        // the failing statement with DatabaseFailed
};

// Where an import works and whom it tells. Empty members mean the program's
// own: dataModule(), dataFolder(), settingsValues().WebsiteAddress,
// importState(), the global thread pool.
struct TImportContext {
    TmDatamodule* Module = nullptr;   // the open directory database
    QString DataFolder;               // where the "backup" folder is
    QString WebsiteAddress;           // the key of the masked passwords
    TImportState* State = nullptr;    // the expected sheet name
    QThreadPool* Pool = nullptr;      // password generation
    TSheetCheckOptions Check;         // language and rules of the sheet checks
    int HashCost = 12;                // bcrypt cost of new passwords

    // Progress in percent, rising only: 0 before staging, the password
    // generation's values, 99 after the merge, 100 at the end. Called from
    // the import's threads; the display hands it to the UI thread.
    std::function<void(int)> Progress;
    // The user's idle time in seconds; above 30 after the merge, PressShift
    // is called once (one synthetic press and release of Shift) so the idle
    // lock does not fire just because the import took long.
    std::function<qint64()> IdleSeconds;
    std::function<void()> PressShift;
    // Called with the result at the very end of loadFiles, on its thread.
    std::function<void(const TImportResult&)> Completed;
    // Raised from another thread to end the import early; the directory is
    // then left exactly as it was.
    TStopFlag Stop;
};

// The whole import of dropped workbooks, as the worker task runs it: the
// backup, reading and checking every file, the clear-all confirmation,
// staging, merge and bookkeeping in one transaction, the report saved to
// the temporary folder when it lists errors, then Completed.
TImportResult loadFiles(const QStringList& aFiles, const TImportContext& aContext);

// The import alone (no backup, no saved report).
TImportResult importSheets(const QStringList& aFiles, const TImportContext& aContext);

// Saves a report that lists errors (more than two lines) as quorvista.txt in
// the temporary folder, closed by a rule and the vendor website host.
// Returns its path, or the empty text when there was nothing to save or it
// could not be written.
QString saveImportReport(const QStringList& aReport);

// The banner an import ends with.
enum class TImportNotice { None = 0, Error = 1, Attention = 2 };

// What the catalogue shows when an import ended.
struct TImportCompletion {
    TImportNotice BannerKind = TImportNotice::None;
    QString Message;          // a localized string, placeholders filled
    bool CounterRed = false;  // the directory has records but none of the operator
    bool Refresh = true;      // re-run the record query and the attention marks
};
TImportCompletion importCompletion(const TImportResult& aResult);

} // namespace qv
