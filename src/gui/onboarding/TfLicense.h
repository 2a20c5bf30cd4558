#pragma once

#include "shell/TPlaceholderFrame.h"

namespace qv {

// The agreement and the notices of each role.
// Not built yet: it shows its name.
class TfLicense : public TPlaceholderFrame {
    Q_OBJECT
public:
    TfLicense(IFrameHost& aHost, QWidget* aParent) : TPlaceholderFrame(aHost, TFrameKind::License, aParent) {}
};

} // namespace qv
