#pragma once

#include "exchange/LocalDirectory.h"

#include <QString>

namespace qv {

// What the operator entered at onboarding (texts trimmed, dates as
// "yyyy-mm-dd").
struct TOperatorProfile {
    QString FirstName;
    QString LastName;
    QString Position;
    QString HireDate;
    QString BirthDate;
    QString CompanyName;    // used only when the directory has no organisation yet
    QString CompanyAddress;
};

struct TUpdateBaseResult {
    bool Ok = false;
    QString Message;  // localized, when not Ok
    QString Password; // the operator's new password (the held user password from now on)
};

// Stores the operator's own account and the organisation in the downloaded
// directory. aFirst: the directory had no employees (the operator becomes
// number 1); otherwise an employee with the operator's identity becomes the
// operator, or the operator gets the smallest free number. The connection
// is closed on return.
TUpdateBaseResult updateBase(TLocalDirectory& aLocal, const TOperatorProfile& aProfile, bool aFirst);

// True when the directory's table u has no row (the onboarding's "first").
TDbResult<bool> directoryHasNoEmployees(TLocalDirectory& aLocal);

} // namespace qv
