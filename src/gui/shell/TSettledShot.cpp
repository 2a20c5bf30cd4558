#include "shell/TSettledShot.h"

#include "platform/CancelableTask.h"

#include <QAbstractAnimation>
#include <QPixmap>

namespace qv {

namespace {
constexpr int kInterval = 100;
constexpr int kQuietChecks = 8;   // 800 ms without movement
constexpr int kMinimum = 1500;    // the start sequence's delays
constexpr int kMaximum = 15000;
} // namespace

TSettledShot::TSettledShot(QWidget* aWindow, QString aPath, QObject* aParent)
    : QObject(aParent), FWindow(aWindow), FPath(std::move(aPath))
{
    FTimer.setInterval(kInterval);
    connect(&FTimer, &QTimer::timeout, this, &TSettledShot::check);
}

void TSettledShot::start()
{
    FClock.start();
    FTimer.start();
}

bool TSettledShot::animating() const
{
    for (const QAbstractAnimation* animation : FWindow->findChildren<QAbstractAnimation*>())
        if (animation->state() == QAbstractAnimation::Running)
            return true;
    return false;
}

void TSettledShot::check()
{
    if (!FWindow) {
        FTimer.stop();
        Q_EMIT saved(false);
        return;
    }
    FQuietChecks = animating() ? 0 : FQuietChecks + 1;
    const bool settled = FQuietChecks >= kQuietChecks && FClock.elapsed() >= kMinimum;
    if (!settled && FClock.elapsed() < kMaximum)
        return;
    FTimer.stop();
    Q_EMIT saved(FWindow->grab().save(FPath, "PNG"));
}

} // namespace qv
