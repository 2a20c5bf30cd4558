/*
 * Tests an administrator's setup by a full round trip: it asks the website and its script for
 * their state, creates an empty database, publishes it, downloads it again and compares digests.
 * runCheck stops at the first step that fails and returns its message. checkAdministratorSetup
 * wraps it, so that closing the module and removing the file happen in one place whichever step
 * ended the check.
 */
#include "exchange/AdministratorBase.h"

#include "exchange/DownloadBuffer.h"
#include "exchange/ExchangeTexts.h"
#include "exchange/ReplyCodes.h"
#include "exchange/WebClient.h"
#include "exchange/WebsiteAddress.h"
#include "files/DataFolder.h"
#include "platform/VersionInfo.h"
#include "security/Generators.h"
#include "security/Hashes.h"
#include "security/OperatorKey.h"
#include "security/Sealing.h"
#include "text/LocalizedText.h"

#include <QDir>
#include <QFile>

namespace qv {

namespace {

QString databaseIn(const QString& aFolder)
{
    return QDir(aFolder).filePath(QString::fromLatin1(kDatabaseFile));
}

// Runs the check's steps; the caller cleans up.
TSetupCheckResult runCheck(TmDatamodule& aModule, const TSetupCheckInput& aInput,
                           const std::function<void(const QString&)>& aProgress)
{
    const QString sid = QString::fromLatin1(kSidPrefix) + aInput.Identifier;
    const TWebClient client(aInput.WebsiteAddress, sid);
    const auto progress = [&](const QString& aLabel) {
        if (aProgress)
            aProgress(aLabel);
    };
    if (client.reachability().text().toLower() != QLatin1String("ok"))
        return {false, texts::websiteBlocked()};
    progress(texts::verifying());
    if (client.reachability(client.scriptUrl()).text().toLower() != QLatin1String("ok"))
        return {false, texts::directoryMissing()};
    // The script answers by now, so a status that is no configuration code is turned into a
    // message about the setup. Nothing has been written to disk up to here.
    const QString status = client.status().text();
    if (!isConfigurationCode(status))
        return {false, setupStatusMessage(status)};

    progress(texts::publishing());
    // Computed once and used for both creating and publishing, since the publisher has to open the
    // database that createBase has just closed.
    const QString password = administratorDatabasePassword(aInput.WebsiteAddress, aInput.SessionTag);
    if (const TDbOpenResult created = createBase(aModule, aInput.Folder, aInput.WebsiteAddress, password); !created)
        return {false, created.Status.Message};
    const TPublishResult published = publishAdministratorBase(
        aModule, databaseIn(aInput.Folder), password, aInput.WebsiteAddress,
        {sid, aInput.OperatorCode, aInput.OperatorSecret});
    // Only the reply b8 is told apart as an authorization mismatch; all other failures are
    // reported as a missing script.
    if (!published.ok())
        return {false, published.Reply == QLatin1String("b8") ? texts::authorizationMismatch() : texts::scriptMissing()};

    progress(texts::downloading());
    const TDownloadBufferScope scope;
    QByteArray& buffer = downloadBuffer();
    const QString result =
        client.download(QStringLiteral("0"), aInput.OperatorCode, QStringLiteral("-1"), buffer).text();
    // Any result other than 200 is itself passed on as the message.
    if (result != QLatin1String("200"))
        return {false, result};
    // Compares the downloaded bytes with the digest publishing returned, so a changed or shortened
    // archive ends the check.
    if (md5Hex(buffer) != published.Digest)
        return {false, texts::archiveCorrupted()};
    const QString host = aInput.WebsiteAddress.mid(qsizetype(qstrlen(kHttpsPrefix)));
    return {true, fillPlaceholders(texts::setupComplete(), {host, sid})};
}

} // namespace

QString administratorDatabasePassword(const QString& aWebsiteAddress, const QString& aSessionTag)
{
    // The two parts are joined without a separator and must match to the character: the same pair
    // gives the same 128 characters again, while a different spelling of the address gives another
    // password.
    return reverseText(sha512Hex(aWebsiteAddress + aSessionTag));
}

TDbOpenResult createBase(TmDatamodule& aModule, const QString& aFolder, const QString& aWebsiteAddress,
                         const QString& aPassword)
{
    // The module may still hold the old file open, so it is closed before the removal.
    aModule.close();
    const QString path = databaseIn(aFolder);
    if (QFile::exists(path) && !QFile::remove(path))
        return {TDbOpenError::Exists, TDbStatus::failure(1, QStringLiteral("%1 cannot be replaced").arg(path))};
    if (!QDir().mkpath(aFolder))
        return {TDbOpenError::Failed, TDbStatus::failure(1, QStringLiteral("%1 cannot be created").arg(aFolder))};
    TDbOpenResult created = aModule.createDatabase(path, aPassword, {randomText(12), aWebsiteAddress, getVersion()});
    aModule.close();
    return created;
}

TSetupCheckResult checkAdministratorSetup(TmDatamodule& aModule, const TSetupCheckInput& aInput,
                                          const std::function<void(const QString&)>& aProgress)
{
    TSetupCheckResult result = runCheck(aModule, aInput, aProgress);
    // Closing comes before the removal, as the file may still be open after a failed step. The
    // removal also follows failures that precede createBase; without a file it merely returns
    // false.
    aModule.close();
    if (!result.Ok)
        QFile::remove(databaseIn(aInput.Folder));
    return result;
}

} // namespace qv
