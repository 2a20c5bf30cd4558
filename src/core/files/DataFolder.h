#pragma once

#include <QString>

namespace qv {

// The program's data folder: $XDG_DATA_HOME/Quorvista (~/.local/share/Quorvista
// when XDG_DATA_HOME is unset). Read from the environment on every call, so
// tests can point it at a temporary folder.
QString dataFolder();

// Full path of a file in the data folder.
QString localFile(const QString& aName);

// Makes sure the data folder exists; false when it cannot be created.
bool ensureDataFolder();

} // namespace qv
