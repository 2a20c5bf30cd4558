#pragma once

#include <QString>

namespace qv {

// A person across imports: first name, last name, hire date and birth date,
// compared exactly.
struct TPersonIdentity {
    QString FirstName;
    QString LastName;
    QString HireDate;  // yyyy-mm-dd
    QString BirthDate; // yyyy-mm-dd

    bool operator==(const TPersonIdentity&) const = default;
};

// The hash that c.ou keeps for the operator: the SHA-384 (hexadecimal) of
// the four texts without separators, upper-cased in the user's locale.
QString personIdentityHash(const TPersonIdentity& aPerson);

} // namespace qv
