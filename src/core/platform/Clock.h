#pragma once

#include <QtGlobal>

#include <memory>

namespace qv {

// Where "now" comes from. Times are whole seconds of the local wall-clock time
// written as if it were UTC: 14:30 local becomes 14:30 UTC, and reading it
// back the same way shows the local time at which it was written.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowLocalSeconds() const = 0;
};

class SystemClock final : public Clock {
public:
    qint64 nowLocalSeconds() const override;
};

// A clock that says what it is told; for tests.
class FixedClock final : public Clock {
public:
    explicit FixedClock(qint64 aSeconds) : FSeconds(aSeconds) {}
    qint64 nowLocalSeconds() const override { return FSeconds; }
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
