#pragma once

#include "shell/FrameKind.h"

#include <functional>

class QWidget;

namespace qv {

class IFrameHost;
class TFrame;

// How the window gets a frame without knowing its class: each frame folder
// registers a factory for its kinds at start (see registerFrames in the GUI
// library). A kind without a factory gets a placeholder that shows its name.
using TFrameFactory = std::function<TFrame*(IFrameHost& aHost, QWidget* aParent)>;

void registerFrame(TFrameKind aKind, TFrameFactory aFactory);
// Makes a hidden frame of aKind with aParent.
TFrame* makeFrame(TFrameKind aKind, IFrameHost& aHost, QWidget* aParent);

} // namespace qv
