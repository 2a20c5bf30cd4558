#include "catalogue/Birthdays.h"

#include "catalogue/CardTexts.h"
#include "catalogue/DisplayLocale.h"
#include "catalogue/RecordCard.h"
#include "catalogue/RecordQuery.h"
#include "database/Datamodule.h"
#include "database/DirectoryRevision.h"
#include "database/Statements.h"
#include "platform/Clock.h"
#include "text/LocalizedText.h"

#include <QDateTime>
#include <QStringList>

namespace qv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kGrey = QStringLiteral("<c=$00808080>");
const QString kRed = QStringLiteral("<c=$001E1EE6>");

QString footer(const QString& aVendorHost)
{
    return kGrey + QStringLiteral("——————————</c>") + kCrLf + QStringLiteral("<s=9>") + kGrey + aVendorHost
           + QStringLiteral("</c></s>");
}

QString greyLine(const QString& aCaption, const QString& aValue)
{
    return kGrey + localizeText(aCaption) + QStringLiteral(":</c> ") + aValue;
}

} // namespace

QString birthdayKey(const QDate& aDate)
{
    return aDate.toString(QStringLiteral("MM-dd"));
}

QDate localDate(qint64 aSeconds)
{
    return QDateTime::fromSecsSinceEpoch(aSeconds, Qt::UTC).date();
}

int turningAge(const QDate& aBirth, const QDate& aToday)
{
    return aToday.year() - aBirth.year();
}

QString birthdayLine(const TRecordSet& aRecords, int aRow, const std::array<int, 3>& aNameOrder,
                     const QDate& aToday)
{
    const QDate birth = isoDate(aRecords.text(aRow, u"bd"));
    return personName(aRecords, aRow, aNameOrder) + QStringLiteral(" ") + kGrey + QStringLiteral("(")
           + aRecords.text(aRow, u"sn") + QStringLiteral(")</c> — <b>")
           + QString::number(birth.isValid() ? turningAge(birth, aToday) : 0) + QStringLiteral("</b>");
}

TBirthdayCheck birthdayCheck(TmDatamodule& aModule, const TBirthdayCheckInput& aInput)
{
    TBirthdayCheck check;
    TDbConnection& db = aModule.connection();
    if (aInput.Operator) {
        const TDbResult<TRecordSet> counts =
            db.query(QStringLiteral("SELECT COUNT(*) AS n, COALESCE(SUM(ty = 2), 0) AS own FROM u"));
        if (!counts) {
            check.Outcome = TBirthdayOutcome::Failed;
            check.Status = counts.Status;
            return check;
        }
        if (counts.Value.value(0, u"n").toInteger() > 0 && counts.Value.value(0, u"own").toInteger() == 0) {
            check.Outcome = aInput.Idle ? TBirthdayOutcome::Quiet : TBirthdayOutcome::AccountMissing;
            return check;
        }
    }
    if (aInput.Idle || aInput.Locked)
        return check;
    const QDate today = localDate(aInput.Now);
    const TDbResult<qint64> shown = aModule.getNumber(QStringLiteral("a6"));
    if (shown && localDate(shown.Value) == today)
        return check;
    if (const TDbStatus noted = noteBirthdayNotice(aModule, aInput.Now); !noted) {
        check.Outcome = TBirthdayOutcome::Failed;
        check.Status = noted;
        return check;
    }
    // Oldest first, then by the name in the catalogue's order: the column
    // names are fixed, only the month and day are bound.
    QString sql = QString::fromLatin1(sql::kBirthdays);
    for (const QString& column : nameColumns(aInput.NameOrder))
        sql += QStringLiteral(", ") + column;
    const TDbResult<TRecordSet> found = db.query(sql, {{QStringLiteral("bd"), TDbValue(birthdayKey(today))}});
    if (!found) {
        check.Outcome = TBirthdayOutcome::Failed;
        check.Status = found.Status;
        return check;
    }
    const TRecordSet& people = found.Value;
    check.People = people.rowCount();
    if (people.isEmpty())
        return check;
    QStringList lines;
    int row = 0;
    for (; row < people.rowCount() && qint64(lines.size()) * 20 < aInput.FrameHeight - 288; ++row)
        lines.append(birthdayLine(people, row, aInput.NameOrder, today));
    if (row < people.rowCount())
        lines.append(QStringLiteral("..."));
    check.Outcome = TBirthdayOutcome::Notice;
    check.Text = lines.join(kCrLf).trimmed() + QStringLiteral("\r\n\r\n") + footer(aInput.VendorHost);
    return check;
}

TDbResult<QString> informationText(TmDatamodule& aModule, const TInformationInput& aInput)
{
    TDbConnection& db = aModule.connection();
    const TDbResult<TRecordSet> own = db.query(QString::fromLatin1(sql::kSelectOperator));
    if (!own)
        return own.Status;
    QStringList lines;
    if (!own.Value.isEmpty())
        lines.append(greyLine(cardtexts::kOrganizationOperator,
                              personName(own.Value, 0, aInput.NameOrder) + QStringLiteral(" *")));
    else
        lines.append(greyLine(cardtexts::kOrganizationOperator,
                              kRed + localizeText(cardtexts::kNotFound) + QStringLiteral("</c>")));
    lines.append(greyLine(cardtexts::kDataSource, aInput.Website));
    const TDbResult<QString> local = aModule.getField(QStringLiteral("a3"));
    const TDbResult<QString> published = aModule.getField(QStringLiteral("a4"));
    const TDbResult<QString> changed = aModule.getField(QStringLiteral("a9"));
    const TDbResult<QString> records = aModule.getField(QStringLiteral("a5"));
    if (!local || !published || !changed || !records)
        return !local       ? local.Status
               : !published ? published.Status
               : !changed   ? changed.Status
                            : records.Status;
    if (aInput.Operator) {
        const bool differ = local.Value != published.Value;
        const auto shown = [differ](const QString& aValue) {
            return differ ? kRed + aValue + QStringLiteral("</c>") : aValue;
        };
        lines.append(greyLine(cardtexts::kLocalVersion, shown(local.Value)));
        lines.append(greyLine(cardtexts::kPublishedVersion, shown(published.Value)));
    } else {
        lines.append(greyLine(cardtexts::kCurrentVersion, local.Value));
    }
    lines.append(greyLine(cardtexts::kDateModified, aInput.Locale.unixTimeText(changed.Value.toLongLong())));
    lines.append(greyLine(cardtexts::kNumberOfRecords, records.Value));
    lines.append(QString());
    lines.append(footer(aInput.VendorHost));
    return lines.join(kCrLf);
}

} // namespace qv
