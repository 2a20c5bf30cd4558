#include "platform/KeyRules.h"

namespace qv {

TEscapeVerdict escapeVerdict(const TEscapeState& aState)
{
    // A banner lies over everything else: Escape takes it away and does no
    // more (it neither closes a panel under it nor ends the setup).
    if (aState.BannerShown)
        return TEscapeVerdict::DismissBanner;
    // In the catalogue Escape closes what was opened last, then the overlay;
    // it never closes the window, and before the first unlock it does nothing.
    if (aState.CatalogueShown) {
        if (!aState.CatalogueOpened)
            return TEscapeVerdict::PassOn;
        if (aState.EscapeEntryOpen)
            return TEscapeVerdict::CloseTopEntry;
        return aState.OverlayVisible ? TEscapeVerdict::ClickOverlayAway : TEscapeVerdict::PassOn;
    }
    if (!aState.ControlRemembered)
        return TEscapeVerdict::CloseWindow;
    if (aState.Maintenance) {
        if (aState.ControlIsEdit)
            return aState.EditHasText ? TEscapeVerdict::ClearField : TEscapeVerdict::FocusStartFrame;
        return aState.OverlayVisible ? TEscapeVerdict::ClickOverlayAway : TEscapeVerdict::CloseWindow;
    }
    // In the first-run frames a text field keeps its Escape; the agreement
    // declines; anything else closes the window.
    if (aState.ControlIsEdit)
        return TEscapeVerdict::PassOn;
    return aState.EscapeEntryOpen ? TEscapeVerdict::CloseTopEntry : TEscapeVerdict::CloseWindow;
}

} // namespace qv
