/*
 * Hashes the address, then hashes that digest's hexadecimal text with the suffix appended.
 */
#include "security/UserAgentToken.h"

#include "security/Hashes.h"

namespace qv {

QString userAgentToken(const QString& aWebsiteAddress, const QString& aSuffix)
{
    return sha512Hex(sha256Hex(aWebsiteAddress) + aSuffix);
}

} // namespace qv
