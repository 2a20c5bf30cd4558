/*
 * Turns spreadsheet serial numbers and typed text into calendar dates and counts whole years
 * between dates. Input that gives no usable date yields an invalid QDate, so callers test
 * isValid(). Today's date is passed in and serves only to place short years in a century.
 */
#include "import/SheetDates.h"

#include <QRegularExpression>

#include <cmath>

namespace qv {

QDate serialToDate(double aSerial)
{
    // Must come before the cast below: converting NaN or a huge double to an integer is undefined.
    // The bound is wider than the accepted years, whose last day is serial 2958465.
    if (!std::isfinite(aSerial) || std::fabs(aSerial) > 4.0e6)
        return {};
    // Rounding down keeps the time of day out of negative serials too: -0.25 gives day -1, 29
    // December 1899, where truncation would give day 0.
    const QDate date = QDate(1899, 12, 30).addDays(qint64(std::floor(aSerial)));
    // Years 1 to 9999 by day number: asking a date for its year costs a calendar conversion.
    static const qint64 first = QDate(1, 1, 1).toJulianDay();
    static const qint64 last = QDate(9999, 12, 31).toJulianDay();
    return date.isValid() && date.toJulianDay() >= first && date.toJulianDay() <= last ? date : QDate();
}

namespace {

// h[:mm[:ss[.fff]]] with an optional AM/PM marker.
bool isTimeOfDay(const QString& aText)
{
    static const QRegularExpression time(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,]\\d+)?)?\\s*([AaPp][Mm])?$"));
    const QRegularExpressionMatch match = time.match(aText);
    if (!match.hasMatch())
        return false;
    const int hour = match.captured(1).toInt();
    const bool twelveHour = match.hasCaptured(4);
    // With a marker the hour runs from 1 to 12, without one from 0 to 23: "0:30" passes, "0:30 PM"
    // does not.
    return (twelveHour ? hour >= 1 && hour <= 12 : hour <= 23) && match.captured(2).toInt() <= 59
           && (!match.hasCaptured(3) || match.captured(3).toInt() <= 59);
}

int fullYear(const QString& aDigits, const QDate& aToday)
{
    const int year = aDigits.toInt();
    if (aDigits.size() > 2)
        return year;
    // With today in 2025 the century is 2000: "25" gives 2025, while "26" would lie ahead and
    // gives 1926. A single digit works alike, "7" giving 2007.
    const int century = aToday.year() / 100 * 100;
    return century + year <= aToday.year() ? century + year : century - 100 + year;
}

} // namespace

QDate readLocaleDate(const QString& aText, const QString& aDateOrder, const QDate& aToday)
{
    // The back reference demands the same separator twice, so "1.2/2020" is refused.
    static const QRegularExpression date(QStringLiteral("^(\\d{1,4})([./-])(\\d{1,4})\\2(\\d{1,4})(?:[ T]+(.*))?$"));
    const QRegularExpressionMatch match = date.match(aText.trimmed());
    if (!match.hasMatch())
        return {};
    if (match.hasCaptured(5) && !isTimeOfDay(match.captured(5).trimmed()))
        return {};
    const QString parts[3] = {match.captured(1), match.captured(3), match.captured(4)};
    // Drops the leading digit of the code: "2dmy" becomes "dmy". A code with fewer than three
    // characters falls back to month, day, year below.
    QString order = aDateOrder.right(3);
    if (parts[0].size() == 4 && match.captured(2) == QLatin1String("-"))
        order = QStringLiteral("ymd"); // a written ISO date
    if (order.size() != 3)
        order = QStringLiteral("mdy");
    // Under "2dmy", "05/03/24" read in 2025 gives day 5, month 3, year 2024. A day or month of
    // more than two digits becomes 0, which makes the QDate below invalid.
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        switch (order.at(i).unicode()) {
        case 'd': day = parts[i].size() <= 2 ? parts[i].toInt() : 0; break;
        case 'm': month = parts[i].size() <= 2 ? parts[i].toInt() : 0; break;
        default:
            if (parts[i].size() == 3)
                return {};
            year = fullYear(parts[i], aToday);
            break;
        }
    }
    const QDate result(year, month, day);
    return result.isValid() && year >= 1 ? result : QDate();
}

TDateParts TDateParts::of(const QDate& aDate)
{
    TDateParts parts;
    // An invalid date gives zero for all three parts.
    aDate.getDate(&parts.Year, &parts.Month, &parts.Day);
    return parts;
}

int wholeYearsBetween(const QDate& aFirst, const QDate& aSecond)
{
    return wholeYearsBetween(TDateParts::of(aFirst), TDateParts::of(aSecond));
}

int wholeYearsBetween(const TDateParts& aFirst, const TDateParts& aSecond)
{
    // Puts the earlier date first, so the difference below is never negative.
    const TDateParts& from = aFirst <= aSecond ? aFirst : aSecond;
    const TDateParts& to = aFirst <= aSecond ? aSecond : aFirst;
    // From 15 June 2000 to 14 June 2024 the years differ by 24, and the day not yet reached takes
    // it down to 23.
    int years = to.Year - from.Year;
    // A year is complete on the same month and day (after 28 February for a
    // birthday on 29 February in a common year).
    if (to.Month < from.Month || (to.Month == from.Month && to.Day < from.Day))
        --years;
    return years;
}

} // namespace qv
