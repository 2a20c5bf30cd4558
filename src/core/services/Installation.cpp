#include "services/Installation.h"

namespace qv {

void runSilentInstall()
{
}

void runRemoval(bool, bool)
{
}

void ensureMachineKey()
{
}

} // namespace qv
