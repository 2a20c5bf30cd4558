/*
 * Hands one import request to the loader and flattens its result, together with the completion
 * derived from it, into a single plain record for the caller.
 */
#include "catalogue/CatalogImport.h"

#include "import/SheetImport.h"

namespace qv::catalogimport {

TImportEnd runImport(const TImportRequest& aRequest, const TStopFlag& aStop)
{
    TImportContext context;
    context.Module = aRequest.Module;
    context.DataFolder = aRequest.DataFolder;
    context.WebsiteAddress = aRequest.WebsiteAddress;
    context.State = aRequest.State;
    context.Check.Rules.Language = aRequest.Language;
    context.Progress = aRequest.Progress;
    context.IdleSeconds = aRequest.IdleSeconds;
    context.PressShift = aRequest.PressShift;
    // The caller's stop flag goes into the context, so a stop can reach the loader while it works
    // through the files.
    context.Stop = aStop;
    const TImportResult result = loadFiles(aRequest.Files, context);
    const TImportCompletion completion = importCompletion(result);
    TImportEnd end;
    // At most one of these three flags is true; with another outcome all stay false, and the
    // message and banner tell the end.
    end.Stopped = result.Outcome == TImportOutcome::Stopped;
    end.Imported = result.Outcome == TImportOutcome::Imported;
    end.HeaderErrors = result.Outcome == TImportOutcome::HeaderErrors;
    end.Changed = result.Changed;
    end.Added = result.Added;
    end.Updated = result.Updated;
    end.Deleted = result.Deleted;
    end.ReportPath = result.ReportPath;
    end.ClearAllRequested = result.ClearAllRequested;
    end.ExpectedSheetName = result.ExpectedSheetName;
    end.BannerKind = int(completion.BannerKind);
    end.Message = completion.Message;
    end.CounterRed = completion.CounterRed;
    end.Refresh = completion.Refresh;
    return end;
}

} // namespace qv::catalogimport
