/*
 * Finds or makes the account's private folder and builds file paths in it. The folder is checked
 * again at every call, and an empty text passes from runtimeFolder through runtimeFile to the
 * caller.
 */
#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

// A folder of this account's alone, never reached through a link.
bool isPrivateFolder(const QString& aPath)
{
    // lstat looks at the name itself, so a link fails the folder test.
    struct stat status {};
    return ::lstat(QFile::encodeName(aPath).constData(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == ::getuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool makePrivateFolder(const QString& aPath)
{
    // A folder left by an earlier run is fine, but it must pass the same check as a new one.
    if (::mkdir(QFile::encodeName(aPath).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isPrivateFolder(aPath);
}

} // namespace

QString runtimeFolder()
{
    const QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder =
        !base.isEmpty() && QDir::isAbsolutePath(base) && isPrivateFolder(base)
            ? QDir::cleanPath(base) + QStringLiteral("/quorvista")
            : QDir::tempPath() + QStringLiteral("/quorvista-") + QString::number(::getuid());
    return makePrivateFolder(folder) ? folder : QString();
}

QString runtimeFile(const QString& aName)
{
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + aName;
}

} // namespace qv
