#pragma once

#include <QString>

// The localized texts of the server exchange (all four languages in one
// string each).
namespace qv::texts {

// "%1" is the vendor website.
QString outdatedVersion();
QString accountNotFound();
QString versionNotFound();
QString noUpdateRequired();
QString usersListNotFound();
QString userAccountNotFound();     // a5 at sign-in
QString operatorAccountNotFound(); // a5 at operator onboarding
QString archiveNotFound();
QString downloadAgain();           // the archive arrived empty or broken
QString cannotDecompress();
QString damagedConfiguration();
QString configurationNotFound();
QString synchronizeAgain();        // any failed publication ("a0")
QString synchronizing();
QString updating();
QString verifying();
QString publishing();
QString downloading();
QString websiteBlocked();
QString directoryMissing();
QString authorizationMismatch();
QString scriptMissing();
QString archiveCorrupted();
QString fileNotFound();

} // namespace qv::texts

namespace qv::texts {

// The administrator's success: "%1" the website address as typed, "%2" the
// operator's SID.
QString setupComplete();

} // namespace qv::texts
