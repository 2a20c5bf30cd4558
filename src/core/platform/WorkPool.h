#pragma once

#include "platform/HandOffAnnotations.h"

#include <QRunnable>

#include <utility>

class QThreadPool;

namespace qv {

// The pool the program's own long work runs on: background tasks and the
// helpers of a password batch. It is not Qt's global pool on purpose: Qt's
// raster engine splits large image draws across the global pool and waits
// for the pieces on the UI thread, so a global pool busy with bcrypt hashes
// would hold every repaint (and the whole UI thread) until the hashes end.
// One thread more than the cores: a batch that fills the cores still leaves
// a short task (a search, a check) a thread to start on.
QThreadPool* workPool();

// Ends every pool task (TPoolTask below): when the task ends it gives back
// what OpenSSL keeps for this thread (its random generator) while the task
// still counts as running. Pool threads are detached, and their own ending,
// which would free that state too, can still be under way after the pool's
// wait returned; if the program exits then, OpenSSL's exit clean-up and the
// thread's clean-up race and the state is lost (a leak report under the
// address sanitizer, one run in twenty-five). The next task on the thread
// builds the state again, which costs microseconds.
class TPoolTaskEnd {
public:
    TPoolTaskEnd() = default;
    ~TPoolTaskEnd();
    TPoolTaskEnd(const TPoolTaskEnd&) = delete;
    TPoolTaskEnd& operator=(const TPoolTaskEnd&) = delete;
};

// A task for a pool, made whole before it is handed over: poolTask builds it,
// then tells the thread sanitizer it is handed over, and the task's run takes
// the hand-over before it reads anything of itself. It gives back the
// thread's library state when it ends (TPoolTaskEnd).
template <typename Work> class TPoolTask final : public QRunnable {
public:
    explicit TPoolTask(Work aWork) : FWork(std::move(aWork)) {}
    void run() override
    {
        handOffAcquire(&gPoolQueueToken);
        const TPoolTaskEnd taskEnd;
        FWork();
    }

private:
    Work FWork;
};

template <typename Work> QRunnable* poolTask(Work aWork)
{
    QRunnable* task = new TPoolTask<Work>(std::move(aWork));
    handOffRelease(&gPoolQueueToken);
    return task;
}

} // namespace qv
