#include "FirstPaintProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace qv {

TFirstPaintProbe::TFirstPaintProbe(QObject* aParent) : QObject(aParent)
{
    if (qEnvironmentVariableIsSet("QUORVISTA_FIRST_PAINT"))
        QCoreApplication::instance()->installEventFilter(this);
}

bool TFirstPaintProbe::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (!FSeen && aEvent->type() == QEvent::Paint && aWatched->inherits("qv::TLockView")) {
        FSeen = true;
        // The window's paint pass ends with the flush to the display; the
        // zero timer fires after it.
        QTimer::singleShot(0, this, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-paint %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    return false;
}

} // namespace qv
