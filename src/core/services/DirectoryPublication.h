#pragma once

#include "database/Datamodule.h"
#include "exchange/LocalDirectory.h"
#include "exchange/Synchronisation.h"
#include "platform/BackgroundTask.h"

#include <QString>

#include <functional>

namespace qv {

// The operator may publish when the directory is empty or holds the
// operator's own record; false also when the database cannot say.
bool operatorMayPublish(TmDatamodule& aModule);
// The directory has records but none of them is the operator's own.
bool ownRecordMissing(TmDatamodule& aModule);

// The operator's publication without a window: the catalogue's start (the
// server must know this machine as the operator's, which grants the
// operator secret) followed by the synchronise button's flow.
enum class TPublicationOutcome {
    Published,
    NothingToPublish, // the directory is as published: nothing was sent
    OwnRecordMissing, // the button refuses: the operator's own record is not in the directory
    Unreachable,      // the website did not answer, or not with a role
    Refused,          // the server no longer knows this machine as the operator's, or speaks another protocol
    Failed,           // the publication did not complete: the next run publishes again
    Stopped,
};

enum class TPublicationStep { Checking, Publishing, Verifying };

struct TPublication {
    TPublicationOutcome Outcome = TPublicationOutcome::Failed;
    QString Message; // a localized string where the program shows one, else plain English
};

// aAccount without an operator secret (the start creates it); aRoleMarker is
// the settings' role marker. aStep is told where the flow is. The
// connection is closed on return.
TPublication publishAsOperator(TLocalDirectory& aLocal, TExchangeAccount aAccount, const QString& aRoleMarker,
                               const std::function<void(TPublicationStep)>& aStep = {},
                               const TAfterUpload& aAfterUpload = {}, const TStopFlag& aStop = TStopFlag());

} // namespace qv
