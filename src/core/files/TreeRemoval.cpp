#include "files/TreeRemoval.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace qv {

namespace {

// Deeper trees are refused rather than run out of descriptors.
constexpr int kMaxDepth = 128;
// An entry swapped between a link and a folder under our hands is looked at
// again a few times; a writer that keeps swapping it wins only a refusal.
constexpr int kMaxTries = 8;

class TDescriptor {
public:
    explicit TDescriptor(int aFd) : FFd(aFd) {}
    ~TDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int get() const { return FFd; }

private:
    int FFd;
};

bool removeAt(int aParent, const char* aName, int aDepth);

// The names in the folder aFolder (not "." and ".."); false when it cannot be read.
bool namesIn(int aFolder, std::vector<std::string>& aNames)
{
    // fdopendir takes the descriptor it is given: hand it a copy.
    const int copy = ::fcntl(aFolder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return false;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return false;
    }
    ::rewinddir(dir);
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name(entry->d_name);
        if (name != "." && name != "..")
            aNames.push_back(name);
        errno = 0;
    }
    const bool whole = errno == 0;
    ::closedir(dir);
    return whole;
}

bool emptyFolder(int aFolder, int aDepth)
{
    // Names first, removal after: the listing is not changed while it is read.
    std::vector<std::string> names;
    if (!namesIn(aFolder, names))
        return false;
    bool all = true;
    for (const std::string& name : names)
        all = removeAt(aFolder, name.c_str(), aDepth + 1) && all;
    return all;
}

bool removeAt(int aParent, const char* aName, int aDepth)
{
    if (aDepth > kMaxDepth)
        return false;
    for (int attempt = 0; attempt < kMaxTries; ++attempt) {
        // A file or a link goes at once; unlinkat never follows a link.
        if (::unlinkat(aParent, aName, 0) == 0 || errno == ENOENT)
            return true;
        if (errno != EISDIR && errno != EPERM)
            return false;
        // A folder: opened without following a link, emptied through its
        // own descriptor, then removed.
        const TDescriptor folder(::openat(aParent, aName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.get() < 0) {
            if (errno == ENOENT)
                return true;
            if (errno == ELOOP || errno == ENOTDIR)
                continue; // it became a link or a file: unlink that instead
            return false;
        }
        emptyFolder(folder.get(), aDepth);
        if (::unlinkat(aParent, aName, AT_REMOVEDIR) == 0 || errno == ENOENT)
            return true;
        if (errno != ENOTEMPTY && errno != EEXIST)
            return false;
        // Something was added meanwhile: empty it again.
    }
    return false;
}

} // namespace

bool removeTreeNoFollow(const QString& aPath)
{
    const QFileInfo info(aPath);
    const QByteArray parent = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName());
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    const TDescriptor folder(::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return errno == ENOENT;
    return removeAt(folder.get(), name.constData(), 0);
}

} // namespace qv
