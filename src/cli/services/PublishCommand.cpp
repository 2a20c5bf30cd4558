// quorvista-cli publish: the synchronise button of the operator's catalogue
// without a window. The server must still know this machine as the
// operator's (as at the program's start); then the directory is published,
// verified and committed exactly as the button does, and every way the
// button can end is told with its own exit code.
#include "../CliCommand.h"
#include "OperatorCommandLine.h"

#include "exchange/ExchangeTexts.h"
#include "services/DirectoryPublication.h"

#include <QTextStream>

namespace {

const char kName[] = "publish";
const char kUsage[] =
    "publish [--lang en|kk|ru|uk] [--code-fd N] [--wait SECONDS]  (publishes this account's operator profile "
    "as the synchronise button does; the lock code is read from standard input or descriptor N; exits 0 "
    "published or nothing to publish, 1 the operator's own record is missing, 2 the website does not answer, "
    "3 the publication failed (the next run publishes again), 4 profile or server refused)";

// 4 is absent because it is the shared kProfileRefused, returned both when the session does not
// open and when the publication ends as Refused.
enum TPublishExit { peDone = 0, peOwnRecordMissing = 1, peUnreachable = 2, peFailed = 3 };

int runPublish(const QStringList& aArgs)
{
    // Neither --json nor file arguments are accepted here; a stray word is a usage error, not
    // ignored.
    const auto parsed = qv::cli::parseOperatorOptions(aArgs, false, false);
    if (const QString* message = std::get_if<QString>(&parsed))
        return qv::cli::usageError(kName, kUsage, *message);
    const qv::cli::TOperatorOptions& options = std::get<qv::cli::TOperatorOptions>(parsed);
    const QString& language = options.Language;

    qv::cli::TOperatorSession session(kName, options);
    // Called with the default aOperatorOnly of true. The reason for a refusal has already been
    // printed, so only the code is returned.
    if (!session.open())
        return qv::cli::kProfileRefused;
    qv::TProfileAccess& profile = session.profile();

    qv::cli::TTerminalProgress progress(QStringLiteral("publishing"));
    // Each step passes a label, so show() redraws whatever the percentage. The steps carry no
    // measure of their own: the bar moves by thirds, to 0, 33 and 66.
    const auto step = [&](qv::TPublicationStep aStep) {
        switch (aStep) {
        case qv::TPublicationStep::Checking: progress.show(0, QStringLiteral("checking the website")); break;
        case qv::TPublicationStep::Publishing:
            progress.show(33, qv::cli::plainText(qv::texts::synchronizing(), language));
            break;
        case qv::TPublicationStep::Verifying:
            progress.show(66, qv::cli::plainText(qv::texts::verifying(), language));
            break;
        }
    };
    const qv::TPublication publication =
        qv::publishAsOperator(profile.local(), profile.account(), profile.values().RoleMarker, step);
    // Only a completed publication fills the bar; after any other outcome it stays at the last
    // step reached, so it does not suggest success.
    if (publication.Outcome == qv::TPublicationOutcome::Published)
        progress.show(100);
    // Ends the bar's line before any result is written; otherwise the message would continue on
    // the same terminal line.
    progress.finish();

    QTextStream out(stdout);
    switch (publication.Outcome) {
    case qv::TPublicationOutcome::Published:
        out << "published: " << profile.values().WebsiteAddress << "\n";
        return peDone;
    // Exits 0 like a real publication, so a scheduled run without changes does not count as a
    // failure.
    case qv::TPublicationOutcome::NothingToPublish:
        out << "nothing to publish: the directory is as it was published\n";
        return peDone;
    case qv::TPublicationOutcome::OwnRecordMissing:
        qv::cli::tell(kName, publication.Message, language);
        return peOwnRecordMissing;
    case qv::TPublicationOutcome::Unreachable:
        // Both values go into one arg() call, which fills the places in a single pass: a "%2"
        // inside the address would not be replaced by the message.
        qv::cli::tell(kName,
                      QStringLiteral("%1: %2; nothing was published")
                          .arg(profile.values().WebsiteAddress, publication.Message),
                      language);
        return peUnreachable;
    case qv::TPublicationOutcome::Refused:
        qv::cli::tell(kName, publication.Message, language);
        return qv::cli::kProfileRefused;
    // Both leave the switch for the shared ending below, which falls back to a general text when
    // the publication gave no message.
    case qv::TPublicationOutcome::Failed:
    case qv::TPublicationOutcome::Stopped: break;
    }
    qv::cli::tell(kName, publication.Message.isEmpty() ? qv::texts::synchronizeAgain() : publication.Message,
                  language);
    return peFailed;
}

const qv::cli::CliRegistration kRegistration({kName, kUsage, runPublish});

} // namespace
