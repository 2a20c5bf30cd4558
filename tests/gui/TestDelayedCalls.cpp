#include "platform/CancelableTask.h"

#include "EventWait.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::spin;
using qv::test::waitUntil;

class DelayedCalls : public ::testing::Test {
protected:
    void TearDown() override { releaseDoLater(); }
};

TEST_F(DelayedCalls, TwoRequestsInARowRunOnlyTheSecond)
{
    QStringList ran;
    doLater(50, [&] { ran << QStringLiteral("first"); });
    doLater(50, [&] { ran << QStringLiteral("second"); });
    ASSERT_TRUE(waitUntil([&] { return !ran.isEmpty(); }));
    spin(150);
    EXPECT_EQ(ran, QStringList{QStringLiteral("second")});
}

TEST_F(DelayedCalls, ANewerRequestAfterTheHandOffStillReplacesTheOlder)
{
    QStringList ran;
    doLater(0, [&] { ran << QStringLiteral("first"); });
    // The worker has handed the first call over, but the UI thread has not run it yet.
    QThread::msleep(100);
    doLater(20, [&] { ran << QStringLiteral("second"); });
    ASSERT_TRUE(waitUntil([&] { return !ran.isEmpty(); }));
    spin(100);
    EXPECT_EQ(ran, QStringList{QStringLiteral("second")});
}

TEST_F(DelayedCalls, ACancelAfterTheHandOffSuppressesTheCallback)
{
    TCancelableTask task;
    int calls = 0;
    task.Execute(0, [&] { ++calls; });
    QThread::msleep(100); // the queued call is waiting on the UI thread
    task.Cancel();
    spin(100);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(task.pending());
}

TEST_F(DelayedCalls, RunsOnceAfterTheDelayOnTheOwningThread)
{
    TCancelableTask task;
    int calls = 0;
    Qt::HANDLE thread = nullptr;
    QElapsedTimer clock;
    clock.start();
    qint64 firedAt = 0;
    task.Execute(120, [&] {
        ++calls;
        thread = QThread::currentThreadId();
        firedAt = clock.elapsed();
    });
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
    spin(100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(thread, QThread::currentThreadId());
    EXPECT_GE(firedAt, 120);
    EXPECT_FALSE(task.pending());
}

TEST_F(DelayedCalls, ACallbackMayScheduleTheNextCall)
{
    QStringList ran;
    doLater(10, [&] {
        ran << QStringLiteral("first");
        doLater(10, [&] { ran << QStringLiteral("next"); });
    });
    ASSERT_TRUE(waitUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("next")}));
}

TEST_F(DelayedCalls, CancelDoLaterDropsThePendingCall)
{
    int calls = 0;
    doLater(30, [&] { ++calls; });
    cancelDoLater();
    spin(120);
    EXPECT_EQ(calls, 0);
}
