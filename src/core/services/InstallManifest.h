#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qv {

// What the installation wrote, each file with a hash of the content it
// wrote, kept in the data folder. It is the proof that a file is the
// program's own: the installation writes again only files it recorded, and
// removal takes only those whose content is still what was recorded, so a
// file a person or another program put at the same name, or edited since,
// stays. It is only ever asked about the installation's own fixed paths,
// never used as a list of what to delete.
class TInstallManifest {
public:
    explicit TInstallManifest(QString aFile);

    // The manifest's name in the data folder.
    static QString fileName();
    const QString& file() const { return FFile; }

    // Reads the manifest; false when there is none or it cannot be read
    // (then it lists nothing).
    bool load();
    // Writes it all-or-nothing, or removes the file when it lists nothing.
    bool save() const;

    bool isEmpty() const { return FHashes.isEmpty(); }
    bool lists(const QString& aPath) const { return FHashes.contains(aPath); }
    // aPath is listed and is a regular file (not a link) whose content is
    // what was recorded for it.
    bool matches(const QString& aPath) const;
    // Records that aPath holds (or is about to hold) content of the hash
    // aHash (see contentHash). The installation records a file before it
    // writes it: a write cut off leaves content that does not match, which
    // removal then leaves alone.
    void expect(const QString& aPath, const QByteArray& aHash) { FHashes.insert(aPath, aHash); }
    void forget(const QString& aPath) { FHashes.remove(aPath); }
    // Forgets every path whose content is not what was recorded (gone, or
    // changed since): it is no longer the installation's.
    void keepOnlyMatching();

    // SHA-256 (hex) of a regular file read without following a link; empty
    // when aPath is no such file or cannot be read.
    static QByteArray contentHash(const QString& aPath);

private:
    QString FFile;
    QMap<QString, QByteArray> FHashes;
};

} // namespace qv
