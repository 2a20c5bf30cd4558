#pragma once

#include "shell/TPlaceholderFrame.h"

namespace qv {

// The catalogue and its lock screen. Not built yet: it shows its name and
// whether it is locked, starts locked, and locks when the window asks.
class TfCatalog : public TPlaceholderFrame, public ILockScreen, public IStartFrame {
    Q_OBJECT
public:
    TfCatalog(IFrameHost& aHost, QWidget* aParent);

    void runFrame() override;
    bool lockScreenShown() const override { return FLocked; }
    void shakeIt() override {}
    // Presses the lock button.
    void lockNow();

protected:
    QString caption() const override;

private:
    void lockRequested();

    bool FLocked = true;
};

} // namespace qv
