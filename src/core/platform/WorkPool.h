#pragma once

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

// Put at the top of every task a pool runs: when the task ends it gives back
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

} // namespace qv
