/*
 * Builds the full paths of the profile's local files from the data home. Asking for a path does
 * not make the folder: ensureDataFolder does that and also succeeds when it already exists.
 */
#include "files/DataFolder.h"

#include "platform/RuntimeFolder.h"

#include <QDir>

namespace qv {

QString dataFolder()
{
    return QDir::cleanPath(dataHome() + QStringLiteral("/Quorvista"));
}

QString localFile(const QString& aName)
{
    return dataFolder() + QLatin1Char('/') + aName;
}

QString localFile(const char* aName)
{
    return localFile(QString::fromLatin1(aName));
}

QString tempFile(const QString& aName)
{
    return QDir::tempPath() + QLatin1Char('/') + aName;
}

QString reportFile()
{
    return runtimeFile(QString::fromLatin1(kReportFile));
}

bool ensureDataFolder()
{
    return QDir().mkpath(dataFolder());
}

} // namespace qv
