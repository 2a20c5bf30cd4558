#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace qv {

// The overlay's activity indicator: a strip of points running across.
class TActivityBar : public QWidget {
    Q_OBJECT
public:
    explicit TActivityBar(QWidget* aParent = nullptr);

    void start();
    void stop();
    bool running() const { return FTimer.isActive(); }
    QColor pointColor() const { return FColor; }
    void setPointColor(const QColor& aColor);

protected:
    void paintEvent(QPaintEvent* aEvent) override;

private:
    QTimer FTimer;
    QElapsedTimer FClock;
    QColor FColor = Qt::white;
};

} // namespace qv
