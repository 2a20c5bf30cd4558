#pragma once

#include "platform/Clock.h"

#include <memory>

namespace qv::test {

// A clock that says what it is told. Its steady time moves with the seconds
// it is set to, so a jump reads as that much idle time.
class FixedClock final : public Clock {
public:
    explicit FixedClock(qint64 aSeconds) : FSeconds(aSeconds) {}
    qint64 nowLocalSeconds() const override { return FSeconds; }
    qint64 steadyMilliseconds() const override { return FSeconds * 1000; }
    void set(qint64 aSeconds) { FSeconds = aSeconds; }

private:
    qint64 FSeconds;
};

// A fixed clock at aSeconds is the process clock for the lifetime of the
// object; the clock before it comes back afterwards. Everything that reads
// "now" (the files, the database, the frames) reads this one meanwhile.
class ScopedClock {
public:
    explicit ScopedClock(qint64 aSeconds)
        : FClock(std::make_shared<FixedClock>(aSeconds)), FPrevious(setClock(FClock))
    {}
    ~ScopedClock() { setClock(std::move(FPrevious)); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

    void set(qint64 aSeconds) { FClock->set(aSeconds); }
    qint64 nowLocalSeconds() const { return FClock->nowLocalSeconds(); }

private:
    std::shared_ptr<FixedClock> FClock;
    std::shared_ptr<Clock> FPrevious;
};

} // namespace qv::test
