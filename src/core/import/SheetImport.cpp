/*
 * Carries an import from backup to user notice. loadFiles takes the backup, has importSheets check
 * the files and merge their rows, saves the error report and hands the result to the caller's
 * callback. Everything learned on the way gathers in one TImportResult, whose Outcome tells where
 * the run ended; importCompletion later turns that into a banner and a refresh decision. The files
 * are checked in full before the merge starts, and the merge runs in one transaction. Module,
 * state, folder and website address come from the context, or from the program's shared ones when
 * the context leaves them out.
 */
#include "import/SheetImport.h"

#include "database/Datamodule.h"
#include "database/Statements.h"
#include "files/Backups.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "import/ImportMerge.h"
#include "import/ImportMessages.h"
#include "import/ImportState.h"
#include "import/ImportTexts.h"
#include "platform/Clock.h"
#include "platform/SafeWrite.h"
#include "platform/VersionInfo.h"
#include "text/DiagnosticHeader.h"
#include "text/LocalizedText.h"

#include <QTimeZone>

namespace qv {

namespace {

// The idle time must exceed this; exactly 30 seconds does not trigger the key press in mergeRows.
constexpr qint64 kKeepAwakeIdleSeconds = 30;

// The clock's "now" as a local date and time.
QDateTime localNow()
{
    // The clock's seconds already hold local wall time. Reading them as UTC recovers the same date
    // and time without applying the zone offset a second time; the next line then labels them as
    // local.
    const QDateTime wall = QDateTime::fromSecsSinceEpoch(clock().nowLocalSeconds(), QTimeZone::utc());
    return QDateTime(wall.date(), wall.time());
}

TmDatamodule& moduleOf(const TImportContext& aContext)
{
    // The context only lends its module, so it must outlive the import.
    return aContext.Module ? *aContext.Module : dataModule();
}

TImportState& stateOf(const TImportContext& aContext)
{
    return aContext.State ? *aContext.State : importState();
}

QString websiteOf(const TImportContext& aContext)
{
    return aContext.WebsiteAddress.isEmpty() ? settingsValues().WebsiteAddress : aContext.WebsiteAddress;
}

TImportResult failed(TImportResult aResult, TImportOutcome aOutcome, TDbStatus aStatus = {})
{
    // Takes the result by value and overwrites three fields only, so the report and the file
    // tallies gathered before the failure survive.
    aResult.Outcome = aOutcome;
    aResult.Database = std::move(aStatus);
    aResult.Changed = false;
    return aResult;
}

// The backup before anything is read; an outcome other than Imported (with
// aStatus) when it could not be taken.
TImportOutcome takeBackup(const TImportContext& aContext, TDbStatus& aStatus)
{
    TmDatamodule& module = moduleOf(aContext);
    TBackupInfo info;
    // Pairs each stored number with the backup field it fills. The first one that cannot be read
    // ends the flow before a backup is tried.
    const std::pair<const char*, qint64*> fields[] = {
        {"a3", &info.Revision}, {"a5", &info.RecordCount}, {"a9", &info.ModifiedAt}};
    for (const auto& [name, target] : fields) {
        auto number = module.getNumber(QString::fromLatin1(name));
        if (!number) {
            aStatus = number.Status;
            return TImportOutcome::DatabaseFailed;
        }
        *target = number.Value;
    }
    // The connection stays open: it holds no transaction between flows and
    // the journal is empty, so the file on disk is the whole database.
    const TBackups backups(aContext.DataFolder.isEmpty() ? dataFolder() : aContext.DataFolder);
    // Only Failed stops the import; any other result of take lets it go on.
    if (backups.take(info, localNow()) == TBackups::Result::Failed)
        return TImportOutcome::BackupFailed;
    // Here Imported means no more than "carry on"; loadFiles compares against it.
    return TImportOutcome::Imported;
}

// The clear-all confirmation: an empty single sheet clears the directory
// only under the expected name. True when the import must stop and ask.
bool needsClearAllConfirmation(const TImportCheck& aCheck, TImportState& aState, TImportResult& aResult,
                               bool& aConfirmed)
{
    // One unconfirmed empty sheet stops the whole import, even when other files hold good rows.
    for (const TFileCheck& file : aCheck.Files) {
        if (!file.NoDataRows || file.hasErrors())
            continue;
        // The state keeps the name between runs, so the user can rename the sheet to the name
        // asked for and import again. The first request finds no name and has one made.
        QString expected = aState.expectedSheetName();
        if (expected.isEmpty())
            expected = aState.renewExpectedSheetName();
        if (file.FirstSheetTitle != expected) {
            aResult.ClearAllRequested = true;
            aResult.ExpectedSheetName = expected;
            return true;
        }
        // Renewed on a match, so that a confirmation serves one clearing. This comes before the
        // merge: an import that fails later has to be confirmed again under the new name.
        aState.renewExpectedSheetName();
        aConfirmed = true;
    }
    return false;
}

QStringList validRowsOf(const TImportCheck& aCheck)
{
    // Depends on KeepValidRows being on in the context's check options; without it the list is
    // empty and the import ends as NoValidRows.
    QStringList rows;
    for (const TFileCheck& file : aCheck.Files)
        rows += file.ValidRows;
    return rows;
}

// Staging, deletion, merge and bookkeeping, all or nothing.
TDbStatus mergeRows(const QStringList& aRows, const TImportContext& aContext, TRisingProgress& aProgress,
                    TMergeCounts& aCounts)
{
    TmDatamodule& module = moduleOf(aContext);
    // The merge keeps a callback that refers to aProgress, which the caller therefore has to keep
    // alive until this function returns.
    TDirectoryMerge merge(module, {websiteOf(aContext), aContext.HashCost, aContext.Pool,
                                   [&aProgress](int aPercent) { aProgress.show(aPercent); }, aContext.Stop});
    TDbTransaction transaction(module.connection());
    // One status runs through all the steps, and each step starts only while it is good. The first
    // failure thus skips everything after it, the commit included.
    TDbStatus status = transaction.status();
    if (status)
        status = merge.stage(aRows);
    if (status)
        status = merge.deleteAbsent();
    if (status)
        status = merge.merge();
    if (status) {
        // Both callbacks are optional, and the key press is left out unless both are set.
        if (aContext.IdleSeconds && aContext.PressShift && aContext.IdleSeconds() > kKeepAwakeIdleSeconds)
            aContext.PressShift();
        // Progress stays at 99 until the commit has succeeded, so 100 is never shown for a merge
        // that was rolled back.
        aProgress.show(99);
        status = merge.noteChange();
    }
    if (status)
        status = transaction.commit();
    // The counts are copied on failure as well, which is why Changed is taken back below.
    aCounts = merge.counts();
    if (!status) {
        aCounts.Changed = false;
        return status;
    }
    aProgress.show(100);
    return merge.dropStaging();
}

TDbStatus countRecords(TmDatamodule& aModule, TImportResult& aResult)
{
    // Both queries must succeed before either count is stored; a failure leaves the result's
    // counts as they were.
    auto records = aModule.selectAll('u');
    if (!records)
        return records.Status;
    auto operators = aModule.connection().query(QString::fromLatin1(sql::kSelectOperator));
    if (!operators)
        return operators.Status;
    aResult.RecordCount = records.Value.rowCount();
    aResult.OperatorCount = operators.Value.rowCount();
    return {};
}

} // namespace

TImportResult importSheets(const QStringList& aFiles, const TImportContext& aContext)
{
    TImportResult result;
    // No file is no sheet: it must not read as an empty directory.
    if (aFiles.isEmpty()) {
        // The counts are filled in even when there was nothing to import.
        if (TDbStatus counted = countRecords(moduleOf(aContext), result); !counted)
            return failed(std::move(result), TImportOutcome::DatabaseFailed, counted);
        return result;
    }
    const TImportCheck check = checkSheetFiles(aFiles, aContext.Check);
    // A stop raised while the files were being checked takes effect here, before the expected
    // sheet name can be renewed or the database written.
    if (aContext.Stop.stopRequested()) {
        result.Outcome = TImportOutcome::Stopped;
        return result;
    }
    // An unreadable file also counts one header error, so it is kept out of the mismatched ones;
    // no file appears in both tallies.
    for (const TFileCheck& file : check.Files) {
        result.InvalidRows += file.InvalidRows;
        result.UnreadableFiles += file.Unreadable ? 1 : 0;
        result.MismatchedFiles += !file.Unreadable && file.HeaderErrors > 0 ? 1 : 0;
    }
    bool clearAllConfirmed = false;
    // Asked before the report is begun, so a request for confirmation leaves the report empty and
    // no report file is written.
    if (needsClearAllConfirmation(check, stateOf(aContext), result, clearAllConfirmed)) {
        result.Outcome = TImportOutcome::ClearAllRequested;
        return result;
    }

    // Header and title form a single entry, so a report without errors has exactly one.
    // saveImportReport relies on this.
    result.Report.append(diagnosticHeader(localNow())
                         + localizeText(importtext::kListOfErrors, check.Language));
    result.Report += reportLines(check);
    const QStringList rows = validRowsOf(check);
    // A header error in one file blocks the rows of all of them, since rows missing from the merge
    // would count as absent people.
    if (check.HeaderErrorCount > 0) {
        result.Outcome = TImportOutcome::HeaderErrors;
    } else if (rows.isEmpty() && !clearAllConfirmed) {
        // Only an empty sheet under the confirmed name clears the directory;
        // sheets whose every row is wrong (a date format, say) must not.
        result.Outcome = TImportOutcome::NoValidRows;
    } else {
        TRisingProgress progress(aContext.Progress);
        progress.show(0);
        TMergeCounts counts;
        // On failure the merge counts are left behind with the local variable, but the report
        // stays in the result and loadFiles still saves it.
        if (TDbStatus merged = mergeRows(rows, aContext, progress, counts); !merged) {
            // A stop rolls the merge back like a failing statement does.
            const TImportOutcome outcome =
                aContext.Stop.stopRequested() ? TImportOutcome::Stopped : TImportOutcome::DatabaseFailed;
            return failed(std::move(result), outcome, merged);
        }
        result.Changed = counts.Changed;
        // This is the number of rows staged, not of people new to the directory; those are in
        // Added.
        result.InsertedCount = counts.Staged;
        result.Deleted = counts.Deleted;
        result.Updated = counts.Updated;
        result.Added = counts.Added;
    }
    // Also runs after header errors or when no row was valid. A failure here sets the outcome
    // directly instead of going through failed(), which would reset Changed although the merge is
    // already committed.
    if (TDbStatus counted = countRecords(moduleOf(aContext), result); !counted) {
        result.Outcome = TImportOutcome::DatabaseFailed;
        result.Database = counted;
    }
    return result;
}

TImportResult loadFiles(const QStringList& aFiles, const TImportContext& aContext)
{
    TImportResult result;
    TDbStatus status;
    // Without a backup no sheet is opened at all.
    if (const TImportOutcome backup = takeBackup(aContext, status); backup != TImportOutcome::Imported) {
        result = failed(std::move(result), backup, status);
    } else {
        result = importSheets(aFiles, aContext);
        // The report is offered for saving whatever the outcome; an empty path means that none was
        // written.
        result.ReportPath = saveImportReport(result.Report);
    }
    // Called last, after failures too, so the receiver sees the final outcome and the report path.
    if (aContext.Completed)
        aContext.Completed(result);
    return result;
}

QString saveImportReport(const QStringList& aReport)
{
    // A file with errors adds its name line and at least one error line. With the header entry
    // that makes three, so two or fewer means there is nothing to report.
    if (aReport.size() <= 2)
        return {};
    // Sheet values are the organisation's: the report is the account's alone.
    const QString path = reportFile();
    if (path.isEmpty())
        return {};
    const QStringList lines = aReport + QStringList{QStringLiteral("\r\n——————————"), vendorWebsiteHost()};
    // The path is returned only once the write has succeeded, so a caller can take a non-empty
    // path as a written report.
    return writeFileSafely(path, lines.join(QStringLiteral("\r\n")).toUtf8(), TFileAccess::Private)
               ? path
               : QString();
}

TImportCompletion importCompletion(const TImportResult& aResult)
{
    TImportCompletion completion;
    // Most outcomes settle the notice here and return. Imported and HeaderErrors leave the switch,
    // as they come with fresh record counts for the operator check below.
    switch (aResult.Outcome) {
    case TImportOutcome::ClearAllRequested:
        completion.BannerKind = TImportNotice::Attention;
        completion.Message = fillPlaceholders(importtext::kClearAllRequest, {aResult.ExpectedSheetName});
        completion.Refresh = false;
        return completion;
    case TImportOutcome::BackupFailed:
        completion.BannerKind = TImportNotice::Error;
        completion.Message = importtext::kBackupFailed;
        // No refresh is needed because the run ended before the merge; a stopped import skips it
        // too, and shows no message.
        completion.Refresh = false;
        return completion;
    case TImportOutcome::DatabaseFailed:
        completion.BannerKind = TImportNotice::Error;
        completion.Message = importtext::kDatabaseFailed;
        return completion;
    case TImportOutcome::NoValidRows:
        completion.BannerKind = TImportNotice::Error;
        completion.Message = importtext::kNoValidRows;
        return completion;
    case TImportOutcome::Stopped: completion.Refresh = false; return completion;
    case TImportOutcome::Imported:
    case TImportOutcome::HeaderErrors: break;
    }
    // An empty directory has no operator either, so the warning appears only when there are
    // records.
    if (aResult.RecordCount > 0 && aResult.OperatorCount == 0) {
        completion.BannerKind = TImportNotice::Error;
        completion.Message = importtext::kAccountNotFound;
        completion.CounterRed = true;
    }
    return completion;
}

} // namespace qv
