#pragma once

#include "database/Datamodule.h"
#include "exchange/LocalDirectory.h"
#include "exchange/ServerScript.h"
#include "exchange/Synchronisation.h"
#include "files/SettingsFile.h"

#include <QTemporaryDir>

#include <memory>

namespace qv::test {

// One machine's side of the exchange: its own data folder, connection and
// settings values. Saving copies the values to Saved, as writing the
// settings file would, so a test can start again from what was saved.
struct TMachine {
    explicit TMachine(const QString& aWebsiteAddress);

    QTemporaryDir Folder;
    TmDatamodule Module;
    TSettingsValues Values;
    TSettingsValues Saved;
    int Saves = 0;
    std::unique_ptr<TLocalDirectory> Local;

    TLocalDirectory& local() { return *Local; }
    // Opens the database with the saved password (what a restart would do).
    bool opensWithSavedPassword();
    QByteArray databaseBytes() const;
};

// An employee record as the import would store it; the PIN is the smallest
// free one. aCost 4 keeps tests quick (the server verifies any cost).
struct TEmployee {
    QString FirstName;
    QString LastName;
    QString HireDate;
    QString BirthDate;
    QString Password;
    int Kind = 1; // ty
};
qint64 insertEmployee(TMachine& aMachine, const TEmployee& aEmployee, int aCost = 4);

// The employee the operator stores first.
inline const TEmployee kAlice{QStringLiteral("Alice"), QStringLiteral("Adams"), QStringLiteral("2020-01-15"),
                              QStringLiteral("1990-02-28"), QStringLiteral("Alice-Pass#1x")};

// A site an administrator has set up and its operator has joined: the
// operator's machine holds the directory with the operator's own record
// (Olga Orlova of Quorvista Test Ltd), not yet published.
struct TOperatedSite {
    explicit TOperatedSite(const QString& aWebsiteAddress);

    TMachine Admin;
    TMachine Operator;
    TExchangeAccount Publisher; // the operator's, for synchronise()
    QString Failure;            // the step that failed and why, in English
};
// Sets aSite up on the server running aFiles' script, for the operator
// aOperatorSid whose identifier is aIdentifier: the administrator's check,
// the key file, the operator's first download and profile. False with
// aSite.Failure set when a step fails.
bool setUpOperatedSite(TOperatedSite& aSite, const TServerFiles& aFiles, const QString& aIdentifier,
                       const QString& aOperatorSid);

} // namespace qv::test
