#include "platform/CancelableTask.h"

#include "EventWait.h"

#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::waitPastTimer;
using qv::test::waitUntil;

class DelayedCalls : public ::testing::Test {
protected:
    void TearDown() override { releaseDoLater(); }
};

// The delayed calls run on one single-shot timer of the UI thread: a newer
// request restarts it, a cancel stops it. Each check that a call did not run
// waits until a later timer has fired (timers fire in the order they fall due).

TEST_F(DelayedCalls, TwoRequestsInARowRunOnlyTheSecond)
{
    QStringList ran;
    doLater(50, [&] { ran << QStringLiteral("first"); });
    doLater(50, [&] { ran << QStringLiteral("second"); });
    ASSERT_TRUE(waitPastTimer(100));
    EXPECT_EQ(ran, QStringList{QStringLiteral("second")});
}

TEST_F(DelayedCalls, ANewerRequestReplacesAnOlderOneThatIsAlreadyDue)
{
    QStringList ran;
    doLater(0, [&] { ran << QStringLiteral("first"); });
    // The first timer is due, but the UI thread has not run its event loop.
    QThread::msleep(20);
    doLater(20, [&] { ran << QStringLiteral("second"); });
    ASSERT_TRUE(waitPastTimer(60));
    EXPECT_EQ(ran, QStringList{QStringLiteral("second")});
}

TEST_F(DelayedCalls, ACancelOfADueTimerSuppressesTheCallback)
{
    TCancelableTask task;
    int calls = 0;
    task.Execute(0, [&] { ++calls; });
    QThread::msleep(20); // due, not yet run: the event loop has not turned
    task.Cancel();
    EXPECT_FALSE(task.pending());
    ASSERT_TRUE(waitPastTimer(20));
    EXPECT_EQ(calls, 0);
}

TEST_F(DelayedCalls, RunsOnceAfterTheDelayOnTheOwningThread)
{
    TCancelableTask task;
    int calls = 0;
    Qt::HANDLE thread = nullptr;
    task.Execute(120, [&] {
        ++calls;
        thread = QThread::currentThreadId();
    });
    // A timer started now with a shorter delay fires first, however late the
    // event loop turns: the call waits for its own delay.
    int callsEarlier = -1;
    bool pendingEarlier = false;
    QObject receiver;
    QTimer::singleShot(60, Qt::PreciseTimer, &receiver, [&] {
        callsEarlier = calls;
        pendingEarlier = task.pending();
    });
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
    EXPECT_EQ(callsEarlier, 0);
    EXPECT_TRUE(pendingEarlier);
    EXPECT_FALSE(task.pending());
    // Single-shot: a later timer finds it ran once.
    ASSERT_TRUE(waitPastTimer(150));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(thread, QThread::currentThreadId());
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
    ASSERT_TRUE(waitPastTimer(60));
    EXPECT_EQ(calls, 0);
}
