#include "exchange/Publisher.h"

#include "database/DirectoryRevision.h"
#include "database/Statements.h"
#include "exchange/DirectoryArchive.h"
#include "exchange/DownloadBuffer.h"
#include "exchange/WebClient.h"
#include "platform/Clock.h"
#include "security/Generators.h"
#include "security/Hashes.h"
#include "text/LineBreak.h"

#include <QFile>
#include <QStringList>

#include <optional>

namespace qv {

namespace {

// The digest stays empty until an archive has been sent; later failures pass it on, so the caller
// still learns which archive was uploaded.
TPublishResult failed(const QString& aDigest = {})
{
    return {QStringLiteral("a0"), aDigest};
}

// What goes into the archive besides the database.
struct TPublication {
    QString Header;
    TArchiveComment Comment;
    QStringList HashList;
};

// Both callers run this before they re-key the database, so an empty derived password ends the
// publication while the file still has its old key.
std::optional<TPublication> startPublication(const QString& aWebsiteAddress, const QString& aOperatorSecret)
{
    TPublication publication;
    publication.Header = exchangeHeaderLine(QDateTime::currentDateTimeUtc());
    publication.Comment =
        makeArchiveComment(publication.Header, makeArchivePassword(aOperatorSecret), aWebsiteAddress);
    if (publication.Comment.DatabasePassword.isEmpty())
        return std::nullopt;
    // This entry must be in the list before the user hashes: it takes index 0, which makes the
    // index of each later line equal to a PIN.
    publication.HashList.append(publication.Header + QStringLiteral(" | #keys"));
    return publication;
}

// Lines 1 … highest PIN: the hash of the user with that PIN, empty for a
// free number or a blocked user.
bool appendUserHashes(TmDatamodule& aModule, QStringList& aHashList)
{
    auto highest = aModule.connection().query(QString::fromLatin1(sql::kMaxPin));
    auto users = aModule.connection().query(QString::fromLatin1(sql::kSelectByPinOrder));
    if (!highest || !users)
        return false;
    const qint64 lines = highest.Value.value(0, u"mpc").toInteger();
    const qsizetype first = aHashList.size();
    for (qint64 pin = 1; pin <= lines; ++pin)
        aHashList.append(QString());
    for (int row = 0; row < users.Value.rowCount(); ++row) {
        bool isPin = false;
        const qint64 pin = users.Value.value(row, u"pc").toInteger(&isPin);
        // The range check also protects the index below, since only as many lines exist as the
        // highest PIN. A user whose ty is 0 keeps the empty line.
        if (!isPin || pin < 1 || pin > lines || users.Value.value(row, u"ty").toInteger() == 0)
            continue;
        aHashList[first + pin - 1] = users.Value.text(row, u"ph");
    }
    return true;
}

std::optional<QByteArray> readFile(const QString& aPath)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Steps 4 to 7 of the operator's publication on the open database: the
// notice time, the hash list, the state of an empty directory, the version.
std::optional<QString> prepareDirectory(TmDatamodule& aModule, TPublication& aPublication,
                                        qint64& aSavedNotice)
{
    auto notice = aModule.getNumber(QStringLiteral("a6"));
    auto users = aModule.selectAll('u');
    if (!notice || !users)
        return std::nullopt;
    // The old notice time is kept before noteBirthdayNotice runs with a time one day back;
    // commitPublication later hands it to notePublished.
    aSavedNotice = notice.Value;
    if (!users.Value.isEmpty()) {
        if (!noteBirthdayNotice(aModule, clock().nowLocalSeconds() - kSecondsPerDay)
            || !appendUserHashes(aModule, aPublication.HashList))
            return std::nullopt;
    } else if (!resetEmptyDirectory(aModule)) {
        return std::nullopt;
    }
    // Read last, so that the version sent is the one that holds after the steps above have written
    // to the directory.
    auto version = aModule.getField(QStringLiteral("a3"));
    if (!version)
        return std::nullopt;
    return version.Value;
}

// Packs the database file into the archive and sends it with the version
// and the hash list: the server's reply and the archive's digest, or nothing
// when the archive could not be made.
std::optional<TPublishResult> packAndUpload(const TWebClient& aClient, const QString& aDatabasePath,
                                            const TPublication& aPublication, const QString& aOperatorCode,
                                            const QByteArray& aVersion)
{
    // The bytes are read straight from disk, so the caller must have closed and re-keyed the
    // database by now. Two passwords are in play: the file is already keyed with DatabasePassword,
    // while the archive around it is packed with Password.
    const std::optional<QByteArray> database = readFile(aDatabasePath);
    const std::optional<QByteArray> archive =
        database ? packArchive(*database, aPublication.Comment.Password, aPublication.Comment.Text)
                 : std::nullopt;
    if (!archive)
        return std::nullopt;
    const QString digest = md5Hex(*archive);
    const TWebReply reply =
        aClient.publish(aOperatorCode, {*archive, aVersion, aPublication.HashList.join(kLineBreak).toUtf8()});
    return TPublishResult{reply.text(), digest};
}

bool verifyUpload(const TWebClient& aClient, const QString& aOperatorCode, const QString& aDigest)
{
    // The scope object lives until the return, so it still exists while the shared buffer is
    // hashed. A completed transfer with another code, or with different bytes, counts as a failed
    // verification.
    const TDownloadBufferScope scope;
    QByteArray& buffer = downloadBuffer();
    const TWebReply result =
        aClient.download(QStringLiteral("0"), aOperatorCode, QStringLiteral("-1"), buffer);
    return result.transferred() && result.Code == QLatin1String("200") && md5Hex(buffer) == aDigest;
}

// After a verified upload: a fresh local password, the snapshot of what is
// now published, and the published revision.
bool commitPublication(TLocalDirectory& aLocal, qint64 aSavedNotice)
{
    if (!aLocal.changePassword(newDatabasePassword()) || !aLocal.open())
        return false;
    TmDatamodule& module = aLocal.module();
    // The revision is noted only when the snapshot was rebuilt; otherwise the directory would
    // count as published against an outdated snapshot. The module is closed in either case.
    const bool ok = rebuildSnapshot(module) && notePublished(module, aSavedNotice);
    module.close();
    return ok;
}

} // namespace

TPublishResult publishDirectory(TLocalDirectory& aLocal, const TOperatorAccess& aAccess,
                                const TAfterUpload& aAfterUpload, const TStopFlag& aStop)
{
    TmDatamodule& module = aLocal.module();
    if (!aLocal.databaseExists() || aStop.stopRequested())
        return failed();
    std::optional<TPublication> publication =
        startPublication(aLocal.websiteAddress(), aAccess.OperatorSecret);
    if (!publication || !aLocal.open())
        return failed();
    qint64 savedNotice = 0;
    const std::optional<QString> version = prepareDirectory(module, *publication, savedNotice);
    // Closed on success and failure alike, before the file is re-keyed and read as plain bytes.
    module.close();
    const QString archivePassword = publication->Comment.DatabasePassword;
    // The order matters: the stop flag is looked at for the last time just before the password
    // changes. From here on a raised flag has no effect, and the publication runs to its end.
    if (!version || aStop.stopRequested() || !aLocal.changePassword(archivePassword))
        return failed();

    const TWebClient client(aLocal.websiteAddress(), aAccess.Sid);
    const std::optional<TPublishResult> upload =
        packAndUpload(client, aLocal.databasePath(), *publication, aAccess.OperatorCode, version->toUtf8());
    if (!upload)
        return failed();
    if (aAfterUpload)
        aAfterUpload();
    // The checks run from left to right and stop at the first failure, so nothing is downloaded
    // after a refusal, and no new password or snapshot is made for an archive that did not come
    // back with the same digest.
    if (upload->Reply.toLower() != QLatin1String("aaa")
        || !verifyUpload(client, aAccess.OperatorCode, upload->Digest)
        || !commitPublication(aLocal, savedNotice))
        return failed(upload->Digest);
    return {QStringLiteral("aaa"), upload->Digest};
}

TPublishResult publishAdministratorBase(TmDatamodule& aModule, const QString& aDatabasePath,
                                        const QString& aDatabasePassword, const QString& aWebsiteAddress,
                                        const TOperatorAccess& aAccess)
{
    // The connection has to be closed before the file itself is re-keyed and read.
    aModule.close();
    if (!QFile::exists(aDatabasePath))
        return failed();
    const std::optional<TPublication> publication = startPublication(aWebsiteAddress, aAccess.OperatorSecret);
    if (!publication
        || !aModule.rekeyDatabase(aDatabasePath, aDatabasePassword, publication->Comment.DatabasePassword))
        return failed();
    const TWebClient client(aWebsiteAddress, aAccess.Sid);
    const std::optional<TPublishResult> upload =
        packAndUpload(client, aDatabasePath, *publication, aAccess.OperatorCode, "0");
    // Failures before the upload give "a0"; once the archive has been sent, the server's own reply
    // is returned, whatever it says.
    return upload ? *upload : failed();
}

QString makeOperatorSecret(const QString& aWebsiteAddress)
{
    return randomText(int(aWebsiteAddress.size()));
}

} // namespace qv
