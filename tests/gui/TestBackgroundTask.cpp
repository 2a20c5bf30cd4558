#include "platform/BackgroundTask.h"

#include "EventWait.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace qv;
using qv::test::waitUntil;

namespace {

// Every task of the pool has ended, so each result that was handed over
// waits in the application's queue: delivering what is queued ends the
// task's story, and a check that something was not delivered is conclusive.
void deliverEverythingHandedOver()
{
    ASSERT_TRUE(workPool()->waitForDone(30000));
    QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(BackgroundTask, TheResultArrivesOnTheContextsThread)
{
    QObject context;
    Qt::HANDLE worker = nullptr;
    Qt::HANDLE delivered = nullptr;
    int result = 0;
    const TBackgroundTask task = TBackgroundTask::run(
        &context,
        [&](const TStopFlag&) {
            worker = QThread::currentThreadId();
            return 42;
        },
        [&](int aValue) {
            delivered = QThread::currentThreadId();
            result = aValue;
        });
    ASSERT_TRUE(waitUntil([&] { return result != 0; }));
    EXPECT_EQ(result, 42);
    EXPECT_EQ(delivered, QThread::currentThreadId());
    EXPECT_NE(worker, QThread::currentThreadId());
    EXPECT_FALSE(task.running());
}

TEST(BackgroundTask, ACancelledTaskStopsItsWorkAndNeverDelivers)
{
    QObject context;
    std::atomic<bool> started{false}, sawStop{false};
    bool delivered = false;
    const TBackgroundTask task = TBackgroundTask::run(
        &context,
        [&](const TStopFlag& aStop) {
            started = true;
            // A long flow looks at its stop flag between steps.
            for (int step = 0; step < 500 && !aStop.stopRequested(); ++step)
                QThread::msleep(2);
            sawStop = aStop.stopRequested();
        },
        [&]() { delivered = true; });
    ASSERT_TRUE(waitUntil([&] { return started.load(); }));
    EXPECT_TRUE(task.running());
    task.cancel();
    ASSERT_TRUE(waitUntil([&] { return sawStop.load(); }));
    deliverEverythingHandedOver();
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(task.running());
}

TEST(BackgroundTask, AResultForAContextThatDiedIsDropped)
{
    auto context = std::make_unique<QObject>();
    std::atomic<bool> release{false}, finished{false};
    bool delivered = false;
    TBackgroundTask::run(
        context.get(),
        [&](const TStopFlag&) {
            while (!release)
                QThread::msleep(1);
            finished = true;
            return 1;
        },
        [&](int) { delivered = true; });
    context.reset();
    release = true;
    ASSERT_TRUE(waitUntil([&] { return finished.load(); }));
    deliverEverythingHandedOver();
    EXPECT_FALSE(delivered);
}

TEST(BackgroundTask, ACancelAfterTheResultWasQueuedStillSuppressesIt)
{
    QObject context;
    std::atomic<bool> finished{false};
    bool delivered = false;
    const TBackgroundTask task = TBackgroundTask::run(
        &context, [&](const TStopFlag&) { finished = true; }, [&]() { delivered = true; });
    // The worker is done and its hand-over waits on this thread's queue.
    ASSERT_TRUE(workPool()->waitForDone(30000));
    EXPECT_TRUE(finished.load());
    task.cancel();
    deliverEverythingHandedOver();
    EXPECT_FALSE(delivered);
}

// The UI deletes contexts while their work ends on the pool: the pool never
// looks at a context (the thread sanitizer build checks that nothing races),
// and the results of the deleted ones are dropped on the UI thread.
TEST(BackgroundTask, ContextsDeletedWhileTheirWorkEndsGetNothing)
{
    constexpr int kTasks = 200;
    int delivered = 0;
    for (int i = 0; i < kTasks; ++i) {
        auto context = std::make_unique<QObject>();
        TBackgroundTask::run(
            context.get(), [](const TStopFlag&) { return 1; }, [&](int aValue) { delivered += aValue; });
        context.reset();
    }
    deliverEverythingHandedOver();
    EXPECT_EQ(delivered, 0);

    // A context that lives gets its result from the same pool.
    QObject kept;
    TBackgroundTask::run(
        &kept, [](const TStopFlag&) { return 1; }, [&](int aValue) { delivered += aValue; });
    deliverEverythingHandedOver();
    EXPECT_EQ(delivered, 1);
}
