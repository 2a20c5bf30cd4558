/*
 * Fetches the directory archive through the web client and replaces the local database with the
 * one inside it. downloadDirectory() goes from reachability check to download to applyArchive()
 * and leaves at the first failure, so callers must test Applied: Result can be "200" although
 * nothing was installed. applyArchive() takes two passwords from the archive comment, one for the
 * ZIP entry and one for the database in it, before it touches the disk.
 */
#include "exchange/DirectoryDownload.h"

#include "exchange/DirectoryArchive.h"
#include "exchange/DownloadBuffer.h"
#include "exchange/ExchangeTexts.h"
#include "exchange/WebClient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace qv {

bool applyArchive(TLocalDirectory& aLocal, const QByteArray& aArchive)
{
    const std::optional<QString> comment = readArchiveComment(aArchive);
    if (!comment)
        return false;
    const QString password = openArchiveComment(*comment, aLocal.websiteAddress());
    const QString databasePassword = archiveDatabasePassword(*comment);
    if (password.isEmpty() || databasePassword.isEmpty())
        return false;

    aLocal.module().close();
    if (!QDir().mkpath(aLocal.folder()))
        return false;
    QTemporaryFile part(aLocal.databasePath() + QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        return false;
    // Closing only releases the handle: a QTemporaryFile keeps its name until it is destroyed, so
    // the extractor can write to it by path, and an early return still deletes it.
    part.close();
    if (!extractArchiveEntry(aArchive, password, part.fileName()))
        return false;
    const QString localPassword = newDatabasePassword();
    if (!aLocal.module().rekeyDatabase(part.fileName(), databasePassword, localPassword))
        return false;
    if (!aLocal.installDatabase(part.fileName(), localPassword))
        return false;
    part.setAutoRemove(false);
    return true;
}

TDownloadOutcome downloadDirectory(TLocalDirectory& aLocal, const QString& aSid, const QString& aAccount,
                                   const QString& aCredential, const QString& aLocalVersion,
                                   TDownloadContext aContext, const TStopFlag& aStop)
{
    TDownloadOutcome outcome;
    const TWebClient client(aLocal.websiteAddress(), aSid);
    const QString reachable = client.reachability().text().toLower();
    if (reachable != QLatin1String("ok")) {
        outcome.Result = outcome.Message = reachable;
        return outcome;
    }
    const TDownloadBufferScope scope;
    QByteArray& buffer = downloadBuffer();
    outcome.Result = client.download(aAccount, aCredential, aLocalVersion, buffer).text();
    if (outcome.Result != QLatin1String("200")) {
        outcome.Message = downloadReplyMessage(outcome.Result, aContext);
        return outcome;
    }
    // The empty test comes first because front() needs at least one byte. Result stays "200" here.
    if (buffer.isEmpty() || buffer.front() == '\0') {
        outcome.Message = texts::downloadAgain();
        return outcome;
    }
    if (aStop.stopRequested()) {
        outcome.Result.clear();
        return outcome;
    }
    if (!applyArchive(aLocal, buffer)) {
        outcome.Message = texts::cannotDecompress();
        return outcome;
    }
    outcome.Applied = true;
    return outcome;
}

} // namespace qv
