#include "platform/SafeRead.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// POSIX, as files/SafeWrite.cpp.

namespace qv {

bool openRegularFile(QFile& aFile, const QString& aPath)
{
    // O_NONBLOCK: opening a FIFO without a writer returns at once.
    const int fd = ::open(QFile::encodeName(aPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    aFile.setFileName(aPath);
    if (!aFile.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<QByteArray> readRegularFile(const QString& aPath, qint64 aMaxBytes)
{
    QFile file;
    if (!openRegularFile(file, aPath) || file.size() > aMaxBytes)
        return std::nullopt;
    // The size can change under us: read one byte more than allowed to see it.
    QByteArray bytes = file.read(aMaxBytes + 1);
    if (bytes.size() > aMaxBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace qv
