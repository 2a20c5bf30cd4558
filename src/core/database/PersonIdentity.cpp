/*
 * Builds one comparable hash from a person's names and dates, joined in fixed order.
 */
#include "database/PersonIdentity.h"

#include "security/Hashes.h"

#include <QLocale>

namespace qv {

QString personIdentityHash(const TPersonIdentity& aPerson)
{
    return QLocale::system().toUpper(
        sha384Hex(aPerson.FirstName + aPerson.LastName + aPerson.HireDate + aPerson.BirthDate));
}

} // namespace qv
