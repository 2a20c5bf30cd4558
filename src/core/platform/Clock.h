#pragma once

#include <QtGlobal>

#include <memory>

namespace qv {

inline constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

// Where "now" comes from. Times are whole seconds of the local wall-clock time
// written as if it were UTC: 14:30 local becomes 14:30 UTC, and reading it
// back the same way shows the local time at which it was written.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowLocalSeconds() const = 0;
    // A time that only moves forward, for measuring spans such as the user's
    // idle time; its zero means nothing.
    virtual qint64 steadyMilliseconds() const = 0;
};

class SystemClock final : public Clock {
public:
    qint64 nowLocalSeconds() const override;
    qint64 steadyMilliseconds() const override;
};

// A clock that says what it is told; for tests. Its steady time moves with
// the seconds it is set to.
class FixedClock final : public Clock {
public:
    explicit FixedClock(qint64 aSeconds) : FSeconds(aSeconds) {}
    qint64 nowLocalSeconds() const override { return FSeconds; }
    qint64 steadyMilliseconds() const override { return FSeconds * 1000; }
    void set(qint64 aSeconds) { FSeconds = aSeconds; }

private:
    qint64 FSeconds;
};

// The process-wide clock (the system clock unless a test replaced it).
Clock& clock();
// Replaces the process-wide clock; returns the previous one. Pass nullptr to
// restore the system clock.
std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> aClock);

} // namespace qv
