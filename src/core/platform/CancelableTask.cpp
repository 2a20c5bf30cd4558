#include "platform/CancelableTask.h"

#include <memory>

namespace qv {

TCancelableTask::TCancelableTask(QObject* aParent) : QObject(aParent)
{
    FTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; a delay is a lower bound here.
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TCancelableTask::fire);
}

void TCancelableTask::Execute(int aMilliseconds, std::function<void()> aCallback)
{
    Cancel();
    FCallback = std::move(aCallback);
    FTimer.start(qMax(0, aMilliseconds));
}

void TCancelableTask::Cancel()
{
    // Timers fire from the event loop of this thread, so a stopped timer can
    // no longer call back, even when it was already due.
    FTimer.stop();
    FCallback = nullptr;
}

void TCancelableTask::fire()
{
    if (!FCallback)
        return;
    // The callback may schedule the next run: take it out first.
    std::function<void()> callback = std::move(FCallback);
    FCallback = nullptr;
    callback();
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
