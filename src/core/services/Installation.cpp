#include "services/Installation.h"

#include "security/KeyStore.h"

namespace qv {

void runSilentInstall() {}

void runRemoval(bool, bool) {}

bool ensureMachineKey()
{
    return TKeyStore::forCurrentAccount().prepareKey(false);
}

} // namespace qv
