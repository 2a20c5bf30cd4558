/*
 * Keeps a map from path to content hash, stored as a JSON object under one key, and checks files
 * on disk against it. Changes stay in memory until save is called, and load replaces whatever the
 * map held.
 */
#include "services/InstallManifest.h"

#include "platform/SafeRead.h"
#include "platform/SafeWrite.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

// A handful of paths and hashes; anything far larger is not ours.
constexpr qint64 kManifestMaxBytes = 64 << 10;
const QString kFilesKey = QStringLiteral("files");

} // namespace

TInstallManifest::TInstallManifest(QString aFile) : FFile(std::move(aFile)) {}

QString TInstallManifest::fileName()
{
    return QStringLiteral("quorvista.install");
}

bool TInstallManifest::load()
{
    FHashes.clear();
    const std::optional<QByteArray> text = readRegularFile(FFile, kManifestMaxBytes);
    if (!text)
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(*text);
    if (!document.isObject())
        return false;
    const QJsonObject files = document.object().value(kFilesKey).toObject();
    for (auto it = files.begin(); it != files.end(); ++it) {
        // A SHA-256 in hex has 64 characters. Dropping other lengths also keeps out an empty hash,
        // which would equal contentHash's result for a missing file and so match it.
        const QByteArray hash = it.value().toString().toLatin1();
        if (hash.size() == 64 && !it.key().isEmpty())
            FHashes.insert(it.key(), hash);
    }
    return true;
}

bool TInstallManifest::save() const
{
    // With nothing to list, a manifest that is already absent counts as success.
    if (FHashes.isEmpty())
        return !QFileInfo::exists(FFile) || QFile::remove(FFile);
    QJsonObject files;
    for (auto it = FHashes.begin(); it != FHashes.end(); ++it)
        files.insert(it.key(), QString::fromLatin1(it.value()));
    QJsonObject root;
    root.insert(kFilesKey, files);
    return bool(writeFileSafely(FFile, QJsonDocument(root).toJson(), TFileAccess::Private));
}

bool TInstallManifest::matches(const QString& aPath) const
{
    const auto found = FHashes.constFind(aPath);
    return found != FHashes.constEnd() && contentHash(aPath) == found.value();
}

void TInstallManifest::keepOnlyMatching()
{
    // erase returns the next iterator, so the loop advances exactly once either way.
    for (auto it = FHashes.begin(); it != FHashes.end();)
        it = contentHash(it.key()) == it.value() ? std::next(it) : FHashes.erase(it);
}

QByteArray TInstallManifest::contentHash(const QString& aPath)
{
    // O_NOFOLLOW refuses a link as the last path component, and O_NONBLOCK keeps the open from
    // hanging on a FIFO that has no writer.
    const int fd =
        ::open(QFile::encodeName(aPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    QFile file;
    struct stat status {};
    QByteArray hash;
    // The type is checked on the open descriptor, not the path, so the file tested is the one
    // hashed. QFile does not own a descriptor passed this way, hence the separate ::close below.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && file.open(fd, QIODevice::ReadOnly)) {
        QCryptographicHash sha(QCryptographicHash::Sha256);
        if (sha.addData(&file))
            hash = sha.result().toHex();
        file.close();
    }
    ::close(fd);
    return hash;
}

} // namespace qv
