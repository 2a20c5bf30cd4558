#include "shell/FrameRegistry.h"

#include "shell/TPlaceholderFrame.h"

#include <array>

namespace qv {

namespace {

std::array<TFrameFactory, kFrameKindCount>& factories()
{
    static std::array<TFrameFactory, kFrameKindCount> table;
    return table;
}

} // namespace

void registerFrame(TFrameKind aKind, TFrameFactory aFactory)
{
    factories()[size_t(aKind)] = std::move(aFactory);
}

TFrame* makeFrame(TFrameKind aKind, IFrameHost& aHost, QWidget* aParent)
{
    const TFrameFactory& factory = factories()[size_t(aKind)];
    TFrame* frame = factory ? factory(aHost, aParent) : new TPlaceholderFrame(aHost, aParent);
    // The frame is known by its class name (tests and the screenshot option).
    frame->setObjectName(frameKindName(aKind));
    frame->hide();
    return frame;
}

} // namespace qv
