#pragma once

#include "platform/DataHome.h"

#include <QString>

namespace qv {

// The program's data folder: Quorvista in the data home (dataHome()), looked
// up at every call.
QString dataFolder();

// The local files of the data folder.
inline constexpr const char* kDatabaseFile = "quorvista.d";  // the directory database
inline constexpr const char* kSettingsFile = "quorvista.q";  // the settings file
inline constexpr const char* kLanguageFile = "quorvista.b";  // an explicitly chosen language
inline constexpr const char* kPositionsFile = "quorvista.p"; // the field-list positions
inline constexpr const char* kBackupFolder = "backup";
// The last import report, in the temporary folder.
inline constexpr const char* kReportFile = "quorvista.txt";

// Full path of a file in the data folder.
QString localFile(const QString& aName);

QString localFile(const char* aName);

// Full path of a file in the temporary folder.
QString tempFile(const QString& aName);
// The last import report: quorvista.txt in the account's private runtime
// folder (it holds sheet values); empty when there is no such folder.
QString reportFile();

// Makes sure the data folder exists; false when it cannot be created.
bool ensureDataFolder();

} // namespace qv
