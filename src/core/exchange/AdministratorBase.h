#pragma once

#include "database/Datamodule.h"
#include "exchange/Publisher.h"

#include <QString>

#include <functional>

namespace qv {

// The password of the administrator's verification database: the reverse of
// the lower-case hexadecimal SHA-512 of (website address + session tag).
QString administratorDatabasePassword(const QString& aWebsiteAddress, const QString& aSessionTag);

// Creates the empty directory database quorvista.d in aFolder (an earlier one
// is deleted first) with its state row for aWebsiteAddress, and closes it.
TDbOpenResult createBase(TmDatamodule& aModule, const QString& aFolder, const QString& aWebsiteAddress,
                         const QString& aPassword);

// What the administrator's check needs from the setup.
struct TSetupCheckInput {
    QString Folder;          // where the verification database is made
    QString WebsiteAddress;
    QString Identifier;      // the operator identifier typed (after "S-1-5-21-")
    QString OperatorCode;    // from the generator
    QString OperatorSecret;  // created when the frame started
    QString SessionTag;
};

struct TSetupCheckResult {
    bool Ok = false;
    QString Message; // localized: information on success, the error otherwise
};

// "Check": the website and the script folder answer, the script reports a
// configuration, an empty directory is published and downloaded back with
// the operator's identity and its digest compared. aProgress receives the
// overlay labels ("Verifying...", "Publishing...", "Downloading...").
// The verification database is closed on return and deleted after a failure.
TSetupCheckResult checkAdministratorSetup(TmDatamodule& aModule, const TSetupCheckInput& aInput,
                                          const std::function<void(const QString&)>& aProgress = {});

} // namespace qv
