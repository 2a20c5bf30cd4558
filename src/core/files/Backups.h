#pragma once

#include <QDateTime>
#include <QString>

namespace qv {

// What a backup note tells about the directory it saved.
struct TBackupInfo {
    qint64 Revision = 0;    // a3
    qint64 RecordCount = 0; // a5
    qint64 ModifiedAt = 0;  // a9: local wall-clock seconds taken as UTC
};

// Backups live in the "backup" folder of the data folder, one sub-folder per
// backup named "yyyy-mm-dd hh-nn-ss — <revision> — <record count>" holding
// copies of the database and the settings file and a note quorvista.txt.
class TBackups {
public:
    explicit TBackups(QString aDataFolder);

    QString folder() const; // <data folder>/backup

    enum class Result { Taken, AlreadyTaken, Failed };
    // Takes a backup before an import replaces data. A backup of the same
    // name (the same second, revision and count) is not taken twice.
    Result take(const TBackupInfo& aInfo, const QDateTime& aNow) const;

    // The text of the note (lines joined with CR LF, no final line break).
    static QString noteText(const TBackupInfo& aInfo, const QDateTime& aNow);

    // After the lock code changed: the old backups are bound to the old code,
    // so "backup" moves aside to "backup <time> — old lock code". True when
    // there was nothing to move or it moved.
    bool retireForNewLockCode(const QDateTime& aNow) const;

    // Removes the whole backup folder (used when the profile is removed).
    bool removeAll() const;

private:
    QString FDataFolder;
};

// "yyyy-mm-dd hh-nn-ss" of a local time, as time-stamped names use it.
QString timeStampName(const QDateTime& aTime);

} // namespace qv
