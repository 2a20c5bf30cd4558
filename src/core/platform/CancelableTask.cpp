#include "platform/CancelableTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <atomic>

namespace qv {

struct TCancelableTask::TRun {
    std::atomic<bool> FCancelled{false};
    QSemaphore FDone;
};

TCancelableTask::TCancelableTask(QObject* aParent) : QObject(aParent)
{
    FPool.setMaxThreadCount(1);
}

TCancelableTask::~TCancelableTask()
{
    Cancel();
}

void TCancelableTask::Execute(int aMilliseconds, std::function<void()> aCallback)
{
    Cancel();
    auto run = std::make_shared<TRun>();
    FTask = run;
    QPointer<TCancelableTask> self(this);
    FPool.start([run, self, aMilliseconds, callback = std::move(aCallback)]() mutable {
        QElapsedTimer clock;
        clock.start();
        while (!run->FCancelled.load() && clock.elapsed() < aMilliseconds)
            QThread::msleep(10);
        if (!run->FCancelled.load() && self) {
            QMetaObject::invokeMethod(
                self.data(),
                [run, callback = std::move(callback)]() {
                    if (run->FCancelled.exchange(true))
                        return;
                    callback();
                },
                Qt::QueuedConnection);
        }
        run->FDone.release();
    });
}

void TCancelableTask::Cancel()
{
    if (!FTask)
        return;
    FTask->FCancelled.store(true);
    FTask->FDone.acquire();
    FTask.reset();
}

bool TCancelableTask::pending() const
{
    return FTask && !FTask->FCancelled.load();
}

namespace {
std::unique_ptr<TCancelableTask>& sharedTask()
{
    static std::unique_ptr<TCancelableTask> task;
    return task;
}
} // namespace

void doLater(int aMilliseconds, std::function<void()> aCallback)
{
    auto& task = sharedTask();
    if (!task)
        task = std::make_unique<TCancelableTask>();
    task->Execute(aMilliseconds, std::move(aCallback));
}

void cancelDoLater()
{
    if (sharedTask())
        sharedTask()->Cancel();
}

void releaseDoLater()
{
    sharedTask().reset();
}

} // namespace qv
