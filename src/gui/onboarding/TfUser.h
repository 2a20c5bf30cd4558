#pragma once

#include "shell/TPlaceholderFrame.h"

namespace qv {

// User sign-in: PIN, password, lock code.
// Not built yet: it shows its name.
class TfUser : public TPlaceholderFrame {
    Q_OBJECT
public:
    TfUser(IFrameHost& aHost, QWidget* aParent) : TPlaceholderFrame(aHost, TFrameKind::User, aParent) {}
};

} // namespace qv
