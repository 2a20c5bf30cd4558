/*
 * Checks that a machine identifier and an account number give a SID string of a fixed shape, the
 * same one every time, and that the account running the tests has one.
 */
#include "platform/AccountIdentity.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qv;

TEST(AccountIdentity, SidFormIsStablePerMachineAndAccount)
{
    const TAccountIdentity account{QStringLiteral("4b2e6e7f0c1d4a6b8e9f0a1b2c3d4e5f"), 1000};
    const QString sid = accountSid(account);
    // Ten digits alone would admit 9999999999, so the bounds below cut each middle part to what 32
    // bits can hold.
    const QRegularExpression form(QStringLiteral("^S-1-5-21-(\\d{10})-(\\d{10})-(\\d{10})-3000$"));
    const QRegularExpressionMatch match = form.match(sid);
    ASSERT_TRUE(match.hasMatch()) << sid.toStdString();
    for (int i = 1; i <= 3; ++i) {
        const qulonglong part = match.captured(i).toULongLong();
        EXPECT_GE(part, 1000000000ULL);
        EXPECT_LE(part, 4294967295ULL);
    }
    EXPECT_EQ(accountSid(account), sid);
    EXPECT_NE(accountSid({account.MachineId, 1001}), sid);
    EXPECT_NE(accountSid({QStringLiteral("another-machine"), 1000}), sid);
    // A default-made identity gives an empty string.
    EXPECT_TRUE(accountSid({}).isEmpty());
}

TEST(AccountIdentity, CurrentAccountHasAnIdentifier)
{
    EXPECT_FALSE(currentAccount().MachineId.isEmpty());
    EXPECT_TRUE(currentSid().startsWith(QStringLiteral("S-1-5-21-")));
}
