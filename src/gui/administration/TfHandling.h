#pragma once

#include "shell/TPlaceholderFrame.h"

namespace qv {

// The administrator settings of maintenance mode.
// Not built yet: it shows its name.
class TfHandling : public TPlaceholderFrame, public IStartFrame {
    Q_OBJECT
public:
    TfHandling(IFrameHost& aHost, QWidget* aParent) : TPlaceholderFrame(aHost, TFrameKind::Handling, aParent) {}
};

} // namespace qv
