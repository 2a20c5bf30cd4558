#pragma once

#include "shell/TPlaceholderFrame.h"

namespace qv {

// The first-run wizard: website address, role, hand-over to the role's frame.
// Not built yet: it shows its name and plays the first start's intro.
class TfWizard : public TPlaceholderFrame, public IStartFrame {
    Q_OBJECT
public:
    TfWizard(IFrameHost& aHost, QWidget* aParent) : TPlaceholderFrame(aHost, TFrameKind::Wizard, aParent) {}

    void runFrame() override
    {
        show();
        // The emblem's flight ends in the window's intro.
        host().playIntro();
    }
};

} // namespace qv
