#pragma once

#include "shell/TPlaceholderFrame.h"

namespace qv {

// Operator onboarding: key file, own record, lock code, first download.
// Not built yet: it shows its name.
class TfOperator : public TPlaceholderFrame {
    Q_OBJECT
public:
    TfOperator(IFrameHost& aHost, QWidget* aParent) : TPlaceholderFrame(aHost, TFrameKind::Operator, aParent) {}
};

} // namespace qv
