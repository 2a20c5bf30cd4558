#include "shell/TFrame.h"

namespace qv {

TFrame::TFrame(IFrameHost& aHost, TFrameKind aKind, QWidget* aParent)
    : QWidget(aParent), FHost(aHost), FKind(aKind)
{
    setObjectName(frameKindName(aKind));
}

} // namespace qv
