#include "TempDataFolder.h"

#include "files/DataFolder.h"

#include <QFile>

#include <QDir>

namespace qv::test {

TempDataFolder::TempDataFolder()
    : FOldHome(qgetenv("HOME")), FOldDataHome(qgetenv("XDG_DATA_HOME")),
      FHadHome(qEnvironmentVariableIsSet("HOME")), FHadDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    QDir().mkpath(dataHome());
    qputenv("HOME", root().toUtf8());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
}

TempDataFolder::~TempDataFolder()
{
    if (FHadHome) qputenv("HOME", FOldHome); else qunsetenv("HOME");
    if (FHadDataHome) qputenv("XDG_DATA_HOME", FOldDataHome); else qunsetenv("XDG_DATA_HOME");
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
