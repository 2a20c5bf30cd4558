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
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <vector>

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

// One person's line: the name, the division in grey brackets and a number
// in bold (the age a person turns, or the years since the hire date).
QString personLine(const TRecordSet& aRecords, int aRow, const std::array<int, 3>& aNameOrder, int aNumber)
{
    return personName(aRecords, aRow, aNameOrder) + QStringLiteral(" ") + kGrey + QStringLiteral("(")
           + aRecords.text(aRow, u"sn") + QStringLiteral(")</c> — <b>") + QString::number(aNumber)
           + QStringLiteral("</b>");
}

// A birthday or a work anniversary on one of the days ahead.
struct TDayEvent {
    int DaysAhead = 0;
    QDate Date;     // the day it falls on
    int Number = 0; // the age turned, or the years of work
    QString Since;  // the birth or hire date (ISO): earlier first
    QString Name;
    int Row = 0;
};

void sortEvents(std::vector<TDayEvent>& aEvents)
{
    std::sort(aEvents.begin(), aEvents.end(), [](const TDayEvent& aLeft, const TDayEvent& aRight) {
        if (aLeft.DaysAhead != aRight.DaysAhead)
            return aLeft.DaysAhead < aRight.DaysAhead;
        if (aLeft.Since != aRight.Since)
            return aLeft.Since < aRight.Since;
        return aLeft.Name.compare(aRight.Name, Qt::CaseInsensitive) < 0;
    });
}

// The days after today that the notice looks ahead to: as many as the
// statement that finds them names (":d1" … ":d7").
constexpr int kDaysAhead = 7;

// Today's work anniversaries and the birthdays and anniversaries of the
// next days, as far as the lines fit. A date that does not occur in the
// window (29 February of a common year) lists nobody, as on its own day.
void appendDaysAhead(const TRecordSet& people, const TBirthdayCheckInput& aInput, const QDate& aToday,
                     QStringList& aLines)
{
    std::vector<TDayEvent> anniversariesToday, birthdays, anniversaries;
    for (int row = 0; row < people.rowCount(); ++row) {
        const QString name = personName(people, row, aInput.NameOrder);
        const QDate born = isoDate(people.text(row, u"bd"));
        const QDate hired = isoDate(people.text(row, u"hd"));
        for (int day = 0; day <= kDaysAhead; ++day) {
            const QDate date = aToday.addDays(day);
            if (day > 0 && born.isValid() && birthdayKey(born) == birthdayKey(date) && born < date)
                birthdays.push_back({day, date, turningAge(born, date), people.text(row, u"bd"), name, row});
            // A hire date of this very day is a first day, not an anniversary.
            if (hired.isValid() && birthdayKey(hired) == birthdayKey(date) && hired.year() < date.year())
                (day == 0 ? anniversariesToday : anniversaries)
                    .push_back({day, date, date.year() - hired.year(), people.text(row, u"hd"), name, row});
        }
    }
    sortEvents(anniversariesToday);
    sortEvents(birthdays);
    sortEvents(anniversaries);

    const QLocale locale(currentLanguage());
    // Two lines stay free for the lines that wrap in a narrow window.
    const auto fits = [&aInput, &aLines](int aMore) {
        return qint64(aLines.size() + aMore + 2) * 20 < aInput.FrameHeight - 288;
    };
    // Each section opens with an empty line and its grey heading, and only
    // when its first person fits too; where the lines run out, "..." says
    // that more would follow, and nothing does.
    const auto section = [&](const QString& aHeading, const std::vector<TDayEvent>& aEvents, bool aDated) {
        if (aEvents.empty())
            return true;
        if (!fits(2)) {
            aLines.append(QStringLiteral("..."));
            return false;
        }
        aLines.append(QString());
        aLines.append(kGrey + localizeText(aHeading) + QStringLiteral(":</c>"));
        for (const TDayEvent& event : aEvents) {
            if (!fits(0)) {
                aLines.append(QStringLiteral("..."));
                return false;
            }
            // A dated line leaves the division out: the date takes its room.
            aLines.append(aDated ? kGrey + locale.toString(event.Date, QStringLiteral("d MMMM"))
                                       + QStringLiteral("</c> ") + event.Name + QStringLiteral(" — <b>")
                                       + QString::number(event.Number) + QStringLiteral("</b>")
                                 : personLine(people, event.Row, aInput.NameOrder, event.Number));
        }
        return true;
    };
    if (section(cardtexts::kAnniversariesToday, anniversariesToday, false)
        && section(cardtexts::kComingBirthdays, birthdays, true))
        section(cardtexts::kComingAnniversaries, anniversaries, true);
}

// The three reads of the check, each filling its part of aRows (whose
// Today and NameOrder are set).
TDbStatus readCounts(TDbConnection& aDb, TBirthdayRows& aRows)
{
    const TDbResult<TRecordSet> counts =
        aDb.query(QStringLiteral("SELECT COUNT(*) AS n, COALESCE(SUM(ty = 2), 0) AS own FROM u"));
    if (!counts)
        return counts.Status;
    aRows.People = counts.Value.value(0, u"n").toInteger();
    aRows.Own = counts.Value.value(0, u"own").toInteger();
    return {};
}

TDbStatus readBorn(TDbConnection& aDb, TBirthdayRows& aRows)
{
    // Oldest first, then by the name in the catalogue's order: the column
    // names are fixed, only the month and day are bound.
    QString sql = QString::fromLatin1(sql::kBirthdays);
    for (const QString& column : nameColumns(aRows.NameOrder))
        sql += QStringLiteral(", ") + column;
    return aDb.queryInto(aRows.Born, sql, {{QStringLiteral("bd"), TDbValue(birthdayKey(aRows.Today))}});
}

TDbStatus readAhead(TDbConnection& aDb, TBirthdayRows& aRows)
{
    TDbParams params;
    for (int day = 0; day <= kDaysAhead; ++day)
        params.insert(QStringLiteral("d%1").arg(day), TDbValue(birthdayKey(aRows.Today.addDays(day))));
    return aDb.queryInto(aRows.Ahead, QString::fromLatin1(sql::kDaysAhead), params);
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
    return personLine(aRecords, aRow, aNameOrder, birth.isValid() ? turningAge(birth, aToday) : 0);
}

TDbResult<TBirthdayRows> readBirthdays(TDbConnection& aDb, const QDate& aToday,
                                       const std::array<int, 3>& aNameOrder)
{
    TBirthdayRows rows;
    rows.Today = aToday;
    rows.NameOrder = aNameOrder;
    const TDbResult<QString> stamp = aDb.dataStamp();
    if (!stamp)
        return stamp.Status;
    rows.Stamp = stamp.Value;
    for (TDbStatus (*read)(TDbConnection&, TBirthdayRows&) : {readCounts, readBorn, readAhead})
        if (const TDbStatus status = read(aDb, rows); !status)
            return status;
    return rows;
}

TBirthdayCheck birthdayCheck(TmDatamodule& aModule, const TBirthdayCheckInput& aInput,
                             const TBirthdayRows* aReadAhead)
{
    TBirthdayCheck check;
    TDbConnection& db = aModule.connection();
    const QDate today = localDate(aInput.Now);
    // What was read ahead counts while nothing changed since; otherwise each
    // part is read here when the check comes to it. Taken before the notice
    // time is written, which changes the stamp.
    bool readAlready = false;
    if (aReadAhead && aReadAhead->Today == today && aReadAhead->NameOrder == aInput.NameOrder) {
        const TDbResult<QString> stamp = db.dataStamp();
        readAlready = stamp && stamp.Value == aReadAhead->Stamp;
    }
    TBirthdayRows readNow;
    readNow.Today = today;
    readNow.NameOrder = aInput.NameOrder;
    const TBirthdayRows& rows = readAlready ? *aReadAhead : readNow;
    const auto failed = [&check](const TDbStatus& aStatus) {
        check.Outcome = TBirthdayOutcome::Failed;
        check.Status = aStatus;
        return check;
    };

    if (aInput.Operator) {
        if (!readAlready)
            if (const TDbStatus status = readCounts(db, readNow); !status)
                return failed(status);
        if (rows.People > 0 && rows.Own == 0) {
            check.Outcome = aInput.Idle ? TBirthdayOutcome::Quiet : TBirthdayOutcome::AccountMissing;
            return check;
        }
    }
    if (aInput.Idle || aInput.Locked)
        return check;
    const TDbResult<qint64> shown = aModule.getNumber(QStringLiteral("a6"));
    if (shown && localDate(shown.Value) == today)
        return check;
    if (const TDbStatus noted = noteBirthdayNotice(aModule, aInput.Now); !noted)
        return failed(noted);
    if (!readAlready)
        if (const TDbStatus status = readBorn(db, readNow); !status)
            return failed(status);
    const TRecordSet& people = rows.Born;
    check.People = people.rowCount();
    if (people.isEmpty())
        return check;
    QStringList lines;
    int row = 0;
    for (; row < people.rowCount() && qint64(lines.size()) * 20 < aInput.FrameHeight - 288; ++row)
        lines.append(birthdayLine(people, row, aInput.NameOrder, today));
    if (row < people.rowCount()) {
        lines.append(QStringLiteral("..."));
    } else {
        if (!readAlready)
            if (const TDbStatus status = readAhead(db, readNow); !status)
                return failed(status);
        appendDaysAhead(rows.Ahead, aInput, today, lines);
    }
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
