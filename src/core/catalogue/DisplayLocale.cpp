/*
 * Turns stored dates and times into a locale's text and folds case. Both formats are fixed at
 * construction, where the short date passes through withFourDigitYear, so the text methods only
 * parse and format.
 */
#include "catalogue/DisplayLocale.h"

#include "text/LocaleState.h"

#include <QDateTime>
#include <QTimeZone>

namespace qv {

TDisplayLocale TDisplayLocale::system()
{
    return TDisplayLocale(userLocale());
}

TDisplayLocale::TDisplayLocale(const QLocale& aLocale)
    : TDisplayLocale(aLocale, getLocaleState(aLocale).ShortDate, getLocaleState(aLocale).LongTime)
{}

TDisplayLocale::TDisplayLocale(const QLocale& aLocale, QString aShortDate, QString aTime)
    : FLocale(aLocale), FShortDate(withFourDigitYear(aShortDate)), FTime(std::move(aTime))
{}

QDate isoDate(QStringView aIso)
{
    // Checking the length and both hyphens first keeps the fixed offsets below inside the text; an
    // empty text ends here.
    if (aIso.size() != 10 || aIso[4] != u'-' || aIso[7] != u'-')
        return {};
    bool yearOk = false, monthOk = false, dayOk = false;
    const int year = aIso.mid(0, 4).toInt(&yearOk);
    const int month = aIso.mid(5, 2).toInt(&monthOk);
    const int day = aIso.mid(8, 2).toInt(&dayOk);
    if (!yearOk || !monthOk || !dayOk)
        return {};
    // A day that does not exist, such as 2023-02-30, gives an invalid QDate, which isoDateText
    // turns into empty text.
    return QDate(year, month, day);
}

QString TDisplayLocale::isoDateText(QStringView aIso) const
{
    const QDate date = isoDate(aIso);
    return date.isValid() ? FLocale.toString(date, FShortDate) : QString();
}

QString TDisplayLocale::unixTimeText(qint64 aSeconds) const
{
    // Reading as UTC applies no zone shift: 86400 is midnight on 2 January 1970 and gives the date
    // alone, 90000 adds 01:00.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(aSeconds, QTimeZone::utc());
    const QString date = FLocale.toString(time.date(), FShortDate);
    if (time.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + FLocale.toString(time.time(), FTime);
}

QString TDisplayLocale::lower(const QString& aText) const
{
    QString folded = FLocale.toLower(aText);
    if (folded.size() == aText.size())
        return folded;
    folded = aText;
    for (QChar& c : folded)
        c = c.toLower();
    return folded;
}

bool TDisplayLocale::twoDigitDay() const
{
    // The date-order code starts with "2" exactly when the format has "dd".
    return dateOrderOf(FShortDate).startsWith(QLatin1Char('2'));
}

} // namespace qv
