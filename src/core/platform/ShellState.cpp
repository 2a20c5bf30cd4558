/*
 * Holds the one shell state of the process and derives demo mode from the website address and the
 * operator secret.
 */
#include "platform/ShellState.h"

#include "BuildSettings.h"

namespace qv {

TShellState& shellState()
{
    static TShellState state;
    return state;
}

bool isDemoAddress(const QString& aWebsiteAddress)
{
    const QString suffix = QString::fromUtf8(build::kDemoDomain);
    // Every string ends with an empty suffix, so an empty setting must turn demo mode off.
    return !aWebsiteAddress.isEmpty() && !suffix.isEmpty() &&
           aWebsiteAddress.endsWith(suffix, Qt::CaseSensitive);
}

bool isDemoUser(const TShellState& aState, const QString& aWebsiteAddress)
{
    return isDemoAddress(aWebsiteAddress) && aState.OperatorSecret.isEmpty();
}

} // namespace qv
