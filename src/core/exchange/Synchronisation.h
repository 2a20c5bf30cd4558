#pragma once

#include "exchange/LocalDirectory.h"
#include "exchange/Publisher.h"

#include <QString>

namespace qv {

// Who synchronises: the operator (an operator secret is present: it
// publishes) or a user (it downloads).
struct TExchangeAccount {
    QString Sid;            // this account's SID, the user agent suffix
    QString AccountCode;    // the operator code, or the user's PIN
    QString Password;       // the user's password
    QString OperatorSecret; // set only for the operator

    bool isOperator() const { return !OperatorSecret.isEmpty(); }
    TOperatorAccess operatorAccess() const { return {Sid, AccountCode, OperatorSecret}; }
};

// The network part of the catalogue's start.
enum class TStartOutcome {
    Offline,     // the server is out of reach or named no role: work with the local database
    Operator,    // the server knows this machine as the operator's: create the operator secret
    User,        // a user's start; Updated tells whether a newer directory was installed
    Outdated,    // the server speaks another protocol: Message says so
    DelayedExit, // credentials refused or the role changed: clean restart after delayedExitMs()
};

struct TStartResult {
    TStartOutcome Outcome = TStartOutcome::Offline;
    bool Updated = false;
    // Outdated: the message to show. Offline: what the server answered
    // (the reachability reason or the status reply), for a report.
    QString Message;
};

// Reachability check, status request and, for a user, the download of a
// newer directory. aRoleMarker is the stored bcrypt hash of "a" or "b".
// The connection is closed on return; the catalogue opens it again.
TStartResult catalogueStart(TLocalDirectory& aLocal, const TExchangeAccount& aAccount, const QString& aRoleMarker);

// The role marker kept in the settings: bcrypt (cost 0) of "a" (user) or
// "b" (operator).
QString makeRoleMarker(const QString& aRole);

// The random delay before the delayed exit's clean restart: 1000 to 8999 ms.
int delayedExitMs();

// The update button's work.
enum class TSyncOutcome {
    NothingToPublish, // the operator has no unpublished changes: nothing is shown
    Published,
    Updated,          // a user installed a newer directory and the settings are saved
    NoUpdate,         // "No update required", shown as information
    Failed,           // Message says why
    Restart,          // "a5": the program restarts (without clean-up)
    CleanRestart,     // the directory has no database file any more
    Stopped,          // asked to stop (the window closed): nothing changed, nothing to show
};

struct TSyncResult {
    TSyncOutcome Outcome = TSyncOutcome::Failed;
    QString Message;
};

// The operator publishes when the directory has unpublished changes; a user
// downloads what is newer than the local version. The connection is closed
// on return.
// A raised stop flag ends it before anything local changes (Stopped).
TSyncResult synchronise(TLocalDirectory& aLocal, const TExchangeAccount& aAccount,
                        const TAfterUpload& aAfterUpload = {}, const TStopFlag& aStop = TStopFlag());

} // namespace qv
