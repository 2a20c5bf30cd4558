#pragma once

#include <QObject>

namespace qv {

// Developer aid for the cold start benchmark (bench/gui/cold-start.py),
// never seen by users: with QUORVISTA_FIRST_PAINT set in the environment,
// once the lock view's first frame has been painted and handed to the
// display, the program writes the monotonic clock in nanoseconds
// ("first-paint <ns>") to standard output and quits.
class TFirstPaintProbe : public QObject {
public:
    // Watches the application when the variable is set; otherwise does nothing.
    explicit TFirstPaintProbe(QObject* aParent = nullptr);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    bool FSeen = false;
};

} // namespace qv
