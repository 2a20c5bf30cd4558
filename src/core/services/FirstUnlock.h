#pragma once

#include "files/SettingsFile.h"

#include <QString>

#include <functional>

namespace qv {

class TmDatamodule;

// What the first unlock of a run read: the settings values once their
// account check passed, and whether the directory database is open with the
// first list read ahead.
struct TFirstUnlock {
    TSettingsFile::ReadResult Result = TSettingsFile::ReadResult::Absent;
    TSettingsValues Values; // when Loaded
    bool ReadAhead = false; // the database is open and aReadAhead ran
};

// The first unlock of a run, its two slow parts side by side: every settings
// value is read with the typed code, then the settings' account check (a
// deliberately slow comparison that takes a core of its own) runs on a
// thread of its own while this one opens the directory database in aFolder
// with the password just read and runs aReadAhead (the first list). Nothing
// read is handed over before the check passes: when it fails the database is
// closed again and the module's rows are dropped.
TFirstUnlock firstUnlock(const TSettingsFile& aFile, const QString& aCode, TmDatamodule& aModule,
                         const QString& aFolder, const std::function<void()>& aReadAhead);

} // namespace qv
