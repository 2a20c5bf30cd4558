#pragma once

#include "catalogue/SampleDirectory.h"

#include <QString>

namespace qv {

// A complete local profile: what the program finds under its data home.
struct TSampleProfileRequest {
    QString DataHome;       // where XDG_DATA_HOME will point (made absolute)
    TSampleOptions Options;
    bool Operator = false;  // the operator's profile, else a user's
    QString LockCode;
    // The theme flags as the settings file stores them: follow the desktop,
    // dark, white text.
    QString ThemeSettings = QStringLiteral("100");
};

struct TSampleProfileResult {
    bool Ok = false;
    QString Message;        // why it failed, in plain English
    QString DataHome;       // absolute, for XDG_DATA_HOME
    QString DataFolder;     // DataHome/Quorvista
    QString AccountCode;    // the PIN of a user, the operator code of the operator
    QString Password;       // a user's sign-in password
    QString Website;
};

// Lock codes the sample accepts: 1 to 51 characters, none of them blank
// or a control character.
bool isSampleLockCode(const QString& aCode);

// Writes DataHome/Quorvista/quorvista.d (encrypted), quorvista.q (the
// settings bound to that path, this account and the lock code) and the key
// store DataHome/quorvista-keys, so that the program started with
// XDG_DATA_HOME=DataHome opens at the lock view and the lock code unlocks
// it. Refuses a data folder that already holds a database, and leaves no
// half-written profile behind when something fails.
TSampleProfileResult writeSampleProfile(const TSampleProfileRequest& aRequest);

} // namespace qv
