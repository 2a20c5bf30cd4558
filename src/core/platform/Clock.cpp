/*
 * Supplies the program's replaceable time source: readers follow an atomic pointer without
 * locking, while setClock exchanges owner and pointer under a mutex.
 */
#include "platform/Clock.h"

#include <QDateTime>
#include <QTimeZone>

#include <atomic>
#include <chrono>
#include <mutex>

namespace qv {

qint64 SystemClock::nowLocalSeconds() const
{
    const QDateTime local = QDateTime::currentDateTime();
    // Relabels the local date and time as UTC without converting, so the value jumps when the
    // local clock is changed.
    return QDateTime(local.date(), local.time(), QTimeZone::utc()).toSecsSinceEpoch();
}

qint64 SystemClock::steadyMilliseconds() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {
std::mutex gClockMutex;
std::shared_ptr<Clock> gClock;
SystemClock gSystemClock;
std::atomic<Clock*> gCurrent{&gSystemClock};
} // namespace

Clock& clock()
{
    return *gCurrent.load(std::memory_order_acquire);
}

std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> aClock)
{
    std::lock_guard lock(gClockMutex);
    std::shared_ptr<Clock> previous = std::move(gClock);
    gClock = std::move(aClock);
    gCurrent.store(gClock ? gClock.get() : &gSystemClock, std::memory_order_release);
    // clock() hands out plain references, so whoever receives the old clock must keep it while
    // they are in use.
    return previous;
}

} // namespace qv
