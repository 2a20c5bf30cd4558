#pragma once

#include "ScopedDataFolder.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qv::test {

// Points HOME, XDG_DATA_HOME (the data folder, see ScopedDataFolder),
// XDG_CONFIG_HOME and XDG_RUNTIME_DIR at a fresh temporary folder for the
// lifetime of the object, so a test never touches the real user's files.
class TempDataFolder {
public:
    TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    QString root() const { return FDir.path(); }
    QString dataHome() const; // the XDG data home inside root()

private:
    QTemporaryDir FDir;
    ScopedEnvironment FHome;
    ScopedDataFolder FData;
    ScopedEnvironment FConfigHome;
    ScopedEnvironment FRuntime;
};

// Writes aBytes as the file aName of the program's data folder (made when
// missing); false when it cannot be written.
bool writeLocalFile(const QString& aName, const QByteArray& aBytes = QByteArrayLiteral("x"));

} // namespace qv::test
