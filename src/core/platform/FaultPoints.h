#pragma once

#include <functional>

namespace qv {

// The instants at which a kill could leave the local files between two
// states: just before and just after each rename, save and re-key that a
// flow makes durable. A test installs a hook that counts them and ends the
// process at a chosen one, then checks that the files it leaves still open.
// Without a hook a fault point does nothing.
using TFaultHook = std::function<void(const char* aWhere)>;

void setFaultHook(TFaultHook aHook);
void faultPoint(const char* aWhere);

} // namespace qv
