#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace qv {

// How the catalogue writes dates and times and folds case: the user's
// regional format. Everything that is shown and everything that is searched
// goes through the same object, so a date is found in the form it is read.
class TDisplayLocale {
public:
    // The user's regional format.
    static TDisplayLocale system();
    explicit TDisplayLocale(const QLocale& aLocale);
    // A locale with explicit formats (QDate/QTime format strings); the year
    // is always written with four digits.
    TDisplayLocale(const QLocale& aLocale, QString aShortDate, QString aTime);

    const QLocale& locale() const { return FLocale; }
    const QString& shortDateFormat() const { return FShortDate; }

    // An ISO 8601 calendar date ("2024-02-29") in the short date form; empty
    // when the text is not a valid date.
    QString isoDateText(QStringView aIso) const;
    // A stored time (Unix seconds of the local wall-clock time, read as UTC)
    // as date and time; a time of exactly midnight is written as the date
    // alone, as the regional date-time text does.
    QString unixTimeText(qint64 aSeconds) const;

    // The locale's lower case of a text. Positions within the text stay
    // valid: where the locale's folding would change the length, each
    // character is folded on its own.
    QString lower(const QString& aText) const;

    // The day of the month is written with two digits ("dd" in the short
    // date format).
    bool twoDigitDay() const;

private:
    QLocale FLocale;
    QString FShortDate;
    QString FTime;
};

// The calendar date of an ISO 8601 text; invalid for anything else.
QDate isoDate(QStringView aIso);

} // namespace qv
