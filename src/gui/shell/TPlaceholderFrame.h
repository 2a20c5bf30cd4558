#pragma once

#include "shell/TFrame.h"

namespace qv {

// Stands in for a frame that is not built yet: its class name on the view.
class TPlaceholderFrame : public TFrame {
    Q_OBJECT
public:
    TPlaceholderFrame(IFrameHost& aHost, QWidget* aParent);

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    // The text painted: the class name.
    virtual QString caption() const { return objectName(); }
};

} // namespace qv
