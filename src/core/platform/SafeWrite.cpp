/*
 * Replaces files through a temporary beside the target, which takes over the target's name only
 * once its content is on disk. A TSafeFile moves from open through write and prepare to commit,
 * and each step opens or prepares what is still outstanding. The first failure is kept in FError,
 * removes the temporary and makes the later steps fail. commitTogether runs these steps over
 * several files and undoes finished renames when one fails; the two free functions wrap a single
 * TSafeFile.
 */
#include "platform/SafeWrite.h"

#include "platform/FaultPoints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// POSIX: this build's platforms. A Windows build needs the same contract
// through CreateFileW(CREATE_NEW), FlushFileBuffers and MoveFileExW.

namespace qv {

namespace {

constexpr qint64 kCopyChunk = 1 << 20;

QByteArray nativePath(const QString& aPath)
{
    return QFile::encodeName(aPath);
}

QString systemMessage(int aErrno)
{
    return QString::fromLocal8Bit(std::strerror(aErrno));
}

// The name stays in the target's folder because a rename cannot cross file systems: "/d/a.txt"
// gives "/d/.a.txt.", then random hex digits, then ".tmp".
QString temporaryNameFor(const QString& aPath)
{
    const QFileInfo info(aPath);
    QString name = QStringLiteral(".") + info.fileName() + QStringLiteral(".");
    // Only unique, not secret: the file is made with O_EXCL, so a name taken
    // by anyone else fails instead of being shared.
    name += QString::number(QRandomGenerator::global()->generate64(), 16) + QStringLiteral(".tmp");
    return QDir(info.path()).filePath(name);
}

// Renames without following or replacing anything at aTarget that is not a
// regular file (a link or special file planted between check and rename is
// still replaced itself, never written through).
bool renameOver(const QString& aFrom, const QString& aTo)
{
    return ::rename(nativePath(aFrom).constData(), nativePath(aTo).constData()) == 0;
}

} // namespace

void syncFolderOf(const QString& aPath)
{
    // A rename is durable once the folder holding it is on disk.
    const int fd =
        ::open(nativePath(QFileInfo(aPath).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool renameDurably(const QString& aFrom, const QString& aTo)
{
    faultPoint("before a rename");
    if (!renameOver(aFrom, aTo))
        return false;
    syncFolderOf(aTo);
    faultPoint("after a rename");
    return true;
}

QString unsafeTargetReason(const QString& aPath)
{
    struct stat status {};
    // lstat, so that a link is seen as a link. Any failure here counts as absent; in open(), a
    // missing folder then shows when the temporary is created.
    if (::lstat(nativePath(aPath).constData(), &status) != 0)
        return {};
    if (S_ISREG(status.st_mode))
        return {};
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("%1 is a symbolic link").arg(aPath);
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is a folder").arg(aPath);
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("%1 is a FIFO").arg(aPath);
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("%1 is a device").arg(aPath);
    return QStringLiteral("%1 is not a regular file").arg(aPath);
}

TSafeFile::TSafeFile(QString aPath, TFileAccess aAccess) : FPath(std::move(aPath)), FAccess(aAccess) {}

TSafeFile::~TSafeFile()
{
    if (!FCommitted)
        discard();
}

// Records only the first reason, discards the temporary and returns false so that callers can
// return it directly. With aErrno 0, aWhat is the whole message.
bool TSafeFile::fail(const QString& aWhat, int aErrno)
{
    if (FError.isEmpty())
        FError = aErrno != 0 ? QStringLiteral("%1: %2").arg(aWhat, systemMessage(aErrno)) : aWhat;
    discard();
    return false;
}

bool TSafeFile::open()
{
    // Opening twice is harmless, and a failed file stays failed.
    if (FFd >= 0 || failed())
        return !failed();
    if (FPath.isEmpty())
        return fail(QStringLiteral("no file name"), 0);
    if (const QString reason = unsafeTargetReason(FPath); !reason.isEmpty())
        return fail(QStringLiteral("cannot write %1").arg(reason), 0);

    // A new shared file gets 0666 less the umask from open(); a replaced one
    // keeps its mode; a private one is 0600 whatever was there.
    mode_t mode = FAccess == TFileAccess::Private ? 0600 : 0666;
    bool setMode = FAccess == TFileAccess::Private;
    if (FAccess == TFileAccess::Shared) {
        struct stat status {};
        if (::lstat(nativePath(FPath).constData(), &status) == 0 && S_ISREG(status.st_mode)) {
            // Keeps the set-id and sticky bits along with the permissions, so a 0640 target stays
            // 0640.
            mode = status.st_mode & 07777;
            setMode = true;
        }
    }
    // Only a name already taken is worth another try, with a new random name each time; after
    // eight the open fails.
    for (int attempt = 0; attempt < 8 && FFd < 0; ++attempt) {
        FTemporary = temporaryNameFor(FPath);
        FFd = ::open(nativePath(FTemporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     mode);
        if (FFd < 0 && errno != EEXIST) {
            const int error = errno;
            FTemporary.clear();
            return fail(QStringLiteral("cannot create a file beside %1").arg(FPath), error);
        }
    }
    if (FFd < 0) {
        // The last name tried belongs to somebody else's file. It must be forgotten before fail(),
        // or discard() would unlink that file.
        FTemporary.clear();
        return fail(QStringLiteral("cannot create a file beside %1").arg(FPath), EEXIST);
    }
    // open() takes the umask off the mode, so a 0666 target under umask 022 would come back as
    // 0644 without this.
    if (setMode && ::fchmod(FFd, mode) != 0)
        return fail(QStringLiteral("cannot set the mode of %1").arg(FPath), errno);
    return true;
}

bool TSafeFile::write(const char* aData, qint64 aSize)
{
    if (failed() || FPrepared)
        return false;
    if (FFd < 0 && !open())
        return false;
    // The system may take less than it is given: if 4096 of 10000 bytes go out, the next round
    // sends the other 5904.
    while (aSize > 0) {
        const ssize_t written = ::write(FFd, aData, size_t(aSize));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(QStringLiteral("cannot write %1").arg(FPath), errno);
        }
        // No progress is reported as a full disk, so the loop cannot spin.
        if (written == 0)
            return fail(QStringLiteral("cannot write %1").arg(FPath), ENOSPC);
        aData += written;
        aSize -= written;
    }
    return true;
}

bool TSafeFile::prepare()
{
    if (failed())
        return false;
    if (FPrepared)
        return true;
    // A file nobody wrote to is created here, so committing it gives an empty target.
    if (FFd < 0 && !open())
        return false;
    // EINVAL and EROFS say that the file system cannot sync this descriptor, not that data was
    // lost.
    if (::fsync(FFd) != 0 && errno != EINVAL && errno != EROFS)
        return fail(QStringLiteral("cannot write %1").arg(FPath), errno);
    const int fd = FFd;
    // Forgotten before the close: even a failed close gives up the descriptor on Linux, and
    // discard() must not close a number that may be in use again.
    FFd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        return fail(QStringLiteral("cannot write %1").arg(FPath), errno);
    FPrepared = true;
    return true;
}

bool TSafeFile::commit()
{
    if (FCommitted)
        return true;
    if (!prepare())
        return false;
    // Checked again just before the rename: what appeared meanwhile is a
    // link or special file put there on purpose.
    if (const QString reason = unsafeTargetReason(FPath); !reason.isEmpty())
        return fail(QStringLiteral("cannot write %1").arg(reason), 0);
    faultPoint("before a file replaces its target");
    if (!renameOver(FTemporary, FPath))
        return fail(QStringLiteral("cannot replace %1").arg(FPath), errno);
    // The temporary's name is gone after the rename, so a later discard() has nothing to unlink.
    FTemporary.clear();
    FCommitted = true;
    syncFolderOf(FPath);
    faultPoint("after a file replaced its target");
    return true;
}

void TSafeFile::discard()
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    if (!FTemporary.isEmpty()) {
        ::unlink(nativePath(FTemporary).constData());
        FTemporary.clear();
    }
    FPrepared = false;
}

// Every file is prepared first, so a full disk or a write error shows before any target has
// changed. What remains are links and renames.
TWriteResult TSafeFile::commitTogether(const std::vector<TSafeFile*>& aFiles)
{
    for (TSafeFile* file : aFiles)
        if (!file->prepare())
            return file->result();
    for (TSafeFile* file : aFiles)
        if (const QString reason = unsafeTargetReason(file->FPath); !reason.isEmpty()) {
            file->fail(QStringLiteral("cannot write %1").arg(reason), 0);
            return file->result();
        }

    // The previous targets, kept aside under a second name until the end.
    std::vector<QString> kept(aFiles.size());
    const auto dropKept = [&kept] {
        for (const QString& path : kept)
            if (!path.isEmpty())
                ::unlink(nativePath(path).constData());
    };
    for (size_t i = 0; i < aFiles.size(); ++i) {
        const QString& target = aFiles[i]->FPath;
        // An empty entry in kept means there was no target before, and undoing then means removing
        // the new file.
        if (!QFileInfo::exists(target))
            continue;
        kept[i] = temporaryNameFor(target);
        // A hard link leaves the target in place, so its name is never missing while the old
        // content gains a second one.
        if (::link(nativePath(target).constData(), nativePath(kept[i]).constData()) != 0) {
            const int error = errno;
            // This link was not made, so dropKept must skip it and remove only the earlier ones.
            kept[i].clear();
            dropKept();
            aFiles[i]->fail(QStringLiteral("cannot keep the previous %1").arg(target), error);
            return aFiles[i]->result();
        }
    }
    for (size_t i = 0; i < aFiles.size(); ++i) {
        if (aFiles[i]->commit())
            continue;
        // If the third of three files fails, the first two are undone: one that replaced a file
        // gets the old one back, one that was new is removed. The third still has its old target
        // and loses only its spare link.
        for (size_t done = 0; done < i; ++done) {
            const QString& target = aFiles[done]->FPath;
            if (!kept[done].isEmpty()) {
                renameOver(kept[done], target);
                // Cleared so that dropKept leaves this name alone.
                kept[done].clear();
            } else {
                ::unlink(nativePath(target).constData());
            }
        }
        dropKept();
        return aFiles[i]->result();
    }
    dropKept();
    return {true, {}};
}

TWriteResult writeFileSafely(const QString& aPath, const QByteArray& aData, TFileAccess aAccess)
{
    TSafeFile file(aPath, aAccess);
    // Return values can be dropped here because a failure stays in the file and result() reports
    // it.
    if (file.open() && file.write(aData))
        file.commit();
    return file.result();
}

TWriteResult copyFileSafely(const QString& aSource, const QString& aTarget, TFileAccess aAccess)
{
    // O_NONBLOCK keeps a FIFO from stalling the open; the type is then checked on the descriptor,
    // not on the name.
    const int source =
        ::open(nativePath(aSource).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (source < 0)
        return {false, QStringLiteral("cannot read %1: %2").arg(aSource, systemMessage(errno))};
    struct stat status {};
    if (::fstat(source, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(source);
        return {false, QStringLiteral("cannot read %1: not a regular file").arg(aSource)};
    }
    TSafeFile file(aTarget, aAccess);
    QByteArray buffer(kCopyChunk, Qt::Uninitialized);
    bool ok = file.open();
    while (ok) {
        const ssize_t got = ::read(source, buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(source);
            // Leaving here destroys the uncommitted TSafeFile, which removes the half-written
            // temporary and leaves the target as it was.
            return {false, QStringLiteral("cannot read %1: %2").arg(aSource, systemMessage(error))};
        }
        if (got == 0)
            break;
        ok = file.write(buffer.constData(), got);
    }
    ::close(source);
    // An empty source ends the loop at its first read with ok still true, so the copy is an empty
    // file.
    if (ok)
        file.commit();
    return file.result();
}

} // namespace qv
