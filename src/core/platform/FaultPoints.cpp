/*
 * Holds one process-wide hook, created empty on first use; setting an empty hook turns fault
 * points off again.
 */
#include "platform/FaultPoints.h"

#include <utility>

namespace qv {

namespace {

TFaultHook& hook()
{
    static TFaultHook installed;
    return installed;
}

} // namespace

void setFaultHook(TFaultHook aHook)
{
    hook() = std::move(aHook);
}

void faultPoint(const char* aWhere)
{
    if (const TFaultHook& installed = hook())
        installed(aWhere);
}

} // namespace qv
