#include "shell/TActivityBar.h"

#include <QPainter>

#include <cmath>

namespace qv {

namespace {
constexpr int kPoints = 5;
constexpr int kCycle = 2400; // ms for one run of the points across the strip
} // namespace

TActivityBar::TActivityBar(QWidget* aParent) : QWidget(aParent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(194, 6);
    FTimer.setInterval(16);
    connect(&FTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void TActivityBar::start()
{
    FClock.start();
    FTimer.start();
    update();
}

void TActivityBar::stop()
{
    FTimer.stop();
    update();
}

void TActivityBar::setPointColor(const QColor& aColor)
{
    FColor = aColor;
    update();
}

void TActivityBar::paintEvent(QPaintEvent*)
{
    if (!running())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FColor);
    const double size = height();
    const double t = double(FClock.elapsed() % kCycle) / kCycle;
    for (int i = 0; i < kPoints; ++i) {
        // Each point starts a little later, races through the middle slowly
        // and leaves fast, as the system's indicator does.
        const double local = t * 1.6 - i * 0.08;
        if (local < 0 || local > 1)
            continue;
        const double eased = 0.5 + std::pow(2 * local - 1, 3) / 2;
        const double x = eased * (width() + size) - size;
        painter.drawEllipse(QRectF(x, 0, size, size));
    }
}

} // namespace qv
