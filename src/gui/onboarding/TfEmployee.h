#pragma once

#include "shell/TPlaceholderFrame.h"

namespace qv {

// An employee's account: access and password, for the operator.
// Not built yet: it shows its name.
class TfEmployee : public TPlaceholderFrame {
    Q_OBJECT
public:
    TfEmployee(IFrameHost& aHost, QWidget* aParent) : TPlaceholderFrame(aHost, TFrameKind::Employee, aParent) {}
};

} // namespace qv
