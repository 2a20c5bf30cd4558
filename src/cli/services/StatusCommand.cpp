// quorvista-cli status: what the operator, or a monitoring job, wants to
// know of this account's profile without opening the program: records,
// blocked accounts, unpublished changes and since when, the last
// publication, the website and whether it answers. Plain lines, or one JSON
// object with --json.
#include "../CliCommand.h"
#include "OperatorCommandLine.h"

#include "services/DirectoryStatus.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

// Used for the registration, the usage error, the session and the error message, so the command
// goes by one name everywhere.
const char kName[] = "status";
const char kUsage[] =
    "status [--json] [--lang en|kk|ru|uk] [--code-fd N] [--wait SECONDS]  (tells the records, blocked "
    "accounts, unpublished changes, the last publication and whether the website answers; the lock code is "
    "read from standard input or descriptor N; exits 0, 2 when the website does not answer, 4 profile "
    "refused, "
    "5 the directory cannot be read)";

// These numbers become the process exit code, which a monitoring job tests, and kUsage spells them
// out, so change both together. The 4 in that text is the shared kProfileRefused.
enum TStatusExit { seAnswers = 0, seUnreachable = 2, seUnreadable = 5 };

// Local wall-clock times are kept as UTC numbers: shown without a zone.
QString localTime(const QDateTime& aTime)
{
    // An invalid time gives an empty string, which printJson() turns into null.
    return aTime.isValid() ? aTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
}

// Unlike localTime(), this converts to UTC first and marks the result with "Z", so the two kinds
// of time must not be compared as they stand.
QString utcTime(const QDateTime& aTime)
{
    return aTime.isValid() ? aTime.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")) : QString();
}

// A default QJsonValue is null, so a missing time or role differs from an empty text.
QJsonValue textOrNull(const QString& aText)
{
    return aText.isEmpty() ? QJsonValue() : QJsonValue(aText);
}

void printJson(const qv::TDirectoryStatus& aStatus)
{
    // QJsonObject keeps its keys sorted, so the order of these assignments does not show in the
    // output.
    QJsonObject object;
    object[QStringLiteral("records")] = aStatus.Records;
    object[QStringLiteral("blocked")] = aStatus.Blocked;
    object[QStringLiteral("revision")] = aStatus.Revision;
    object[QStringLiteral("published_revision")] = aStatus.Published;
    object[QStringLiteral("unpublished_changes")] = aStatus.Unpublished;
    object[QStringLiteral("unpublished_since")] = textOrNull(localTime(aStatus.UnpublishedSince));
    object[QStringLiteral("modified")] = textOrNull(localTime(aStatus.Modified));
    object[QStringLiteral("last_publication")] = textOrNull(utcTime(aStatus.LastPublication));
    object[QStringLiteral("website")] = aStatus.Website;
    object[QStringLiteral("website_answers")] = aStatus.Answers;
    object[QStringLiteral("website_reply")] = aStatus.Reply;
    object[QStringLiteral("role")] = textOrNull(aStatus.Role);
    // Indented JSON already ends with a line break, so none is added.
    QTextStream(stdout) << QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// The labels are fixed English, whatever --lang says. Times come from the same helpers as the
// JSON, with the "T" replaced by a blank: 2024-05-01T08:30:00Z is shown as 2024-05-01 08:30:00Z.
void printLines(const qv::TDirectoryStatus& aStatus)
{
    QTextStream out(stdout);
    out << "records: " << aStatus.Records << "\n";
    out << "blocked accounts: " << aStatus.Blocked << "\n";
    if (aStatus.Unpublished)
        out << "unpublished changes: yes, since " << localTime(aStatus.UnpublishedSince).replace(u'T', u' ')
            << "\n";
    else
        out << "unpublished changes: none\n";
    out << "revision: " << aStatus.Revision << " (published: " << aStatus.Published << ")\n";
    out << "last publication: "
        << (aStatus.LastPublication.isValid() ? utcTime(aStatus.LastPublication).replace(u'T', u' ')
                                              : QStringLiteral("unknown"))
        << "\n";
    out << "website: " << aStatus.Website << "\n";
    // The role is told only when the website answers; otherwise its place is taken by the reply,
    // or by "no reply" when that is empty.
    out << "website answers: "
        << (aStatus.Answers ? QStringLiteral("yes (as %1)").arg(aStatus.Role)
                            : QStringLiteral("no (%1)").arg(
                                aStatus.Reply.isEmpty() ? QStringLiteral("no reply") : aStatus.Reply))
        << "\n";
}

int runStatus(const QStringList& aArgs)
{
    // The result holds either an error message or the options; a message ends the command before
    // any profile is opened.
    const auto parsed = qv::cli::parseOperatorOptions(aArgs, true, false);
    if (const QString* message = std::get_if<QString>(&parsed))
        return qv::cli::usageError(kName, kUsage, *message);
    const qv::cli::TOperatorOptions& options = std::get<qv::cli::TOperatorOptions>(parsed);

    qv::cli::TOperatorSession session(kName, options);
    // A user's profile reports too: its records and its website.
    if (!session.open(false))
        return qv::cli::kProfileRefused;
    // A reference into the session, so the session has to outlive every use of it below.
    qv::TProfileAccess& profile = session.profile();
    qv::TDirectoryStatus status = qv::localStatus(profile.module());
    // Closed once the local part is read, so the directory is not held open while the website is
    // asked. This also covers the early return below.
    profile.module().close();
    if (!status.LocalRead) {
        qv::cli::tell(kName, QStringLiteral("the directory cannot be read: ") + status.LocalError,
                      options.Language);
        return seUnreadable;
    }
    qv::askWebsite(status, profile.values().WebsiteAddress, profile.account(), profile.isOperator());
    if (options.Json)
        printJson(status);
    else
        printLines(status);
    // An unreachable website still gets the full report on standard output; only the exit code
    // differs.
    return status.Answers ? seAnswers : seUnreachable;
}

// Constructed as the module loads, which puts runStatus() into the registry that
// quorvistaCliServiceCommands() hands out.
const qv::cli::CliRegistration kRegistration({kName, kUsage, runStatus});

} // namespace
