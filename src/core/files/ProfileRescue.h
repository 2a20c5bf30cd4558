#pragma once

#include "files/SettingsFile.h"

#include <QDateTime>
#include <QString>

namespace qv {

// What the lock view does when the profile it guards turns out broken: it
// never deletes what is left of the directory. A missing database is
// replaced by the newest backup; a settings file that no code can open is
// moved aside with the database, so that signing in again starts from an
// empty profile while the old files stay for the user.
struct TProfileVerdict {
    bool Broken = false;
    QString Message; // localized: what is wrong and what happens next
};

// The newest backup folder that holds both copies; empty when there is none.
QString newestBackup(const QString& aDataFolder);
// Puts the database and settings copies of aBackup back, both or neither.
bool restoreBackup(const QString& aDataFolder, const QString& aBackup);
// Moves the database and the settings file (those present) into a new
// folder "set aside <time>" of the data folder; the folder, or empty when
// nothing could be moved.
QString setProfileAside(const QString& aDataFolder, const QDateTime& aNow);

// Why the data folder aFolder cannot hold a profile, as a localized
// message naming it and saying how to mend it: it is a file (or a link to
// one), or a folder that is not this account's or lacks the owner's read,
// write and search rights. Empty when it is usable or does not exist yet.
QString dataFolderProblem(const QString& aFolder);

// Before any code is typed: a damaged settings file, or one written under a
// key that is gone, is set aside with the database.
TProfileVerdict rescueBrokenSettings(const TSettingsFile& aFile, const QString& aDataFolder,
                                     const QDateTime& aNow);
// The database is missing at unlock: the newest backup is put back if
// there is one.
TProfileVerdict rescueMissingDatabase(const QString& aDataFolder);

} // namespace qv
