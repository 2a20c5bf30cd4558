#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include "platform/WorkPool.h"

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace qv {

// Asked of a long flow from another thread: stop at the next safe point. A
// flow that sees it leaves everything as it was before the flow began, as on
// any other failure.
class TStopFlag {
public:
    TStopFlag() : FStop(std::make_shared<std::atomic<bool>>(false)) {}
    bool stopRequested() const { return FStop->load(std::memory_order_relaxed); }
    void requestStop() const { FStop->store(true, std::memory_order_relaxed); }

private:
    std::shared_ptr<std::atomic<bool>> FStop;
};

// A way back to the UI from a pool thread. Made on the UI thread for an object
// living there; any thread may then post calls, which run on the application's
// thread while the object still lives. The pool thread never looks at the
// object: the calls go to the application object, which outlives every
// frame, and the object's guard is read on the UI thread, where it is
// deleted.
class TUiHandOff {
public:
    explicit TUiHandOff(QObject* aContext) : FContext(std::make_shared<const QPointer<QObject>>(aContext))
    {
        Q_ASSERT(!aContext || !QCoreApplication::instance()
                 || aContext->thread() == QCoreApplication::instance()->thread());
    }

    template <typename Call> void post(Call aCall) const
    {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [context = FContext, call = std::move(aCall)]() mutable {
                if (*context)
                    call();
            },
            Qt::QueuedConnection);
    }

private:
    std::shared_ptr<const QPointer<QObject>> FContext;
};

// The one way the program runs a core call off the UI thread. The work runs
// on a pool thread with a stop flag; its result is handed to aDone on the UI
// thread (aContext's, through a TUiHandOff), and only while aContext still
// lives and nobody asked the task to stop. Nothing blocks the UI thread:
// cancelling only raises the flag, and a result that arrives afterwards is
// dropped.
class TBackgroundTask {
public:
    TBackgroundTask() = default;

    // Runs aWork(stopFlag) -> R on the pool, then aDone(R) on aContext's
    // thread. R may be void (then aDone takes nothing).
    template <typename Work, typename Done>
    static TBackgroundTask run(QObject* aContext, Work aWork, Done aDone, QThreadPool* aPool = workPool());

    // Raises the stop flag: the work may end early and aDone is not called.
    void cancel() const { FStop.requestStop(); }
    bool cancelled() const { return FStop.stopRequested(); }
    // True until aDone has run or the task was cancelled.
    bool running() const { return FState && !FState->load() && !cancelled(); }
    const TStopFlag& stopFlag() const { return FStop; }

private:
    TStopFlag FStop;
    std::shared_ptr<std::atomic<bool>> FState; // set when the result was handed over
};

template <typename Work, typename Done>
TBackgroundTask TBackgroundTask::run(QObject* aContext, Work aWork, Done aDone, QThreadPool* aPool)
{
    TBackgroundTask task;
    task.FState = std::make_shared<std::atomic<bool>>(false);
    const TUiHandOff handOff(aContext);
    const TStopFlag stop = task.FStop;
    auto finished = task.FState;
    aPool->start([handOff, stop, finished, work = std::move(aWork), done = std::move(aDone)]() mutable {
        const TPoolTaskEnd taskEnd;
        using Result = std::invoke_result_t<Work, const TStopFlag&>;
        if constexpr (std::is_void_v<Result>) {
            work(stop);
            if (stop.stopRequested())
                return;
            handOff.post([stop, finished, done = std::move(done)]() mutable {
                if (stop.stopRequested())
                    return;
                finished->store(true);
                done();
            });
        } else {
            Result result = work(stop);
            if (stop.stopRequested())
                return;
            handOff.post([stop, finished, done = std::move(done), result = std::move(result)]() mutable {
                if (stop.stopRequested())
                    return;
                finished->store(true);
                done(std::move(result));
            });
        }
    });
    return task;
}

} // namespace qv
