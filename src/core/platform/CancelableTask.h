#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace qv {

// Runs one callback on the thread that owns this object after a delay, on a
// single-shot timer. A newer request replaces a pending one; a cancelled run
// never calls back, even when its timer was already due.
class TCancelableTask : public QObject {
    Q_OBJECT
public:
    explicit TCancelableTask(QObject* aParent = nullptr);

    // Cancels a pending run, then starts a new one.
    void Execute(int aMilliseconds, std::function<void()> aCallback);
    // Drops the pending run; never waits.
    void Cancel();
    // True while a run has neither fired nor been cancelled.
    bool pending() const { return FTimer.isActive(); }

private:
    void fire();

    QTimer FTimer;
    std::function<void()> FCallback;
};

// Runs aCallback once on the UI thread after aMilliseconds. There is at most
// one pending delayed call in the program: a newer request replaces it.
void doLater(int aMilliseconds, std::function<void()> aCallback);
// Cancels the pending delayed call, if any.
void cancelDoLater();
// Cancels and frees the process-wide task (at the end of the program).
void releaseDoLater();

} // namespace qv
