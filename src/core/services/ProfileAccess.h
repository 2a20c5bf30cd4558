#pragma once

#include "database/Datamodule.h"
#include "exchange/LocalDirectory.h"
#include "exchange/Synchronisation.h"
#include "files/SettingsFile.h"

#include <QString>

#include <memory>

namespace qv {

// Why a profile could not be opened with a lock code.
enum class TProfileRefusal {
    None,
    NoProfile,        // no database or no settings file in the data folder
    KeyStoreDisabled, // the key store cannot be used at all
    KeyStoreRestart,  // the key store is there but cannot be opened now
    WrongCode,        // the code does not open the settings file
    Damaged,          // the settings file is broken or belongs to another account
    NotOperator,      // the profile is a user's: only the operator imports and publishes
    DatabaseFailed,   // the directory database does not open with the settings' password
};

// An operator's profile opened without a window, with the checks the lock
// view makes: the key store first, then the typed code against the stored
// lock code, then every settings value read with it, then the role. The
// database is opened with its own connection; saving writes the settings
// file bound to the code, as the program does after a publication.
class TProfileAccess {
public:
    // The profile in aDataFolder, its settings file read with aSettings.
    TProfileAccess(QString aDataFolder, TSettingsFile aSettings);
    // The account's own profile: the data folder and settings file the
    // program uses.
    static std::unique_ptr<TProfileAccess> forCurrentAccount();
    TProfileAccess(const TProfileAccess&) = delete;
    TProfileAccess& operator=(const TProfileAccess&) = delete;

    // aOperatorOnly false also opens a user's profile (to report on it).
    TProfileRefusal open(const QString& aCode, bool aOperatorOnly = true);
    // The database error behind DatabaseFailed.
    const QString& databaseError() const { return FDatabaseError; }

    bool isOperator() const;
    const QString& dataFolder() const { return FDataFolder; }
    TmDatamodule& module() { return FModule; }
    TSettingsValues& values() { return FValues; }
    TLocalDirectory& local() { return *FLocal; }
    // Who publishes, without the operator secret (the server's status reply
    // grants it).
    TExchangeAccount account() const;

private:
    QString FDataFolder;
    TSettingsFile FSettings;
    TSettingsValues FValues;
    TmDatamodule FModule;
    std::unique_ptr<TLocalDirectory> FLocal;
    QString FDatabaseError;
};

// The message of a refusal, a localized string where the program has one
// (the key store's) and plain English otherwise.
QString profileRefusalMessage(TProfileRefusal aRefusal);

} // namespace qv
