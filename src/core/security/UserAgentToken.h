#pragma once

#include <QString>

namespace qv {

// The User-Agent of every request: lower-case hexadecimal SHA-512 of (the
// lower-case hexadecimal SHA-256 of the website address + a suffix, normally
// the account identifier of the machine's account).
QString userAgentToken(const QString& aWebsiteAddress, const QString& aSuffix);

} // namespace qv
