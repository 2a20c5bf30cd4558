#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qv {

// Developer aid: waits until a window has settled (no animation running for a
// while) and saves a picture of it as PNG.
class TSettledShot : public QObject {
    Q_OBJECT
public:
    TSettledShot(QWidget* aWindow, QString aPath, QObject* aParent = nullptr);
    void start();

Q_SIGNALS:
    void saved(bool aOk);

private:
    void check();
    bool animating() const;

    QPointer<QWidget> FWindow;
    QString FPath;
    QTimer FTimer;
    QElapsedTimer FClock;
    int FQuietChecks = 0;
};

} // namespace qv
