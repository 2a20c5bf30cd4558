#pragma once

#include "database/Datamodule.h"
#include "exchange/LocalDirectory.h"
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

} // namespace qv::test
