/*
 * Joins the sheet import to its callers: one function sorts the given paths into workbooks and a
 * refusal or notice, the other runs the import and flattens its result into a plain record. Paths
 * go through acceptSheets first, and its Files then go into the request.
 */
#include "services/DirectoryImport.h"

#include "import/DroppedFiles.h"
#include "import/ImportMessages.h"
#include "import/SheetImport.h"

namespace qv {

TSheetsAccepted acceptSheets(const QStringList& aPaths)
{
    TSheetsAccepted accepted;
    const TDroppedFiles dropped =
        acceptDroppedPaths(aPaths, [&accepted](const QString& aPath) { accepted.NotXlsx.append(aPath); });
    // Filled even beside a Refusal, which is why canImport tests both.
    accepted.Files = dropped.Files;
    // A refusal from acceptDroppedPaths keeps its own words. Otherwise one workbook plus one
    // left-out path gives a Notice, and a left-out path alone gives a Refusal.
    accepted.Refusal = dropped.message();
    // A text file, or a folder without a workbook directly inside.
    if (accepted.Refusal.isEmpty() && dropped.Files.isEmpty())
        accepted.Refusal = importtext::kOnlyXlsx;
    else if (accepted.Refusal.isEmpty() && !accepted.NotXlsx.isEmpty())
        accepted.Notice = importtext::kOnlyXlsx;
    return accepted;
}

TDirectoryImportEnd runDirectoryImport(const TDirectoryImportRequest& aRequest, const TStopFlag& aStop)
{
    TImportContext context;
    // Module and State are borrowed pointers; they must stay valid until loadFiles returns.
    context.Module = aRequest.Module;
    context.DataFolder = aRequest.DataFolder;
    context.WebsiteAddress = aRequest.WebsiteAddress;
    context.State = aRequest.State;
    context.Check.Rules.Language = aRequest.Language;
    context.Progress = aRequest.Progress;
    context.IdleSeconds = aRequest.IdleSeconds;
    context.PressShift = aRequest.PressShift;
    context.Stop = aStop;
    const TImportResult result = loadFiles(aRequest.Files, context);
    const TImportCompletion completion = importCompletion(result);
    TDirectoryImportEnd end;
    end.Outcome = result.Outcome;
    // These three flags restate Outcome for callers that see the enum only as a forward
    // declaration; at most one is true.
    end.Stopped = result.Outcome == TImportOutcome::Stopped;
    end.Imported = result.Outcome == TImportOutcome::Imported;
    end.HeaderErrors = result.Outcome == TImportOutcome::HeaderErrors;
    end.Changed = result.Changed;
    end.Added = result.Added;
    end.Updated = result.Updated;
    end.Deleted = result.Deleted;
    end.RecordCount = result.RecordCount;
    end.InvalidRows = result.InvalidRows;
    end.UnreadableFiles = result.UnreadableFiles;
    end.MismatchedFiles = result.MismatchedFiles;
    end.Report = result.Report;
    end.ReportPath = result.ReportPath;
    end.ClearAllRequested = result.ClearAllRequested;
    end.ExpectedSheetName = result.ExpectedSheetName;
    // Callers get the bare number, so the enum behind it must keep its values in step with the
    // header's list.
    end.BannerKind = int(completion.BannerKind);
    end.Message = completion.Message;
    end.CounterRed = completion.CounterRed;
    end.Refresh = completion.Refresh;
    return end;
}

} // namespace qv
