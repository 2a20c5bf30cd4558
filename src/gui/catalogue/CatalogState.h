#pragma once

#include "platform/BackgroundTask.h"

namespace qv {

// What the catalogue's parts share: whether the lock view covers it, whether
// the directory was loaded in this run, whether the operator's own record is
// missing, and the one flow that runs at a time (unlocking, loading,
// updating, importing).
struct TCatalogState {
    bool Locked = true;
    bool Loaded = false;
    bool OwnRecordMissing = false;
    TBackgroundTask Task;

    bool busy() const { return Task.running(); }
};

} // namespace qv
