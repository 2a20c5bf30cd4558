/*
 * Derives language, country and date and time formats from a Qt locale, and reworks date formats
 * for display and for telling their field order. The format scanners copy quoted literals
 * untouched, so letters inside quotes are not taken for fields.
 */
#include "text/LocaleState.h"

#include "text/LocalizedText.h"

namespace qv {

namespace {

QString upTo256(const QString& aValue) { return aValue.left(256); }

// The user's time format as the program shows it: Qt's long format carries a
// time-zone name ("t") that the regional time format does not have.
QString timeFormatOf(const QLocale& aLocale)
{
    const QString format = aLocale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (QChar c : format) {
        // A doubled quote flips the flag twice and so leaves it as it was.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result.append(c);
    }
    // Removes the blank left beside the dropped zone: "h:mm:ss AP t" becomes "h:mm:ss AP".
    return result.trimmed();
}
} // namespace

TLocaleState getLocaleState(const QLocale& aLocale)
{
    TLocaleState state;
    const QString name = aLocale.name(); // "ll_CC"
    const qsizetype separator = name.indexOf(QLatin1Char('_'));
    if (separator > 0) {
        state.LanguageCode = upTo256(name.left(separator));
        state.CountryCode = upTo256(name.mid(separator + 1));
    } else {
        state.LanguageCode = upTo256(name);
    }
    // Qt names its neutral locale "C", which is no language code, so both codes end up empty.
    if (state.LanguageCode == QLatin1String("C"))
        state.LanguageCode.clear();
    state.ShortDate = upTo256(aLocale.dateFormat(QLocale::ShortFormat));
    state.LongTime = upTo256(timeFormatOf(aLocale));
    return state;
}

QString withFourDigitYear(const QString& aDateFormat)
{
    QString result;
    result.reserve(aDateFormat.size() + 2);
    bool quoted = false;
    for (qsizetype i = 0; i < aDateFormat.size(); ++i) {
        const QChar c = aDateFormat.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('y')) {
            result.append(c);
            continue;
        }
        // Skips the rest of the run, so that "yy" and "yyyy" each yield a single "yyyy": "M/d/yy"
        // becomes "M/d/yyyy".
        while (i + 1 < aDateFormat.size() && aDateFormat.at(i + 1) == QLatin1Char('y'))
            ++i;
        result.append(QLatin1String("yyyy"));
    }
    return result;
}

QString dateOrderOf(const QString& aShortDateFormat)
{
    // Lower-casing lets Qt's month letter M be found as m. The leading digit is 2 for a padded day
    // and 1 otherwise.
    const QString format = aShortDateFormat.toLower();
    QString result = format.contains(QLatin1String("dd")) ? QStringLiteral("2") : QStringLiteral("1");
    // 1-based positions of the first d, m and y; 0 when absent.
    const qsizetype d = format.indexOf(QLatin1Char('d')) + 1;
    const qsizetype m = format.indexOf(QLatin1Char('m')) + 1;
    const qsizetype y = format.indexOf(QLatin1Char('y')) + 1;
    // The position of the year settles the order: "M/d/yy" has d=3, m=1, y=5 and gives "1mdy",
    // while "yyyy-MM-dd" has d=9, m=6, y=1 and gives "2ymd".
    if (d < m)
        result += y < d ? QStringLiteral("ydm") : QStringLiteral("dmy");
    else
        result += y < m ? QStringLiteral("ymd") : QStringLiteral("mdy");
    return result;
}

QString getDateOrder()
{
    // The year need not be widened first, as its length does not affect the order.
    return dateOrderOf(userLocale().dateFormat(QLocale::ShortFormat));
}

} // namespace qv
