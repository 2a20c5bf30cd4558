#pragma once

#include "shell/TPlaceholderFrame.h"

namespace qv {

// The settings frame: theme, language, lock code, profile removal.
// Not built yet: it shows its name.
class TfRegulator : public TPlaceholderFrame {
    Q_OBJECT
public:
    TfRegulator(IFrameHost& aHost, QWidget* aParent) : TPlaceholderFrame(aHost, TFrameKind::Regulator, aParent) {}
};

} // namespace qv
