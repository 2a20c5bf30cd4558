#pragma once

#include "shell/TPlaceholderFrame.h"

namespace qv {

// Administrator setup: server script, robots.txt, operator key.
// Not built yet: it shows its name.
class TfAdministrator : public TPlaceholderFrame {
    Q_OBJECT
public:
    TfAdministrator(IFrameHost& aHost, QWidget* aParent) : TPlaceholderFrame(aHost, TFrameKind::Administrator, aParent) {}
};

} // namespace qv
