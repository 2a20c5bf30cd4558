/*
 * Keeps one banner for the window, made at the first request and used again for later ones. Calls
 * about theme, language, size or closing are passed on to it, and do nothing while there is none.
 */
#include "shell/BannerSlot.h"

#include "shell/Animations.h"
#include "shell/TfMessage.h"
#include "shell/TfShutter.h"

namespace qv {

TBannerSlot::TBannerSlot(QWidget& aWindow, IBannerHost& aHost, TfShutter& aOverlay)
    : FWindow(aWindow), FHost(aHost), FOverlay(aOverlay)
{}

void TBannerSlot::show(const TBannerOptions& aOptions)
{
    FOverlay.setBlocked(aOptions.Blocked);
    if (FWindow.isVisible())
        FOverlay.hideActivity();
    else
        FOverlay.stopActivity();
    // A banner still in view has its animations finished before it is hidden, so their completion
    // callbacks run before the new options are shown, not after.
    if (!FMessage) {
        FMessage = new TfMessage(&FWindow, FHost);
        FMessage->runFrame();
    } else if (FMessage->isVisible()) {
        finishAnimations(FMessage);
        FMessage->hide();
    }
    FMessage->showOptions(aOptions);
}

// The deletion is deferred, but the pointer is cleared at once, so the next show() makes a new
// banner.
void TBannerSlot::free()
{
    if (FMessage)
        FMessage->deleteLater();
    FMessage = nullptr;
}

// A banner that is still visible but on its way out counts as not shown.
bool TBannerSlot::shown() const
{
    return FMessage && FMessage->isVisible() && !FMessage->hiding();
}

void TBannerSlot::dismiss()
{
    if (FMessage)
        FMessage->dismiss();
}

void TBannerSlot::overlayClosing()
{
    if (FMessage && FMessage->isVisible())
        FMessage->slideOut();
}

void TBannerSlot::themeChanged()
{
    if (FMessage)
        FMessage->updateTheme();
}

void TBannerSlot::languageChanged()
{
    if (FMessage)
        FMessage->languageChanged();
}

// A hidden banner, or one being animated, keeps its geometry.
void TBannerSlot::windowResized()
{
    if (FMessage && FMessage->isVisible() && !isAnimating(FMessage))
        FMessage->relayout();
}

} // namespace qv
