/*
 * Picks one language's part out of a text that carries four translations, and fills values into
 * such texts. The current language is one process-wide string behind a read-write lock, so threads
 * can read it together while a change waits for its turn. localizeText falls back to that string
 * when it is given no language, and displayText lets plain text through unchanged.
 */
#include "text/LocalizedText.h"

#include <QReadWriteLock>

namespace qv {

namespace {
QReadWriteLock gLanguageLock;
QString gLanguage = QStringLiteral("en");
} // namespace

bool isLanguageCode(const QString& aCode)
{
    return languageCodes().contains(aCode, Qt::CaseSensitive);
}

QString currentLanguage()
{
    QReadLocker lock(&gLanguageLock);
    return gLanguage;
}

void setCurrentLanguage(const QString& aCode)
{
    if (!isLanguageCode(aCode))
        return;
    QWriteLocker lock(&gLanguageLock);
    gLanguage = aCode;
}

QString localizeText(const QString& aText, const QString& aLanguage)
{
    const QString code = aLanguage.isEmpty() ? currentLanguage() : aLanguage;
    const QString opening = QLatin1Char('%') + code + QLatin1Char('[');
    const QString closing = QLatin1Char(']') + code + QLatin1Char('%');
    // 1-based positions as the rule is stated; 0 when absent.
    const qsizetype p = aText.indexOf(opening) + 1;
    const qsizetype q = aText.indexOf(closing) + 1;
    // Both positions are 1-based. For "%en[Hi]en%" p is 1 and q is 7, so the count is 7 - 1 - 4 =
    // 2 characters, taken from index 4.
    const qsizetype count = q - p - 4;
    if (count <= 0)
        return {};
    return aText.mid(p + 3, count);
}

bool isLocalized(const QString& aText)
{
    return aText.startsWith(QLatin1String("%en["));
}

QString fillPlaceholders(const QString& aText, const QStringList& aValues)
{
    QString result = aText;
    for (qsizetype i = 0; i < aValues.size(); ++i)
        result.replace(QLatin1Char('%') + QString::number(i + 1), aValues.at(i));
    return result;
}

// Works on a picked part only: in a whole localized string it would also replace the percent signs
// of the markers, and no part could be found afterwards.
QString fillBare(const QString& aPart, const QString& aValue)
{
    QString result = aPart;
    return result.replace(QLatin1Char('%'), aValue);
}

QString displayText(const QString& aText)
{
    return isLocalized(aText) ? localizeText(aText) : aText;
}

} // namespace qv
