#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <functional>

namespace qv::test {

// Runs the event loop until aDone holds or aTimeout ms have passed.
inline bool waitUntil(const std::function<bool()>& aDone, int aTimeout = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!aDone()) {
        if (clock.elapsed() > aTimeout)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

// Runs the event loop until a timer of aMilliseconds started now has fired.
// Timers fire in the order they fall due, so every timer due before it has
// fired too: a check that something did not happen is conclusive afterwards,
// however slow the machine.
inline bool waitPastTimer(int aMilliseconds)
{
    QTimer sentinel;
    sentinel.setSingleShot(true);
    sentinel.setTimerType(Qt::PreciseTimer);
    sentinel.start(aMilliseconds);
    return waitUntil([&sentinel] { return !sentinel.isActive(); }, aMilliseconds + 30000);
}

// Runs the event loop for aMilliseconds.
inline void spin(int aMilliseconds)
{
    waitUntil([] { return false; }, aMilliseconds);
}

} // namespace qv::test
