#pragma once

#include "database/DbResult.h"

namespace qv {

class TmDatamodule;

// The counters of the state row.
struct TDirectoryState {
    qint64 Revision = 0;    // a3: raised by every change that must be published
    qint64 Published = 0;   // a4: a3 at the last publication
    qint64 RecordCount = 0; // a5: rows of u after the last import
};

// Reads a3, a4 and a5; a missing or non-numeric value is an error.
TDbResult<TDirectoryState> readDirectoryState(TmDatamodule& aModule);

// The state updates of the writing flows. "now" comes from the process-wide
// clock; "a day ago" is now minus 24 hours, which makes the next birthday
// check show its notice again.

// An account's access or password changed: a3 + 1, a9 = now.
TDbStatus noteAccountChange(TmDatamodule& aModule);
// An import changed u: a3 + 1 (0 when u is now empty), a5 = rows of u,
// a6 = a day ago, a9 = now.
TDbStatus noteImportChange(TmDatamodule& aModule);
// The first onboarding: a3 = 1, a4 = 0, a5 = 1, a9 = now.
TDbStatus noteFirstOnboarding(TmDatamodule& aModule);
// A later onboarding: a3 + 1; a4 = the new a3 when the operator's existing
// record was updated, else the old a3; a5 kept; a9 = now.
TDbStatus noteLaterOnboarding(TmDatamodule& aModule, bool aOperatorRecordUpdated);
// Publishing found u empty: a3 = a4 = 0, a6 = a day ago, a9 = now, and the
// snapshot table is dropped.
TDbStatus resetEmptyDirectory(TmDatamodule& aModule);
// Rebuilds the snapshot x from u (after a publication or a later onboarding).
TDbStatus rebuildSnapshot(TmDatamodule& aModule);
// A publication succeeded: a4 = a3, a6 = aNoticeTime, a9 = now.
TDbStatus notePublished(TmDatamodule& aModule, qint64 aNoticeTime);
// The birthday notice was shown at aTime (a6 = aTime).
TDbStatus noteBirthdayNotice(TmDatamodule& aModule, qint64 aTime);
// The next birthday check shows the notice again (a6 = a day ago).
TDbStatus showBirthdaysAgain(TmDatamodule& aModule);

} // namespace qv
