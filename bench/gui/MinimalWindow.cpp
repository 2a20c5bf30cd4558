// The cold start floor: the smallest Qt Widgets program that shows one
// window of the program's size (958 × 639) and paints it. Like the program
// under QUORVISTA_FIRST_PAINT, it writes the monotonic clock in nanoseconds
// ("first-paint <ns>") once its first frame is painted and quits.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

class TWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor(0x2b, 0x2f, 0x3a));
        if (FPainted)
            return;
        FPainted = true;
        QTimer::singleShot(0, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-paint %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }

private:
    bool FPainted = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TWindow window;
    window.resize(958, 639);
    window.show();
    return app.exec();
}
