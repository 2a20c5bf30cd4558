#include "platform/BackgroundTask.h"

#include "EventWait.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace qv;
using qv::test::spin;
using qv::test::waitUntil;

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
    spin(50);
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
    spin(50);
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
    while (!finished)
        QThread::msleep(1);
    QThread::msleep(20);
    task.cancel();
    spin(50);
    EXPECT_FALSE(delivered);
}
