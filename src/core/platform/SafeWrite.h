#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace qv {

// How a written file may be read by others.
enum class TFileAccess {
    Shared,  // 0666 less the umask, or the mode of the file it replaces
    Private, // 0600 whatever the umask or the file it replaces
};

// The outcome of a write: Ok, or the reason in Error (the path and the
// system's message, in English; the CLI prints it, the GUI logs it).
struct TWriteResult {
    bool Ok = false;
    QString Error;
    explicit operator bool() const { return Ok; }
};

// Writes one file all-or-nothing, never through a planted link.
//
// The data goes to a new temporary file beside the target (O_CREAT|O_EXCL|
// O_NOFOLLOW, so nothing that already exists there is opened); every write,
// the fsync and the close are checked; only then is the temporary renamed
// over the target. The target itself is refused when it is a symbolic link
// or exists as anything but a regular file (FIFO, device, folder, socket):
// it is neither opened nor replaced. On any failure the previous file stays
// as it was and the temporary is removed.
//
// Use prepare-then-commit (or commitTogether) for several files that must
// change together; writeFile for one.
class TSafeFile {
public:
    explicit TSafeFile(QString aPath, TFileAccess aAccess = TFileAccess::Shared);
    ~TSafeFile(); // discards an uncommitted temporary
    TSafeFile(const TSafeFile&) = delete;
    TSafeFile& operator=(const TSafeFile&) = delete;

    const QString& path() const { return FPath; }

    // Checks the target and creates the temporary.
    bool open();
    // Appends; false (and every later call false) when a write failed.
    bool write(const char* aData, qint64 aSize);
    bool write(const QByteArray& aData) { return write(aData.constData(), aData.size()); }
    // Flushes and closes the temporary: after true only the rename is left.
    bool prepare();
    // prepare() when not done yet, then the rename over the target.
    bool commit();
    // Removes the temporary; the target is untouched.
    void discard();

    bool failed() const { return !FError.isEmpty(); }
    TWriteResult result() const { return {!failed(), FError}; }
    const QString& error() const { return FError; }

    // Commits prepared files so that either all targets change or none: a
    // target that existed is kept aside (hard link) until every rename has
    // succeeded, and put back when a later one fails.
    static TWriteResult commitTogether(const std::vector<TSafeFile*>& aFiles);

private:
    bool fail(const QString& aWhat, int aErrno);

    QString FPath;
    QString FTemporary;
    TFileAccess FAccess;
    int FFd = -1;
    bool FPrepared = false;
    bool FCommitted = false;
    QString FError;
};

// One file all-or-nothing (see TSafeFile).
TWriteResult writeFileSafely(const QString& aPath, const QByteArray& aData,
                             TFileAccess aAccess = TFileAccess::Shared);
// A copy of a regular file, all-or-nothing (see TSafeFile); the source is
// read through O_NOFOLLOW and must be a regular file.
TWriteResult copyFileSafely(const QString& aSource, const QString& aTarget,
                            TFileAccess aAccess = TFileAccess::Shared);

// Flushes the folder that holds aPath, so a rename into it survives a
// power loss.
void syncFolderOf(const QString& aPath);
// Renames aFrom over aTo and flushes the folder; false when the rename fails.
bool renameDurably(const QString& aFrom, const QString& aTo);

// Why aPath cannot be written as a file (a symbolic link, a FIFO, a device,
// a folder, a socket), or empty when it is absent or a regular file.
QString unsafeTargetReason(const QString& aPath);

} // namespace qv
