// quorvista-cli import: the operator's import of staff sheets without a
// window, for a nightly job. It runs the import that dropping the sheets on
// the record list runs (the same acceptance of files, backup, checks,
// merge, password generation and report) on this account's profile, opened
// with the lock code as the lock view opens it.
#include "../CliCommand.h"
#include "OperatorCommandLine.h"

#include "import/ImportState.h"
#include "import/SheetImport.h"
#include "services/DirectoryImport.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace {

const char kName[] = "import";
const char kUsage[] =
    "import [--lang en|kk|ru|uk] [--code-fd N] [--wait SECONDS] FILE|FOLDER...  (imports staff sheets into "
    "this account's operator profile as dropping them on the list does; the lock code is read from standard "
    "input or descriptor N; exits 0 imported, 1 invalid rows or nothing to import, 2 header mismatch, 3 a "
    "file "
    "unreadable, 4 profile refused, 5 the import failed and changed nothing)";

enum TImportExit { ieImported = 0, ieInvalidRows = 1, ieHeaderMismatch = 2, ieUnreadable = 3, ieFailed = 5 };

void printReport(const qv::TDirectoryImportEnd& aEnd)
{
    // Only a report that lists errors is worth reading (the program opens
    // no report otherwise).
    if (aEnd.Report.size() <= 2)
        return;
    QTextStream out(stdout);
    for (const QString& line : aEnd.Report)
        out << QString(line).replace(QLatin1String("\r\n"), QLatin1String("\n")) << "\n";
}

int exitCodeOf(const qv::TDirectoryImportEnd& aEnd)
{
    switch (aEnd.Outcome) {
    case qv::TImportOutcome::HeaderErrors: return aEnd.UnreadableFiles > 0 ? ieUnreadable : ieHeaderMismatch;
    case qv::TImportOutcome::ClearAllRequested:
    case qv::TImportOutcome::NoValidRows: return ieInvalidRows;
    case qv::TImportOutcome::BackupFailed:
    case qv::TImportOutcome::DatabaseFailed:
    case qv::TImportOutcome::Stopped: return ieFailed;
    case qv::TImportOutcome::Imported: break;
    }
    return aEnd.InvalidRows > 0 ? ieInvalidRows : ieImported;
}

int runImport(const QStringList& aArgs)
{
    const auto parsed = qv::cli::parseOperatorOptions(aArgs, false, true);
    if (const QString* message = std::get_if<QString>(&parsed))
        return qv::cli::usageError(kName, kUsage, *message);
    const qv::cli::TOperatorOptions& options = std::get<qv::cli::TOperatorOptions>(parsed);
    if (options.Arguments.isEmpty())
        return qv::cli::usageError(kName, kUsage, QStringLiteral("no file given"));
    const QString& language = options.Language;

    // The drop's checks come before the profile is opened, as they come
    // before the import starts in the program.
    const qv::TSheetsAccepted accepted = qv::acceptSheets(options.Arguments);
    if (!accepted.canImport()) {
        qv::cli::tell(kName, accepted.Refusal, language);
        return ieUnreadable;
    }
    for (const QString& path : accepted.NotXlsx)
        qv::cli::tell(kName, path + QStringLiteral(": ") + qv::cli::plainText(accepted.Notice, language),
                      language);

    qv::cli::TOperatorSession session(kName, options);
    if (!session.open())
        return qv::cli::kProfileRefused;
    qv::TProfileAccess& profile = session.profile();

    qv::TImportState state;
    qv::cli::TTerminalProgress progress(QStringLiteral("importing"));
    qv::TDirectoryImportRequest request;
    request.Files = accepted.Files;
    request.Module = &profile.module();
    request.DataFolder = profile.dataFolder();
    request.WebsiteAddress = profile.values().WebsiteAddress;
    request.State = &state;
    request.Language = language;
    request.Progress = [&progress](int aPercent) { progress.show(aPercent); };
    const qv::TDirectoryImportEnd end = qv::runDirectoryImport(request, qv::TStopFlag());
    progress.finish();
    profile.module().close();

    printReport(end);
    // The report went to standard output; the copy the import saved for a
    // viewer holds people's data and goes.
    if (!end.ReportPath.isEmpty())
        QFile::remove(end.ReportPath);

    int code = exitCodeOf(end);
    if (!accepted.NotXlsx.isEmpty())
        code = std::max(code, int(ieUnreadable));
    if (end.Outcome == qv::TImportOutcome::ClearAllRequested) {
        // The program confirms clearing the whole directory by a sheet name it
        // shows while it runs; without a window nothing can confirm it.
        qv::cli::tell(
            kName,
            QStringLiteral("the sheet holds no row: the command never clears the whole directory (the "
                           "program does, after asking); nothing was changed"),
            language);
        return code;
    }
    if (end.BannerKind != 0)
        qv::cli::tell(kName, end.Message, language);
    if (end.Imported) {
        const qint64 unchanged = std::max<qint64>(0, end.RecordCount - end.Added - end.Updated);
        QTextStream(stdout) << "added " << end.Added << ", changed " << end.Updated << ", removed "
                            << end.Deleted << ", unchanged " << unchanged << " (" << end.RecordCount
                            << " records)\n";
    }
    return code;
}

const qv::cli::CliRegistration kRegistration({kName, kUsage, runImport});

} // namespace
