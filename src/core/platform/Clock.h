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

// The process-wide clock: the one way to "now" for the whole program (the
// system clock unless a test replaced it).
Clock& clock();
// Replaces the process-wide clock; returns the previous one. Pass nullptr to
// restore the system clock.
std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> aClock);

} // namespace qv
