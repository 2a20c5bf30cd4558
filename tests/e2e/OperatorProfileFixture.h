#pragma once

// A test's own operator profile under a temporary data home, and the sheets
// it imports: what the tests of quorvista-cli's operator commands share.
#include "OperatorCommandRun.h"
#include "PeerWriters.h"
#include "StaffRows.h"
#include "TempDataFolder.h"

#include "services/ProfileAccess.h"
#include "services/SampleProfile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace qv::test {

// The lock code of every profile the tests write.
inline const QString kCode = QStringLiteral("7391-quorvista");
inline const QByteArray kCodeLine = kCode.toUtf8() + '\n';

// The profile's rows (see comparableRows), read with the code.
inline QStringList directoryRows(const QString& aCode = kCode)
{
    const std::unique_ptr<TProfileAccess> profile = TProfileAccess::forCurrentAccount();
    if (profile->open(aCode, false) != TProfileRefusal::None)
        return {QStringLiteral("<profile does not open>")};
    return comparableRows(profile->module());
}

class OperatorCommands : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FSheets.isValid()); }

    // A sample operator's profile of aPeople invented people, locked by kCode;
    // its website is a demonstration domain nobody answers for.
    void writeSample(int aPeople = 6, bool aOperator = true)
    {
        TSampleProfileRequest request;
        request.DataHome = FData.dataHome();
        request.Options.People = aPeople;
        request.Operator = aOperator;
        request.LockCode = kCode;
        const TSampleProfileResult result = writeSampleProfile(request);
        ASSERT_TRUE(result.Ok) << result.Message.toStdString();
    }
    QString sheet(const QString& aName, std::vector<TPeerRow> aRows, const QString& aLanguage = "en")
    {
        aRows.insert(aRows.begin(), headerRow(aLanguage));
        const QString path = FSheets.filePath(aName);
        EXPECT_TRUE(writeWithXlsxWriter(path, {{QStringLiteral("Staff"), aRows, {}}}));
        return path;
    }
    // The environment of a job that must not reach any website.
    static TCliInput offline(const QByteArray& aStdin = kCodeLine)
    {
        TCliInput input;
        input.Stdin = aStdin;
        // Port 9 of loopback refuses at once, whatever the host.
        input.Environment.insert(QStringLiteral("QUORVISTA_CONNECT_TO"), QStringLiteral("::127.0.0.1:9"));
        return input;
    }

    TempDataFolder FData;
    QTemporaryDir FSheets;
};

} // namespace qv::test
