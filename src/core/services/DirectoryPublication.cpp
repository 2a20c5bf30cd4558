/*
 * Runs an operator's publication and turns its ending into an outcome with a message. The local
 * database is opened first, only to ask whether the operator may publish and whether anything has
 * changed, and is closed again before the start contacts the server. Only when the start reports
 * the operator role is the operator secret made and the synchronisation run. A refusal, a failure
 * or a stop request on the way ends the run early.
 */
#include "services/DirectoryPublication.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/Publisher.h"
#include "import/ImportMessages.h"

#include <QRegularExpression>

#include <optional>
#include <utility>

namespace qv {

namespace {

// Counts of all records and of the operator's own; nullopt on failure.
std::optional<std::pair<qint64, qint64>> recordCounts(TmDatamodule& aModule)
{
    // SUM over no rows is NULL, which COALESCE turns into 0: an empty directory yields (0, 0),
    // three records with one of ty 2 yield (3, 1).
    const TDbResult<TRecordSet> counts = aModule.connection().query(
        QStringLiteral("SELECT COUNT(*) AS n, COALESCE(SUM(ty = 2), 0) AS own FROM u"));
    if (!counts || counts.Value.rowCount() != 1)
        return std::nullopt;
    return std::make_pair(counts.Value.value(0, u"n").toInteger(), counts.Value.value(0, u"own").toInteger());
}

// What an offline start heard: a reachability failure says why in words;
// a status reply ("-", "a2") means the script answered without a role.
QString offlineReason(const QString& aReply)
{
    // Matches a dash, or one lowercase letter with at most one digit: "a2" and "b" match, while
    // "404" does not and is worded as a website that does not answer.
    static const QRegularExpression statusReply(QStringLiteral("^(-|[a-z][0-9]?)$"));
    if (!aReply.isEmpty() && statusReply.match(aReply).hasMatch())
        return QStringLiteral(
                   "the website answers, but its script names no role for this machine (reply \"%1\")")
            .arg(aReply);
    return QStringLiteral("the website does not answer (%1)")
        .arg(aReply.isEmpty() ? QStringLiteral("no reply") : aReply);
}

} // namespace

bool operatorMayPublish(TmDatamodule& aModule)
{
    const auto counts = recordCounts(aModule);
    return counts && (counts->first == 0 || counts->second > 0);
}

bool ownRecordMissing(TmDatamodule& aModule)
{
    const auto counts = recordCounts(aModule);
    // Not the inverse of operatorMayPublish: when the counts cannot be read, both return false.
    return counts && counts->first > 0 && counts->second == 0;
}

TPublication publishAsOperator(TLocalDirectory& aLocal, TExchangeAccount aAccount, const QString& aRoleMarker,
                               const std::function<void(TPublicationStep)>& aStep,
                               const TAfterUpload& aAfterUpload, const TStopFlag& aStop)
{
    // Calling an empty std::function throws, so the check lets callers leave aStep out.
    const auto step = [&aStep](TPublicationStep aNow) {
        if (aStep)
            aStep(aNow);
    };
    // What the button looks at before it shows anything.
    if (const TDbOpenResult opened = aLocal.open(); !opened)
        return {TPublicationOutcome::Failed, opened.Status.Message};
    const bool mayPublish = operatorMayPublish(aLocal.module());
    const TDbResult<bool> changes = aLocal.module().hasUnpublishedChanges();
    aLocal.module().close();
    if (!mayPublish)
        return {TPublicationOutcome::OwnRecordMissing, importtext::kAccountNotFound};
    // Only a definite "no changes" ends the run here; when the comparison itself fails, the flow
    // goes on and synchronise decides.
    if (changes && !changes.Value)
        return {TPublicationOutcome::NothingToPublish, {}};

    step(TPublicationStep::Checking);
    aAccount.OperatorSecret.clear();
    const TStartResult start = catalogueStart(aLocal, aAccount, aRoleMarker);
    switch (start.Outcome) {
    case TStartOutcome::Operator: break;
    case TStartOutcome::Offline: return {TPublicationOutcome::Unreachable, offlineReason(start.Message)};
    case TStartOutcome::Outdated: return {TPublicationOutcome::Refused, start.Message};
    case TStartOutcome::DelayedExit:
    case TStartOutcome::User:
        return {
            TPublicationOutcome::Refused,
            QStringLiteral("the server no longer knows this machine as the operator's: start the program, "
                           "which sets the profile up again")};
    }
    // A stop requested during the start takes effect here, before the secret is made or anything
    // is synchronised.
    if (aStop.stopRequested())
        return {TPublicationOutcome::Stopped, {}};
    aAccount.OperatorSecret = makeOperatorSecret(aLocal.websiteAddress());
    step(TPublicationStep::Publishing);
    // Captures locals by reference, so it must not be called once this function has returned.
    const TAfterUpload afterUpload = [&]() {
        step(TPublicationStep::Verifying);
        if (aAfterUpload)
            aAfterUpload();
    };
    const TSyncResult sync = synchronise(aLocal, aAccount, afterUpload, aStop);
    switch (sync.Outcome) {
    case TSyncOutcome::Published: return {TPublicationOutcome::Published, {}};
    case TSyncOutcome::NothingToPublish: return {TPublicationOutcome::NothingToPublish, {}};
    case TSyncOutcome::Stopped: return {TPublicationOutcome::Stopped, {}};
    // The remaining outcomes are told apart by their message text alone, so this relies on
    // synchronise returning texts::synchronizeAgain() unaltered.
    default:
        // The reachability reason when the website went away meanwhile, else
        // the button's "try to synchronize again".
        if (sync.Message == texts::synchronizeAgain())
            return {TPublicationOutcome::Failed, sync.Message};
        return {TPublicationOutcome::Unreachable, offlineReason(sync.Message)};
    }
}

} // namespace qv
