#include "files/LanguageFile.h"

#include "files/DataFolder.h"
#include "text/LocaleState.h"
#include "text/LocalizedText.h"

#include <QFile>
#include <QSaveFile>

namespace qv {

QString loadLanguage(const QLocale& aLocale)
{
    QString candidate;
    QFile file(localFile(kLanguageFile));
    if (file.exists()) {
        if (file.open(QIODevice::ReadOnly))
            candidate = QString::fromUtf8(file.readAll()).trimmed();
    } else {
        candidate = getLocaleState(aLocale).LanguageCode;
    }
    return isLanguageCode(candidate) ? candidate : QStringLiteral("en");
}

bool saveLanguage(const QString& aCode)
{
    const QString path = localFile(kLanguageFile);
    if (aCode.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    if (!isLanguageCode(aCode) || !ensureDataFolder())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(aCode.toUtf8());
    return file.commit();
}

} // namespace qv
