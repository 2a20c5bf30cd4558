#include "platform/FileLocks.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qv {

namespace {

// An flock held through any other open file description refuses ours.
bool hasFlock(int aFd)
{
    if (::flock(aFd, LOCK_EX | LOCK_NB) == 0) {
        ::flock(aFd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

// Open-file-description locks conflict with every record lock, even those of
// this process, so the query sees what any program holds.
bool hasRecordLock(int aFd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (::fcntl(aFd, F_OFD_GETLK, &lock) != 0)
        return false;
    return lock.l_type != F_UNLCK;
}

bool hasOfficeLockFile(const QString& aPath)
{
    const QFileInfo info(aPath);
    return QFileInfo::exists(info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#'));
}

} // namespace

bool isFileOpenElsewhere(const QString& aPath)
{
    const QByteArray path = QFile::encodeName(aPath);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    const bool locked = hasFlock(fd) || hasRecordLock(fd);
    ::close(fd);
    return locked || hasOfficeLockFile(aPath);
}

} // namespace qv
