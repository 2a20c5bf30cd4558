/*
 * Makes each frame from a placeholder class, with one of its own for the catalogue, and hands it
 * over hidden; the other hooks have empty bodies.
 */
#include "shell/ShellHooks.h"

#include "shell/PlaceholderFrames.h"

namespace qv {

TFrame* createFrame(TFrameKind aKind, QWidget* aParent)
{
    TFrame* frame = nullptr;
    switch (aKind) {
    case TFrameKind::Catalog:
        frame = new TPlaceholderCatalog(aParent);
        break;
    default:
        frame = new TPlaceholderFrame(aKind, aParent);
        break;
    }
    frame->hide();
    return frame;
}

void runSilentInstall()
{
}

void runRemoval(bool, bool)
{
}

void ensureMachineKey()
{
}

} // namespace qv
