#pragma once

#include "database/DbResult.h"

#include <QString>

namespace qv {

class TmDatamodule;

// An employee's account as the operator manages it: access, password and
// the sign-in message. Every change raises the directory's revision (a3)
// so that the next synchronisation publishes it.

// What the account card shows of one record.
struct TAccountRecord {
    QString Pin;
    QString First, Middle, Last;
    int Kind = 1;            // 0 unavailable, 1 available, 2 the operator's own
    qint64 PasswordTime = 0; // pa
};
// The record with this PIN; an error when there is none.
TDbResult<TAccountRecord> readAccount(TmDatamodule& aModule, qint64 aPin);

// Makes the account available (ty 1) or unavailable (ty 0) at aNow and
// raises the revision. The operator's own record (ty 2) is never changed.
TDbStatus setAccountAccess(TmDatamodule& aModule, qint64 aPin, bool aAvailable, qint64 aNow);

// The key that masks stored passwords: the MD5 of the website address.
QString passwordKey(const QString& aWebsiteAddress);

// What a password change writes: the masked password and the bcrypt hash of
// its pre-hash (slow: run it on a worker).
struct TPasswordChange {
    QString Masked;
    QString Hash;
};
TPasswordChange preparePassword(const QString& aPassword, const QString& aWebsiteAddress, int aCost = 12);
// Stores a prepared password with pa = tu = aTime and raises the revision.
TDbStatus storePassword(TmDatamodule& aModule, qint64 aPin, const TPasswordChange& aChange, qint64 aTime);

// The sign-in message copied for an employee (a localized string already
// picked in the current language): the greeting, the website, PIN and
// password, the warning never to give them away and where the program is
// found. Empty with an error when the record or its password cannot be read.
TDbResult<QString> credentialsMessage(TmDatamodule& aModule, qint64 aPin, const QString& aWebsiteAddress);

} // namespace qv
