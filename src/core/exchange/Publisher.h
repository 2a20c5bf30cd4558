#pragma once

#include "exchange/LocalDirectory.h"

#include "platform/BackgroundTask.h"

#include <QString>

#include <functional>

namespace qv {

// What a publication ends with: the reply ("aaa" on success, "a0" for any
// failure of the operator's publication, the server's reply for the
// administrator's) and the lower-case hexadecimal MD5 of the archive as
// uploaded (empty when none was built).
struct TPublishResult {
    QString Reply;
    QString Digest;
    bool ok() const { return Reply == QLatin1String("aaa"); }
};

// The operator's side of a publication.
struct TOperatorAccess {
    QString Sid;            // suffix of the user agent token: this account's SID
    QString OperatorCode;   // from the key file
    QString OperatorSecret; // goes into the archive password
};

// Test seam: runs between the upload and the verification download.
using TAfterUpload = std::function<void()>;

// The operator's publication: the database re-keyed to the password the
// archive comment stands for (kept and saved before anything leaves the
// machine), packed, uploaded with the version and the user hash list,
// verified by downloading it back, and committed: a fresh local password,
// the snapshot x rebuilt and a4 = a3. A failure after the re-key leaves the
// database usable with the saved password, and as the snapshot and a4 stay
// as they were, the next synchronisation publishes again. The connection is
// closed on return.
// A raised stop flag ends it before the re-key, as a failure that left
// nothing to undo.
TPublishResult publishDirectory(TLocalDirectory& aLocal, const TOperatorAccess& aAccess,
                                const TAfterUpload& aAfterUpload = {}, const TStopFlag& aStop = TStopFlag());

// The administrator's first publication of the database just created for
// verification at aDatabasePath with aDatabasePassword: line 0 of the hash
// list only, version "0", nothing kept in the settings. The database is left
// keyed with the archive's database password and closed.
TPublishResult publishAdministratorBase(TmDatamodule& aModule, const QString& aDatabasePath,
                                        const QString& aDatabasePassword, const QString& aWebsiteAddress,
                                        const TOperatorAccess& aAccess);

// The operator secret: a random text (full mode) as long as the website address.
QString makeOperatorSecret(const QString& aWebsiteAddress);

} // namespace qv
