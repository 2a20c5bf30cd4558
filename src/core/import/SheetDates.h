#pragma once

#include <QDate>
#include <QString>

namespace qv {

// The date of a spreadsheet serial number (day 0 is 30 December 1899; a
// fraction is the time of day and is dropped); invalid outside years 1 to 9999.
QDate serialToDate(double aSerial);

// A date written as text in the order of a date-order code ("2dmy", "1mdy",
// "2ymd", …): three numbers parted by ".", "/" or "-", optionally followed by
// a time. A written ISO date (yyyy-mm-dd) is read in every order. A two-digit
// year is the latest such year not after aToday's. Invalid when it reads as
// no real calendar date.
QDate readLocaleDate(const QString& aText, const QString& aDateOrder, const QDate& aToday);

// A valid date as its calendar parts: they compare as the dates do, and
// reading them once saves a day-number conversion per question.
struct TDateParts {
    int Year = 0;
    int Month = 0;
    int Day = 0;

    static TDateParts of(const QDate& aDate);
    auto operator<=>(const TDateParts&) const = default;
};

// Complete years between two dates, partial years dropped (the order of the
// dates does not matter).
int wholeYearsBetween(const QDate& aFirst, const QDate& aSecond);
int wholeYearsBetween(const TDateParts& aFirst, const TDateParts& aSecond);

} // namespace qv
