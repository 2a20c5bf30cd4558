#include "TempDataFolder.h"

#include "files/DataFolder.h"

#include <QDir>
#include <QFile>

namespace qv::test {

namespace {

QString madeFolder(const QString& aPath)
{
    QDir().mkpath(aPath);
    return aPath;
}

// The instance lock, control socket and import report of a test stay in a
// runtime folder of its own, private as the session's is.
QString privateFolder(const QString& aPath)
{
    QDir().mkpath(aPath);
    QFile::setPermissions(aPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return aPath;
}

} // namespace

TempDataFolder::TempDataFolder()
    : FHome("HOME", root()), FData(madeFolder(dataHome())),
      // The desktop folder is named in the configuration home: a test's
      // launcher must never land on the real desktop.
      FConfigHome("XDG_CONFIG_HOME", root() + QStringLiteral("/.config")),
      FRuntime("XDG_RUNTIME_DIR", privateFolder(root() + QStringLiteral("/run")))
{}

QString TempDataFolder::dataHome() const
{
    return FDir.path() + QStringLiteral("/.local/share");
}

bool writeLocalFile(const QString& aName, const QByteArray& aBytes)
{
    if (!ensureDataFolder())
        return false;
    QFile file(localFile(aName));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(aBytes) == aBytes.size();
}

} // namespace qv::test
