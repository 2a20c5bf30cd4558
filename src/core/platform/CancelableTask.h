#pragma once

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace qv {

// Runs one callback on the thread that owns this object after a delay. A
// background worker sleeps in 10 ms steps, then hands the call over without
// waiting; the call checks its own run's flag once more on arrival, so a
// cancel that comes after the hand-off still suppresses the callback.
class TCancelableTask : public QObject {
    Q_OBJECT
public:
    explicit TCancelableTask(QObject* aParent = nullptr);
    ~TCancelableTask() override;

    // Cancels a pending run (waiting for its worker), then starts a new one.
    void Execute(int aMilliseconds, std::function<void()> aCallback);
    // Sets the cancel flag and waits for the worker to end.
    void Cancel();
    // True while a run has neither fired nor been cancelled.
    bool pending() const;

private:
    struct TRun;
    std::shared_ptr<TRun> FTask;
    QThreadPool FPool; // its own thread, so a busy shared pool never delays it
};

// Runs aCallback once on the UI thread after aMilliseconds. There is at most
// one pending delayed call in the program: a newer request replaces it.
void doLater(int aMilliseconds, std::function<void()> aCallback);
// Cancels the pending delayed call, if any.
void cancelDoLater();
// Cancels and frees the process-wide task (at the end of the program).
void releaseDoLater();

} // namespace qv
