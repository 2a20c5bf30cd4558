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

    // Opens the database with the kept password unless it is open already.
    TDbOpenResult open() const;

private:
    TmDatamodule& FModule;
    QString FFolder;
    TSettingsValues& FValues;
    std::function<bool()> FSave;
};

// A fresh password for the local database: 62 to 72 characters, full mode.
QString newDatabasePassword();

} // namespace qv
