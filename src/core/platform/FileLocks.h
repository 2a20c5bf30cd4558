#pragma once

#include <QString>

namespace qv {

// True when another program holds the file open for itself: an exclusive
// flock or a POSIX record lock on it, or the lock file ".~lock.NAME#" that
// LibreOffice keeps beside a document it has open. A file that cannot be
// opened at all is not reported here (reading it reports the reason).
bool isFileOpenElsewhere(const QString& aPath);

} // namespace qv
