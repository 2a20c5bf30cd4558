#pragma once

#include "database/Datamodule.h"
#include "files/SettingsFile.h"

#include <QString>

#include <functional>

namespace qv {

// The local side of every exchange: the directory database quorvista.d in
// a folder, the connection that opens it and the settings values that keep
// its password (masked with the website address) and the website address.
// The program uses the process-wide module, data folder and settings; tests
// and the command-line tool bring their own.
class TLocalDirectory {
public:
    // aSave persists aValues (the program writes its settings file); without
    // one nothing is persisted and saving succeeds.
    TLocalDirectory(TmDatamodule& aModule, QString aFolder, TSettingsValues& aValues,
                    std::function<bool()> aSave = {});
    // The program's own: dataModule(), dataFolder(), settingsValues() and
    // writeSettingsFile().
    static TLocalDirectory program();

    TmDatamodule& module() const { return FModule; }
    const QString& folder() const { return FFolder; }
    QString databasePath() const;
    bool databaseExists() const;

    TSettingsValues& values() const { return FValues; }
    const QString& websiteAddress() const { return FValues.WebsiteAddress; }

    // The database password in clear, and keeping a new one (masked, in
    // memory only until saveSettings()).
    QString password() const;
    void keepPassword(const QString& aPassword);
    bool saveSettings() const;

    // Opens the database with the kept password unless it is open already,
    // after finishing or dropping a replacement that a kill interrupted.
    TDbOpenResult open() const;

    // Where the next database waits until the settings that name its
    // password are saved: quorvista.d.next.
    QString stagedPath() const;
    // Installs aFile, a complete database keyed with aPassword, in place of
    // the database. Once a lock code is chosen the settings name the
    // database's password, and the two change as one recoverable step: the
    // file is staged, the settings naming aPassword are saved, and only then
    // does it replace the database, so until the save the old file and its
    // saved password still match, and after it open() can finish the step.
    // Before a lock code exists nothing names a password and the file
    // replaces the database at once. False (and the database and password as
    // they were) when the file cannot be staged or the settings not saved.
    bool installDatabase(const QString& aFile, const QString& aPassword);
    // Re-keys the database to aNewPassword the same way: a copy is re-keyed
    // and installed, the settings are always saved, and the original keeps
    // its key until they name the new one.
    bool changePassword(const QString& aNewPassword);
    // Finishes a replacement a kill interrupted (the staged file opens with
    // the saved password and the database does not) or drops it (the
    // database still opens: the settings never named the staged file).
    void recoverReplacement() const;

private:
    bool stageAndSave(const QString& aFile, const QString& aPassword, bool aAlwaysSave);

    TmDatamodule& FModule;
    QString FFolder;
    TSettingsValues& FValues;
    std::function<bool()> FSave;
};

// What the user is told when the database does not open: a localized text
// that says what is wrong and what to do, never the engine's English.
QString openFailureMessage(const TDbOpenResult& aResult);

// A fresh password for the local database: 62 to 72 characters, full mode.
QString newDatabasePassword();

} // namespace qv
