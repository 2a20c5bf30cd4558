/*
 * Gives each database test its own new directory file and short helpers for running SQL on it.
 * SetUp creates the file through FModule, which stays open for the test body; exec and query then
 * use that module's connection and put the SQL text into the failure message. A derived fixture
 * that overrides SetUp has to call this one first, since its own rows need the open database.
 */
#pragma once

#include "ScopedClock.h"
#include "TempDataFolder.h"
#include "database/Datamodule.h"
#include "database/Statements.h"
#include "files/DataFolder.h"

#include <gtest/gtest.h>

namespace qv::test {

// A fresh directory database in a temporary data folder, created at a fixed
// time, with the process clock at that time while the test runs.
class DirectoryDatabase : public ::testing::Test {
protected:
    static constexpr qint64 kNow = 1709210096; // 2024-02-29 12:34:56 as local time
    static inline const QString kPassword = QStringLiteral("first-password-0123456789");

    void SetUp() override
    {
        ASSERT_TRUE(ensureDataFolder());
        FPath = localFile(QStringLiteral("quorvista.d"));
        const TNewDirectory created{QStringLiteral("Ab3dEf6hIj9k"), QStringLiteral("https://quorvista.test"),
                                    QStringLiteral("1.0.0.0")};
        const TDbOpenResult result = FModule.createDatabase(FPath, kPassword, created);
        ASSERT_TRUE(result.ok()) << result.Status.Message.toStdString();
    }

    void TearDown() override { FModule.close(); }

    TDbConnection& db() { return FModule.connection(); }

    // An ASSERT that fails here leaves only this helper, and the test body goes on. Tests that
    // expect a failure call db().exec themselves and look at the status.
    void exec(const QString& aSql, const TDbParams& aParams = {})
    {
        const TDbStatus status = db().exec(aSql, aParams);
        ASSERT_TRUE(status.ok()) << status.Message.toStdString() << "\n  in: " << aSql.toStdString();
    }

    // Uses EXPECT because an ASSERT cannot stand in a function that returns a value.
    TRecordSet query(const QString& aSql, const TDbParams& aParams = {})
    {
        auto result = db().query(aSql, aParams);
        EXPECT_TRUE(result.ok()) << result.Status.Message.toStdString() << "\n  in: " << aSql.toStdString();
        return result.Value;
    }

    // One employee record with the given identity and PIN.
    void addPerson(const QString& aFirst, const QString& aLast, const QString& aHired, const QString& aBorn,
                   qint64 aPin)
    {
        // The statement skips an identity that is already stored and still succeeds, so callers
        // vary a name or date for each new person.
        exec(QString::fromLatin1(sql::kInsertPerson), personParams(aFirst, aLast, aHired, aBorn, aPin));
    }

    static TDbParams personParams(const QString& aFirst, const QString& aLast, const QString& aHired,
                                  const QString& aBorn, qint64 aPin)
    {
        TDbParams params;
        // Optional columns are bound as NULL, because a statement fails when a value it names is
        // not given.
        for (const char* name : {"mn", "fw", "sw", "fx", "fm", "sm", "em", "ss"})
            params.insert(QString::fromLatin1(name), TDbValue::null());
        params.insert(QStringLiteral("fn"), aFirst);
        params.insert(QStringLiteral("ln"), aLast);
        params.insert(QStringLiteral("hd"), aHired);
        params.insert(QStringLiteral("bd"), aBorn);
        params.insert(QStringLiteral("pn"), QStringLiteral("Engineer"));
        params.insert(QStringLiteral("sn"), QStringLiteral("Support"));
        params.insert(QStringLiteral("lc"), QStringLiteral("Main office"));
        params.insert(QStringLiteral("pc"), aPin);
        params.insert(QStringLiteral("pw"), QStringLiteral("masked"));
        params.insert(QStringLiteral("ph"), QStringLiteral("$2y$12$hash"));
        params.insert(QStringLiteral("pa"), kNow);
        params.insert(QStringLiteral("ty"), 1);
        params.insert(QStringLiteral("tc"), kNow);
        params.insert(QStringLiteral("tu"), kNow);
        return params;
    }

    // Members are built in this order and destroyed in reverse: the clock is set before the module
    // is made, and the module is gone before the folder.
    ScopedClock FClock{kNow};
    TempDataFolder FFolder;
    TmDatamodule FModule;
    QString FPath;
};

} // namespace qv::test
