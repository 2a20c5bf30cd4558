#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// A localized string holds the four translations of one text between the
// markers "%en[" … "]en%", "%kk[" … "]kk%", "%ru[" … "]ru%", "%uk[" … "]uk%".
inline const QStringList& languageCodes()
{
    static const QStringList codes{QStringLiteral("en"), QStringLiteral("kk"),
                                   QStringLiteral("ru"), QStringLiteral("uk")};
    return codes;
}
bool isLanguageCode(const QString& aCode);

// The language every text is shown in: one process-wide value.
QString currentLanguage();
void setCurrentLanguage(const QString& aCode); // ignores anything but the four codes

// The part of aText for aLanguage (the current language when empty): the text
// between the first opening and the first closing marker; empty when either
// marker is missing or the part is empty.
QString localizeText(const QString& aText, const QString& aLanguage = {});

// True for a text that is a localized string ("%en[" at the start).
bool isLocalized(const QString& aText);

// Replaces every "%1", "%2", … in the whole localized string, before a part is
// picked, so the result can still be shown in any language later.
QString fillPlaceholders(const QString& aText, const QStringList& aValues);

// Replaces every bare "%" of an already picked part.
QString fillBare(const QString& aPart, const QString& aValue);

// The text shown for a value that may be a localized string or plain text.
QString displayText(const QString& aText);

} // namespace qv
