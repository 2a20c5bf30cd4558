/*
 * Builds the heading line of diagnostic texts from the program version, the local date and time
 * and the UTC offset, all taken from one moment.
 */
#include "text/DiagnosticHeader.h"

#include "platform/VersionInfo.h"
#include "text/LocaleState.h"

namespace qv {

QString utcOffsetText(const QDateTime& aLocalTime)
{
    // The sign is set apart from the amount so that hours and minutes stay positive: -12600
    // seconds become 210 minutes and "UTC-03:30".
    const int offset = aLocalTime.offsetFromUtc();
    const int minutes = qAbs(offset) / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString localDateTimeText(const QDateTime& aLocalTime, const QLocale& aLocale)
{
    const TLocaleState state = getLocaleState(aLocale);
    // Only the year is widened; the rest of the user's short date format is kept.
    return aLocale.toString(aLocalTime.date(), withFourDigitYear(state.ShortDate)) + QLatin1Char(' ')
           + aLocale.toString(aLocalTime.time(), state.LongTime);
}

QString diagnosticHeader(const QDateTime& aNow, const QLocale& aLocale)
{
    return QStringLiteral("@quorvista | ") + getVersion() + QStringLiteral(" | ")
           + localDateTimeText(aNow, aLocale) + QLatin1Char(' ') + utcOffsetText(aNow)
           + QStringLiteral("\r\n\r\n");
}

} // namespace qv
