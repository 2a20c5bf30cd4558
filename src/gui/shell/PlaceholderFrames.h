#pragma once

#include "shell/TFrame.h"

namespace qv {

// Stands in for a frame that is not built yet: its name on the view.
class TPlaceholderFrame : public TFrame {
    Q_OBJECT
public:
    TPlaceholderFrame(TFrameKind aKind, QWidget* aParent);
    void runFrame() override;

protected:
    void paintEvent(QPaintEvent* aEvent) override;
};

// Stands in for the catalogue: starts with its lock screen shown.
class TPlaceholderCatalog : public TCatalogFrame {
    Q_OBJECT
public:
    explicit TPlaceholderCatalog(QWidget* aParent);
    void runFrame() override;
    bool lockScreenShown() const override { return FLocked; }
    void lockNow() override;

protected:
    void paintEvent(QPaintEvent* aEvent) override;

private:
    bool FLocked = true;
};

} // namespace qv
