#pragma once

#include "platform/BackgroundTask.h"
#include "exchange/LocalDirectory.h"
#include "exchange/ReplyCodes.h"

#include <QByteArray>
#include <QString>

namespace qv {

// Checks a downloaded archive and installs its database as quorvista.d:
// the comment's check against the website address, the sealed archive
// password, the entry decrypted and inflated into a temporary file beside
// the database, opened with the archive's database password and re-keyed to
// a fresh local one. Only then does it replace quorvista.d, so a refused or
// broken archive leaves the database the user had (and its password). The
// new password is kept in memory; the caller saves the settings. The
// connection is closed on return.
bool applyArchive(TLocalDirectory& aLocal, const QByteArray& aArchive);

// The result of downloading the directory and applying it.
struct TDownloadOutcome {
    QString Result;        // "200", a reply code, "-", empty or the transport's message
    bool Applied = false;  // the archive was installed
    QString Message;       // localized text for a failure (see downloadReplyMessage)
};

// Reachability check, download request and apply, as sign-in, operator
// onboarding and a user's update do them. aAccount "0" is the operator with
// its code as credential; otherwise a PIN with the user's password. The
// download buffer lives for the call.
// A raised stop flag ends it before the archive is applied: nothing local
// has changed then, and the outcome carries no message.
TDownloadOutcome downloadDirectory(TLocalDirectory& aLocal, const QString& aSid, const QString& aAccount,
                                   const QString& aCredential, const QString& aLocalVersion,
                                   TDownloadContext aContext, const TStopFlag& aStop = TStopFlag());

} // namespace qv
