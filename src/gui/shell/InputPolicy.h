#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace qv {

class ISessionIdle;

// How the window sees its user: every input restarts the idle count (on the
// process clock), the session's idle time where the desktop tells it keeps
// work in other programs from counting as idle, a timer checks the idle
// time each second, logind's
// PrepareForSleep tells when the computer sleeps, and each key reaches the
// window's key chain before the focused control.
class TInputPolicy : public QObject {
    Q_OBJECT
public:
    // aKeyChain gets each key pressed in aWindow first and returns true when
    // it used it. aSession (not owned, may be nullptr) tells the session's
    // idle time.
    TInputPolicy(QWidget* aWindow, std::function<bool(QKeyEvent*)> aKeyChain,
                 ISessionIdle* aSession = nullptr);
    ~TInputPolicy() override;

    // Whole seconds since the session's last input (the program's own when
    // the session cannot say).
    qint64 idleSeconds() const;
    // Stops watching (the window goes away).
    void stop();

Q_SIGNALS:
    // Once a second while the window lives.
    void idleTick(qint64 aIdleSeconds);
    void prepareForSleep(bool aStart);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private Q_SLOTS:
    void onPrepareForSleep(bool aStart);

private:
    static bool pressFocusedButton(QWidget* aFocused, QKeyEvent* aKey);
    QWidget* FWindow;
    ISessionIdle* FSession;
    std::function<bool(QKeyEvent*)> FKeyChain;
    qint64 FLastInputAt = 0; // the process clock's steady milliseconds
    QTimer FIdleTimer;
    bool FWatching = true;
};

} // namespace qv
