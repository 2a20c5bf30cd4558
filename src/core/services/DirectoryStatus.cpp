/*
 * Gathers a profile's status in two independent halves that fill the same structure. The local
 * half reads counts and stored numbers from the open database and dates the oldest unpublished
 * change by comparing the live table u with the snapshot x. The website half goes in stages, from
 * reachability to role to archive header, and stops at the first one that fails, leaving the later
 * fields at their defaults.
 */
#include "services/DirectoryStatus.h"

#include "exchange/DirectoryArchive.h"
#include "exchange/WebClient.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <optional>

namespace qv {

namespace {

// Columns of a published row, as the snapshot keeps them.
constexpr char kRowColumns[] = "id, fn, mn, ln, pn, fw, sw, fx, fm, sm, em, sn, lc, hd, bd, ss, pa, ty, tu";

// The seconds already count local wall-clock time, so they are labelled UTC to keep Qt from
// shifting them again: 3600 reads 01:00 in any zone. Zero or less means no time and gives an
// invalid value.
QDateTime wallClock(qint64 aSeconds)
{
    return aSeconds > 0 ? QDateTime::fromSecsSinceEpoch(aSeconds, QTimeZone::utc()) : QDateTime();
}

// A single number of a query; nullopt for an error or NULL.
std::optional<qint64> number(TmDatamodule& aModule, const QString& aSql)
{
    // The query must name its column n. MIN over no rows returns one row holding NULL, so "nothing
    // found" and "query failed" both come back as nullopt.
    const TDbResult<TRecordSet> rows = aModule.connection().query(aSql);
    if (!rows || rows.Value.rowCount() != 1 || rows.Value.value(0, u"n").isNull())
        return std::nullopt;
    return rows.Value.value(0, u"n").toInteger();
}

} // namespace

TDirectoryStatus localStatus(TmDatamodule& aModule)
{
    TDirectoryStatus status;
    const auto records = number(aModule, QStringLiteral("SELECT COUNT(*) AS n FROM u"));
    const auto blocked = number(aModule, QStringLiteral("SELECT COUNT(*) AS n FROM u WHERE ty = 0"));
    const TDbResult<qint64> revision = aModule.getNumber(QStringLiteral("a3"));
    const TDbResult<qint64> published = aModule.getNumber(QStringLiteral("a4"));
    const TDbResult<qint64> modified = aModule.getNumber(QStringLiteral("a9"));
    const TDbResult<bool> unpublished = aModule.hasUnpublishedChanges();
    // A failed comparison with the snapshot is deliberately not among these errors; it is handled
    // below as a change.
    if (!records || !blocked || !revision || !published || !modified) {
        status.LocalError =
            !revision ? revision.Status.Message : QStringLiteral("the directory cannot be read");
        return status;
    }
    status.Records = *records;
    status.Blocked = *blocked;
    status.Revision = revision.Value;
    status.Published = published.Value;
    status.Modified = wallClock(modified.Value);
    // A snapshot that cannot be read (never published) counts as a change,
    // as it does for the synchronise button.
    status.Unpublished = !unpublished || unpublished.Value;
    if (status.Unpublished) {
        const QString columns = QString::fromLatin1(kRowColumns);
        // EXCEPT keeps the rows of u that have no identical row in x, so changed and new records
        // remain and removed ones do not show. With changes at 500 and 800 the result is 500. Both
        // %1 markers are filled by the one arg call.
        auto since = number(
            aModule, QStringLiteral("SELECT MIN(tu) AS n FROM (SELECT %1 FROM u EXCEPT SELECT %1 FROM x)")
                         .arg(columns));
        // Without a readable snapshot every record counts as unpublished, so the earliest time is
        // taken over the whole table.
        if (!since && !unpublished)
            since = number(aModule, QStringLiteral("SELECT MIN(tu) AS n FROM u"));
        // Only removals: no record tells the time, the directory's change does.
        status.UnpublishedSince = wallClock(since.value_or(modified.Value));
    }
    status.LocalRead = true;
    return status;
}

void askWebsite(TDirectoryStatus& aStatus, const QString& aWebsiteAddress, const TExchangeAccount& aAccount,
                bool aOperator)
{
    aStatus.Website = aWebsiteAddress;
    const TWebClient client(aWebsiteAddress, aAccount.Sid);
    aStatus.Reply = client.reachability().text().toLower();
    if (aStatus.Reply != QLatin1String("ok"))
        return;
    // Replaces the reachability text, so from here on Reply holds the script's own answer.
    aStatus.Reply = client.status().text();
    if (aStatus.Reply == QLatin1String("b"))
        aStatus.Role = QStringLiteral("operator");
    else if (aStatus.Reply == QLatin1String("a"))
        aStatus.Role = QStringLiteral("user");
    else
        return;
    aStatus.Answers = true;
    // The archive as users get it; its header says when it was published.
    QByteArray archive;
    const TWebReply fetched =
        aOperator ? client.download(QStringLiteral("0"), aAccount.AccountCode, QStringLiteral("-1"), archive)
                  : client.download(aAccount.AccountCode, aAccount.Password, QStringLiteral("-1"), archive);
    // The role and Answers stay set when the download fails; only LastPublication remains invalid.
    if (fetched.text() != QLatin1String("200"))
        return;
    if (const std::optional<QString> comment = readArchiveComment(archive))
        aStatus.LastPublication = publicationTimeOf(*comment);
}

QDateTime publicationTimeOf(const QString& aComment)
{
    static const QRegularExpression header(QStringLiteral(
        "^@quorvista \\| [^|]* \\| (\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d) UTC\\+00:00"));
    const QRegularExpressionMatch match = header.match(aComment);
    if (!match.hasMatch())
        return {};
    // The parsed digits are taken as local time at first; setTimeZone then relabels them as UTC
    // without converting, so 14:07:09 stays 14:07:09.
    QDateTime time = QDateTime::fromString(match.captured(1), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    time.setTimeZone(QTimeZone::utc());
    // The pattern checks digits only, so a day such as 99 passes it and is caught here.
    return time.isValid() ? time : QDateTime();
}

} // namespace qv
