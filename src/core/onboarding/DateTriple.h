#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace qv {

// A date typed in three small fields, day, month and year, shown in the
// order of the user's short date format.
enum class TDatePart { Day = 0, Month = 1, Year = 2 };
// The hire date and the birth date differ in their year limits and in how a
// short year is completed.
enum class TDateKind { Hire, Birth };

struct TDateTriple {
    std::array<QString, 3> Parts; // by TDatePart

    QString& operator[](TDatePart aPart) { return Parts[size_t(aPart)]; }
    const QString& operator[](TDatePart aPart) const { return Parts[size_t(aPart)]; }
    bool operator==(const TDateTriple&) const = default;

    bool full() const;  // two, two and four digits
    bool empty() const; // all three fields empty
    // "yyyy-mm-dd", as stored in the directory.
    QString text() const;
    QDate date() const;
};

// The width in digits of a field.
int datePartLength(TDatePart aPart);
bool datePartFull(const TDateTriple& aTriple, TDatePart aPart);

// The display order of a date-order code ("dmy", "mdy", "ymd", "ydm", with or
// without the leading digit of the locale's code); day, month, year for any
// text that does not name all three.
QList<TDatePart> dateDisplayOrder(const QString& aOrder);
// The next and previous field in display order, or -1 at either end.
int nextDatePart(const QList<TDatePart>& aOrder, TDatePart aPart);
int previousDatePart(const QList<TDatePart>& aOrder, TDatePart aPart);

// The corrections after aChanged was edited, applied until nothing changes
// any more (a correction is itself a change): "00" gives "01", a single day
// digit above 3 or month digit above 1 gets a leading zero, a month above 12
// is 12, the day is clamped to the month's length (29 in February of a known
// leap year, else 28), a hire year after this year is this year, a birth
// year after this year minus 14 is that year, and a full year before this
// year minus 94 is that year.
TDateTriple correctDateTriple(TDateTriple aTriple, TDatePart aChanged, TDateKind aKind, int aCurrentYear);

// Clamps the day to the length of the month (the year, when known, decides
// February).
TDateTriple clampDay(TDateTriple aTriple);

// Whether a typed digit is taken by the year field, which only ever begins
// "19" or "20". aSelected: the number of characters selected.
bool yearDigitAllowed(const QString& aYear, int aSelected, QChar aDigit);

// Leaving the triple: a one-digit day or month gets its leading zero; a year
// of one to three digits becomes 2000 (hire) or 1900 (birth, which the year
// rule then raises); a complete hire date after aToday becomes aToday.
TDateTriple completeDateTriple(TDateTriple aTriple, TDateKind aKind, const QDate& aToday);

// Clipboard text pasted into a field of the triple. Split at ".", "/" and
// "-": three parts of digits fill the fields in display order; three parts of
// which one holds anything else change nothing; otherwise the clipboard's
// digits are appended to the pasted field (or replace it when it is full).
// The change rules then correct each field that was filled, in display order.
struct TDatePaste {
    TDateTriple Triple;
    bool Distributed = false; // the three parts went to the three fields
};
TDatePaste pasteIntoDateTriple(const TDateTriple& aTriple, TDatePart aField, const QList<TDatePart>& aOrder,
                               const QString& aClipboard, TDateKind aKind, int aCurrentYear);

// The check of the two dates when the operator's record is confirmed: the
// hire date must be later than the birth date and more than 13 whole years
// of 365.25 days after it.
enum class TDatesCheck { Ok, HireNotLater, TooClose };
TDatesCheck checkHireAndBirth(const TDateTriple& aHire, const TDateTriple& aBirth);

} // namespace qv
