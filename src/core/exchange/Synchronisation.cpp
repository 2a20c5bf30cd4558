/*
 * Turns short server replies and local database results into the outcome of a catalogue start or
 * of the update button. catalogueStart passes through reachability, status and role check in turn
 * and, for a user, ends in userStart, which downloads and applies an archive. synchronise branches
 * on the operator secret, to operatorSync, which publishes, or to userSync, which downloads.
 * Database reads made here close the database again before the first request goes out.
 */
#include "exchange/Synchronisation.h"

#include "exchange/DirectoryDownload.h"
#include "exchange/DownloadBuffer.h"
#include "exchange/ExchangeTexts.h"
#include "exchange/ReplyCodes.h"
#include "exchange/WebClient.h"
#include "security/BCrypt.h"
#include "security/RandomSource.h"

#include <optional>

namespace qv {

namespace {

constexpr int kSmallestArchive = 1024;

// The local version a3, read with the database opened and closed again.
std::optional<QString> localVersion(TLocalDirectory& aLocal)
{
    if (!aLocal.open())
        return std::nullopt;
    auto version = aLocal.module().getField(QStringLiteral("a3"));
    // Closed before the result is looked at, so a failed read does not leave the database open
    // either.
    aLocal.module().close();
    if (!version)
        return std::nullopt;
    return version.Value;
}

TStartResult userStart(TLocalDirectory& aLocal, const TWebClient& aClient, const TExchangeAccount& aAccount)
{
    const std::optional<QString> version = localVersion(aLocal);
    if (!version)
        return {};
    const TDownloadBufferScope scope;
    QByteArray& buffer = downloadBuffer();
    const QString result = aClient.download(aAccount.AccountCode, aAccount.Password, *version, buffer).text();
    // These replies have short bodies, so without this test they would pass for the case without
    // an update below.
    if (result == QLatin1String("a1") || result == QLatin1String("a5") || result == QLatin1String("a6"))
        return {TStartOutcome::DelayedExit, false, {}};
    // A failed transfer leaves the buffer empty and a short reply leaves a few bytes; both end
    // here, as a user's start without an update.
    if (buffer.size() < kSmallestArchive)
        return {TStartOutcome::User, false, {}};
    if (!applyArchive(aLocal, buffer))
        return {TStartOutcome::DelayedExit, false, {}};
    return {TStartOutcome::User, true, {}};
}

TSyncResult operatorSync(TLocalDirectory& aLocal, const TExchangeAccount& aAccount,
                         const TAfterUpload& aAfterUpload, const TStopFlag& aStop)
{
    if (const TDbOpenResult opened = aLocal.open(); !opened)
        return {TSyncOutcome::Failed, openFailureMessage(opened)};
    // A snapshot that cannot be read (an empty directory's publication that
    // did not finish drops it) counts as a change.
    auto changes = aLocal.module().hasUnpublishedChanges();
    aLocal.module().close();
    if (changes && !changes.Value)
        return {TSyncOutcome::NothingToPublish, {}};
    // The text is the HTTP reason phrase: "OK" becomes "ok" and passes, while "Not Found" becomes
    // the failure message "not found".
    const QString reachable =
        TWebClient(aLocal.websiteAddress(), aAccount.Sid).reachability().text().toLower();
    if (reachable != QLatin1String("ok"))
        return {TSyncOutcome::Failed, reachable};
    // The reachability request does not watch the flag, so a stop raised during it is noticed
    // here, before publishing starts.
    if (aStop.stopRequested())
        return {TSyncOutcome::Stopped, {}};
    // With the flag raised, a failed publication counts as Stopped and carries no message.
    if (!publishDirectory(aLocal, aAccount.operatorAccess(), aAfterUpload, aStop).ok())
        return {aStop.stopRequested() ? TSyncOutcome::Stopped : TSyncOutcome::Failed,
                aStop.stopRequested() ? QString() : texts::synchronizeAgain()};
    return {TSyncOutcome::Published, {}};
}

TSyncResult userSync(TLocalDirectory& aLocal, const TExchangeAccount& aAccount, const TStopFlag& aStop)
{
    const std::optional<QString> version = localVersion(aLocal);
    if (!version)
        return {TSyncOutcome::Failed, texts::cannotDecompress()};
    const TDownloadOutcome download =
        downloadDirectory(aLocal, aAccount.Sid, aAccount.AccountCode, aAccount.Password, *version,
                          TDownloadContext::Synchronisation, aStop);
    // A stop counts only while nothing was applied. Once a new directory is in place, the database
    // check and the saving of the settings still have to follow.
    if (!download.Applied && aStop.stopRequested())
        return {TSyncOutcome::Stopped, {}};
    if (download.Applied) {
        if (!aLocal.databaseExists())
            return {TSyncOutcome::CleanRestart, {}};
        return aLocal.saveSettings() ? TSyncResult{TSyncOutcome::Updated, {}}
                                     : TSyncResult{TSyncOutcome::Failed, texts::synchronizeAgain()};
    }
    if (download.Result == QLatin1String("a3"))
        return {TSyncOutcome::NoUpdate, download.Message};
    if (download.Result == QLatin1String("a5"))
        return {TSyncOutcome::Restart, {}};
    return {TSyncOutcome::Failed, download.Message};
}

} // namespace

TStartResult catalogueStart(TLocalDirectory& aLocal, const TExchangeAccount& aAccount,
                            const QString& aRoleMarker)
{
    const TWebClient client(aLocal.websiteAddress(), aAccount.Sid);
    // Offline starts keep what the server said, for those who report it.
    const QString reachable = client.reachability().text().toLower();
    if (reachable != QLatin1String("ok"))
        return {TStartOutcome::Offline, false, reachable};
    const QString status = client.status().text();
    if (status == QLatin1String("0"))
        return {TStartOutcome::Outdated, false, outdatedMessage()};
    if (status != QLatin1String("a") && status != QLatin1String("b"))
        return {TStartOutcome::Offline, false, status};
    // The marker is a bcrypt hash, so the letter is checked against it, not compared as text. If
    // the marker was made from "a" and the server now answers "b", the check fails and neither
    // role is started.
    if (!TBCrypt::CompareHash(status, aRoleMarker))
        return {TStartOutcome::DelayedExit, false, {}};
    if (status == QLatin1String("b"))
        return {TStartOutcome::Operator, false, {}};
    return userStart(aLocal, client, aAccount);
}

QString makeRoleMarker(const QString& aRole)
{
    // catalogueStart checks the server's lower-cased status letter against this hash, so aRole has
    // to be lower case too.
    return TBCrypt::GenerateHash(aRole, 0);
}

int delayedExitMs()
{
    return randomSource().between(1000, 8999);
}

TSyncResult synchronise(TLocalDirectory& aLocal, const TExchangeAccount& aAccount,
                        const TAfterUpload& aAfterUpload, const TStopFlag& aStop)
{
    return aAccount.isOperator() ? operatorSync(aLocal, aAccount, aAfterUpload, aStop)
                                 : userSync(aLocal, aAccount, aStop);
}

} // namespace qv
