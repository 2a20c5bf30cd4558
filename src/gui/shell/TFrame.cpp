/*
 * Passes the parent to QWidget and keeps the host by reference.
 */
#include "shell/TFrame.h"

namespace qv {

TFrame::TFrame(IFrameHost& aHost, QWidget* aParent) : QWidget(aParent), FHost(aHost) {}

} // namespace qv
