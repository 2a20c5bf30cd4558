#pragma once

#include <QLocale>
#include <QString>

#include "text/UserLocale.h"

namespace qv {

// The snapshot of the user's regional format kept by the program.
struct TLocaleState {
    QString CountryCode;  // ISO 3166 country name
    QString LanguageCode; // ISO 639 two-letter language name
    QString ShortDate;    // short date format
    QString LongTime;     // time format

    bool operator==(const TLocaleState&) const = default;
};

// Reads the four values from aLocale (the user's locale by default).
TLocaleState getLocaleState(const QLocale& aLocale = userLocale());

// A date format whose year is written with four digits: every run of "y"
// outside quotes becomes "yyyy"; the order, the separators and everything
// else stay as the locale writes them. A two-digit year makes a reader
// guess the century of a birth date.
QString withFourDigitYear(const QString& aDateFormat);

// The date-order code of a short date format: "2dmy", "1mdy", "2ymd", …
QString dateOrderOf(const QString& aShortDateFormat);
// The date-order code of the user's locale.
QString getDateOrder();

} // namespace qv
