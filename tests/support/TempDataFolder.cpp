#include "TempDataFolder.h"

#include "files/DataFolder.h"

#include <QFile>

#include <QDir>

namespace qv::test {

TempDataFolder::TempDataFolder()
    : FOldHome(qgetenv("HOME")), FOldDataHome(qgetenv("XDG_DATA_HOME")),
      FOldConfigHome(qgetenv("XDG_CONFIG_HOME")), FHadHome(qEnvironmentVariableIsSet("HOME")),
      FHadDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME")),
      FHadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), FOldRuntime(qgetenv("XDG_RUNTIME_DIR")),
      FHadRuntime(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
{
    QDir().mkpath(dataHome());
    qputenv("HOME", root().toUtf8());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    // The desktop folder is named in the configuration home: a test's
    // launcher must never land on the real desktop.
    qputenv("XDG_CONFIG_HOME", (root() + QStringLiteral("/.config")).toUtf8());
    // The instance lock, control socket and import report of a test stay
    // in a runtime folder of its own.
    const QString runtime = root() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
}

TempDataFolder::~TempDataFolder()
{
    if (FHadHome)
        qputenv("HOME", FOldHome);
    else
        qunsetenv("HOME");
    if (FHadDataHome)
        qputenv("XDG_DATA_HOME", FOldDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
    if (FHadConfigHome)
        qputenv("XDG_CONFIG_HOME", FOldConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
    if (FHadRuntime)
        qputenv("XDG_RUNTIME_DIR", FOldRuntime);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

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
