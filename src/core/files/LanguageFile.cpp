#include "files/LanguageFile.h"

#include "files/DataFolder.h"
#include "platform/SafeRead.h"
#include "platform/SafeWrite.h"
#include "text/LocaleState.h"
#include "text/LocalizedText.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace qv {

namespace {
// The language file holds a language code; a larger one is no choice.
constexpr qint64 kLanguageFileMaxBytes = 64;
} // namespace

QString loadLanguage(const QLocale& aLocale)
{
    QString candidate;
    const QString path = localFile(kLanguageFile);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        // A language code: anything larger, or not a regular file, is no choice.
        if (const std::optional<QByteArray> bytes = readRegularFile(path, kLanguageFileMaxBytes))
            candidate = QString::fromUtf8(*bytes).trimmed();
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
    return bool(writeFileSafely(path, aCode.toUtf8()));
}

} // namespace qv
