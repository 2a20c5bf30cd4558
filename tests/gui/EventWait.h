#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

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

// Runs the event loop for aMilliseconds.
inline void spin(int aMilliseconds)
{
    waitUntil([] { return false; }, aMilliseconds);
}

} // namespace qv::test
