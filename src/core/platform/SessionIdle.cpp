/*
 * Merges two idle times into whole seconds: 5000 ms own and 1999 ms session give 1.
 */
#include "platform/SessionIdle.h"

#include <algorithm>

namespace qv {

qint64 idleSecondsOf(qint64 aOwnMilliseconds, std::optional<qint64> aSessionMilliseconds)
{
    qint64 idle = std::max<qint64>(aOwnMilliseconds, 0);
    // A negative session time counts as no answer.
    if (aSessionMilliseconds && *aSessionMilliseconds >= 0)
        idle = std::min(idle, *aSessionMilliseconds);
    return idle / 1000;
}

} // namespace qv
