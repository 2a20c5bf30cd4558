/*
 * Sets an environment variable on construction and restores it on destruction; a separate flag is
 * kept because qgetenv gives the same empty bytes for an unset variable and an empty one.
 */
#include "ScopedDataFolder.h"

namespace qv::test {

ScopedEnvironment::ScopedEnvironment(const char* aName, const QString& aValue)
    : FName(aName), FPrevious(qgetenv(aName)), FWasSet(qEnvironmentVariableIsSet(aName))
{
    qputenv(FName, aValue.toUtf8());
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (FWasSet)
        qputenv(FName, FPrevious);
    else
        qunsetenv(FName);
}

ScopedDataFolder::ScopedDataFolder(const QString& aDataHome) : FDataHome("XDG_DATA_HOME", aDataHome) {}

} // namespace qv::test
