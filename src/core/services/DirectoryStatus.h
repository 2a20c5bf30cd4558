#pragma once

#include "exchange/LocalDirectory.h"
#include "exchange/Synchronisation.h"

#include <QDateTime>
#include <QString>

namespace qv {

// What an operator (or a monitoring job) wants to know of a profile without
// opening the program: the directory's counts and unpublished changes, and
// what the website says.
struct TDirectoryStatus {
    bool LocalRead = false; // the database answered every question
    QString LocalError;
    qint64 Records = 0;
    qint64 Blocked = 0;       // accounts switched off (ty 0)
    qint64 Revision = 0;      // a3
    qint64 Published = 0;     // a4: the revision last published
    bool Unpublished = false; // the directory differs from what was published
    // Since when: the earliest change time among the changed or new
    // records, else the directory's last change; local wall-clock time.
    QDateTime UnpublishedSince;
    QDateTime Modified; // a9, local wall-clock time

    QString Website;
    bool Answers = false; // the website answered and its script named a role
    QString Reply;        // the reachability reason or the script's status reply
    QString Role;         // "operator" or "user" as the server knows this machine, else empty
    // The time in the header of the archive the server holds (UTC), invalid
    // when it could not be fetched.
    QDateTime LastPublication;
};

// The local half, from an open database.
TDirectoryStatus localStatus(TmDatamodule& aModule);
// The website's half: reachability, status request, and the published
// archive's header. aAccount is the profile's (an operator's account code
// is the operator code, fetched as the publication's verification does).
void askWebsite(TDirectoryStatus& aStatus, const QString& aWebsiteAddress, const TExchangeAccount& aAccount,
                bool aOperator);

// The publication time in an archive comment's header line; invalid when
// there is none.
QDateTime publicationTimeOf(const QString& aComment);

} // namespace qv
