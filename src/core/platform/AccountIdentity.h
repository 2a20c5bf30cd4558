#pragma once

#include <QString>

namespace qv {

// Who and where the program runs: the machine's identifier and the user's
// numeric id. Everything bound to "this account on this machine" (the account
// identifier, the key store) derives from it, so tests can play another
// account or another machine by passing another value.
struct TAccountIdentity {
    QString MachineId;
    unsigned Uid = 0;

    bool operator==(const TAccountIdentity&) const = default;
};

// The identity of the running process: /etc/machine-id (or the D-Bus copy)
// and getuid().
TAccountIdentity currentAccount();

// The account identifier in SID form "S-1-5-21-A-B-C-R": A, B and C are ten-digit
// numbers (1000000000 to 4294967295) derived from the machine identifier and
// R = 1000 + 2 × uid. Empty when the machine identifier is unknown.
QString accountSid(const TAccountIdentity& aAccount);

// The SID of the running process's account.
QString currentSid();

} // namespace qv
