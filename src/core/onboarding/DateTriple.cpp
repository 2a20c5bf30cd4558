/*
 * Keeps a date that is typed as three separate strings plausible while it is still incomplete. An
 * edit goes through correctDateTriple, which hands one changed field at a time to correctPart and
 * queues each field that came out different, until the queue is empty. Pasting and leaving the
 * fields change the strings first and then run that same loop. The current year or day is passed
 * in by the caller, and the functions return a changed copy instead of editing the caller's
 * triple.
 */
#include "onboarding/DateTriple.h"

#include <QRegularExpression>

#include <cstdlib>

namespace qv {

namespace {

constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;
// A year of 365.25 days, for the whole years between the two dates.
constexpr qint64 kMsPerYear = 31557600000LL;
// Both ages count from the current year alone. In 2024 the latest birth year is 2024 - 14 = 2010,
// and the earliest year, for birth and hire alike, is 2024 - 94 = 1930.
constexpr int kYoungestAge = 14;
constexpr int kOldestAge = 94;

// Compares with "0" to "9" because QChar::isDigit would also accept the digits of other scripts.
// Empty text gives false, so a paste such as "1..2024", whose middle part is empty, is refused.
bool onlyDigits(const QString& aText)
{
    if (aText.isEmpty())
        return false;
    for (const QChar each : aText)
        if (each < QLatin1Char('0') || each > QLatin1Char('9'))
            return false;
    return true;
}

QString twoDigits(int aValue)
{
    return QStringLiteral("%1").arg(aValue, 2, 10, QLatin1Char('0'));
}

// The rule of one field after its change; the others may change too.
TDateTriple correctPart(TDateTriple aTriple, TDatePart aPart, TDateKind aKind, int aCurrentYear)
{
    QString& day = aTriple[TDatePart::Day];
    QString& month = aTriple[TDatePart::Month];
    QString& year = aTriple[TDatePart::Year];
    // A pass makes one correction at most and leaves the rest to the next round. Day "31" with
    // month "4" first gets month "04"; only the second round, which finds two digits, reaches
    // clampDay and lowers the day to "30".
    switch (aPart) {
    case TDatePart::Day:
        // A lone "0" is left, since "05" may follow. A first digit from 4 to 9 cannot begin a
        // two-digit day and is padded at once, while 1 to 3 wait for a second digit.
        if (day == QLatin1String("00"))
            day = QStringLiteral("01");
        else if (day.size() == 1 && day.at(0) > QLatin1Char('3'))
            day.prepend(QLatin1Char('0'));
        else if (!month.isEmpty())
            return clampDay(aTriple);
        else if (day.toInt() >= 32)
            day = QStringLiteral("31");
        break;
    case TDatePart::Month:
        if (month == QLatin1String("00"))
            month = QStringLiteral("01");
        else if (month.size() == 1 && month.at(0) > QLatin1Char('1'))
            month.prepend(QLatin1Char('0'));
        else if (month.toInt() > 12)
            month = QStringLiteral("12");
        else if (!day.isEmpty())
            return clampDay(aTriple);
        break;
    case TDatePart::Year: {
        if (year.isEmpty())
            break;
        const int value = year.toInt();
        const int latest = aKind == TDateKind::Hire ? aCurrentYear : aCurrentYear - kYoungestAge;
        // The upper limit is tested at any length, the lower one only at four digits: a half-typed
        // "19" counts as the number 19 and would otherwise be replaced by the earliest year.
        if (value > latest)
            year = QString::number(latest);
        else if (year.size() == 4 && value < aCurrentYear - kOldestAge)
            year = QString::number(aCurrentYear - kOldestAge);
        else if (datePartFull(aTriple, TDatePart::Day) && datePartFull(aTriple, TDatePart::Month))
            return clampDay(aTriple);
        break;
    }
    }
    return aTriple;
}

} // namespace

// Only lengths are compared, so a full triple may still name no real day; whoever needs a date
// must also test date().isValid().
bool TDateTriple::full() const
{
    return datePartFull(*this, TDatePart::Day) && datePartFull(*this, TDatePart::Month)
           && datePartFull(*this, TDatePart::Year);
}

bool TDateTriple::empty() const
{
    return Parts[0].isEmpty() && Parts[1].isEmpty() && Parts[2].isEmpty();
}

QString TDateTriple::text() const
{
    return (*this)[TDatePart::Year] + QLatin1Char('-') + (*this)[TDatePart::Month] + QLatin1Char('-')
           + (*this)[TDatePart::Day];
}

QDate TDateTriple::date() const
{
    // With a field empty or too short the text does not fit the format, and the result is an
    // invalid QDate.
    return QDate::fromString(text(), QStringLiteral("yyyy-MM-dd"));
}

int datePartLength(TDatePart aPart)
{
    return aPart == TDatePart::Year ? 4 : 2;
}

bool datePartFull(const TDateTriple& aTriple, TDatePart aPart)
{
    return aTriple[aPart].size() == datePartLength(aPart);
}

QList<TDatePart> dateDisplayOrder(const QString& aOrder)
{
    QList<TDatePart> order;
    for (const QChar each : aOrder) {
        const TDatePart part = each == QLatin1Char('d')   ? TDatePart::Day
                               : each == QLatin1Char('m') ? TDatePart::Month
                               : each == QLatin1Char('y') ? TDatePart::Year
                                                          : TDatePart(-1);
        // Characters that name no field became -1 and are skipped, as is a repeated letter, so
        // "0dmy" and "dd/mm/yyyy" both give day, month, year. Only lower-case letters count.
        if (int(part) >= 0 && !order.contains(part))
            order.append(part);
    }
    if (order.size() != 3)
        return {TDatePart::Day, TDatePart::Month, TDatePart::Year};
    return order;
}

int nextDatePart(const QList<TDatePart>& aOrder, TDatePart aPart)
{
    const qsizetype index = aOrder.indexOf(aPart);
    // A field that is not in the list has index -1; without the first test, index + 1 would be 0
    // and the first field would come back. In the order month, day, year the field after Day is 2
    // (Year).
    return index >= 0 && index + 1 < aOrder.size() ? int(aOrder.at(index + 1)) : -1;
}

int previousDatePart(const QList<TDatePart>& aOrder, TDatePart aPart)
{
    const qsizetype index = aOrder.indexOf(aPart);
    return index > 0 ? int(aOrder.at(index - 1)) : -1;
}

TDateTriple clampDay(TDateTriple aTriple)
{
    QString& day = aTriple[TDatePart::Day];
    const int value = day.toInt();
    // Empty text converts to 0, so an empty day is never above a limit and an empty month falls to
    // the default. The day string is replaced only when it is too high, so a single "3" keeps its
    // one digit.
    switch (aTriple[TDatePart::Month].toInt()) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        if (value >= 32)
            day = QStringLiteral("31");
        break;
    case 4:
    case 6:
    case 9:
    case 11:
        if (value > 30)
            day = QStringLiteral("30");
        break;
    case 2:
        if (value > 28) {
            const QString& year = aTriple[TDatePart::Year];
            day = !year.isEmpty() && QDate::isLeapYear(year.toInt()) ? QStringLiteral("29")
                                                                     : QStringLiteral("28");
        }
        break;
    default: break;
    }
    return aTriple;
}

TDateTriple correctDateTriple(TDateTriple aTriple, TDatePart aChanged, TDateKind aKind, int aCurrentYear)
{
    // Every correction is a change of its own field and runs that field's
    // rule in turn; the rules only ever lower values, so this ends.
    QList<TDatePart> pending{aChanged};
    // A field just taken out may be queued again by its own correction, but one that is already
    // waiting is not added twice. The limit of 32 rounds ends the loop even if two rules should
    // come to undo each other.
    for (int round = 0; !pending.isEmpty() && round < 32; ++round) {
        const TDatePart part = pending.takeFirst();
        const TDateTriple corrected = correctPart(aTriple, part, aKind, aCurrentYear);
        // aTriple must keep the values from before the rule until this comparison is done, as the
        // difference decides what is queued.
        for (const TDatePart each : {TDatePart::Day, TDatePart::Month, TDatePart::Year})
            if (corrected[each] != aTriple[each] && !pending.contains(each))
                pending.append(each);
        aTriple = corrected;
    }
    return aTriple;
}

bool yearDigitAllowed(const QString& aYear, int aSelected, QChar aDigit)
{
    if (aYear.isEmpty())
        return aDigit == QLatin1Char('1') || aDigit == QLatin1Char('2');
    // With nothing selected the digit is added to the "1" and must make "19"; with the "1"
    // selected it replaces it, so the rule for an empty field applies again.
    if (aYear == QLatin1String("1"))
        return aSelected == 0 ? aDigit == QLatin1Char('9')
                              : aDigit == QLatin1Char('1') || aDigit == QLatin1Char('2');
    if (aYear == QLatin1String("2"))
        return aSelected == 0 ? aDigit == QLatin1Char('0')
                              : aDigit == QLatin1Char('1') || aDigit == QLatin1Char('2');
    return true;
}

TDateTriple completeDateTriple(TDateTriple aTriple, TDateKind aKind, const QDate& aToday)
{
    const int currentYear = aToday.year();
    for (const TDatePart part : {TDatePart::Day, TDatePart::Month}) {
        // The padding can call for a correction of its own: a lone "0" becomes "00" here and then
        // "01".
        if (aTriple[part].size() == 1) {
            aTriple[part].prepend(QLatin1Char('0'));
            aTriple = correctDateTriple(aTriple, part, aKind, currentYear);
        }
    }
    const qsizetype yearSize = aTriple[TDatePart::Year].size();
    if (yearSize >= 1 && yearSize <= 3) {
        // In 2024 a birth year left at "19" becomes "1900" and then "1930" through the lower
        // limit, while a hire year stays at "2000".
        aTriple[TDatePart::Year] = aKind == TDateKind::Hire ? QStringLiteral("2000") : QStringLiteral("1900");
        aTriple = correctDateTriple(aTriple, TDatePart::Year, aKind, currentYear);
    }
    // The year rule lets a later day of the current year pass: with today at 2024-05-10, a hire
    // date of 2024-12-01 is caught only here. All three fields are then replaced together.
    if (aKind == TDateKind::Hire && aTriple.full() && aTriple.date().isValid() && aTriple.date() > aToday) {
        aTriple[TDatePart::Day] = twoDigits(aToday.day());
        aTriple[TDatePart::Month] = twoDigits(aToday.month());
        aTriple[TDatePart::Year] = QString::number(aToday.year());
    }
    return aTriple;
}

TDatePaste pasteIntoDateTriple(const TDateTriple& aTriple, TDatePart aField, const QList<TDatePart>& aOrder,
                               const QString& aClipboard, TDateKind aKind, int aCurrentYear)
{
    static const QRegularExpression separators(QStringLiteral("[./-]"));
    const QString text = aClipboard.trimmed();
    const QStringList parts = text.split(separators);
    TDatePaste result{aTriple, false};
    if (parts.size() == 3) {
        // All parts are tested before the first field is written, so one bad part leaves the
        // triple as it was.
        for (const QString& each : parts)
            if (!onlyDigits(each))
                return result;
        // Parts go to the fields by position. "31.4.2023" pasted as a hire date into an empty
        // triple in the order day, month, year sets day "31", then month "04", which lowers the
        // day to "30", then the year.
        for (int index = 0; index < 3; ++index) {
            const TDatePart part = aOrder.value(index, TDatePart(index));
            result.Triple[part] = parts.at(index).left(datePartLength(part));
            result.Triple = correctDateTriple(result.Triple, part, aKind, aCurrentYear);
        }
        result.Distributed = true;
        return result;
    }
    QString digits;
    for (const QChar each : text)
        if (each >= QLatin1Char('0') && each <= QLatin1Char('9'))
            digits.append(each);
    QString& field = result.Triple[aField];
    // A day of "1" with "5" pasted gives "15", and a full "12" with "34" pasted gives "34". The
    // cut to the field's width comes after joining, so "1" with "234" gives "12".
    field = datePartFull(aTriple, aField) ? digits : field + digits;
    field = field.left(datePartLength(aField));
    result.Triple = correctDateTriple(result.Triple, aField, aKind, aCurrentYear);
    return result;
}

TDatesCheck checkHireAndBirth(const TDateTriple& aHire, const TDateTriple& aBirth)
{
    const QDate hire = aHire.date(), birth = aBirth.date();
    // An incomplete triple has an invalid date and ends here too, so the span below is always
    // positive.
    if (!hire.isValid() || !birth.isValid() || hire <= birth)
        return TDatesCheck::HireNotLater;
    const qint64 span = std::llabs(birth.daysTo(hire)) * kMsPerDay;
    // Integer division drops the started year, so the quotient must reach 14, which is 5113.5
    // days: 5113 days give 13 and TooClose, 5114 give 14 and Ok.
    return span / kMsPerYear > 13 ? TDatesCheck::Ok : TDatesCheck::TooClose;
}

} // namespace qv
