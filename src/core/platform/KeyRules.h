#pragma once

namespace qv {

// What the main window knows when Escape reaches it (after the frames that
// preview keys have passed on it).
struct TEscapeState {
    bool CatalogueShown = false;    // the catalogue is the working frame
    bool CatalogueOpened = false;   // it was unlocked once (its settings frame exists)
    bool Maintenance = false;       // the administrator settings of maintenance mode
    bool ControlRemembered = false; // a control of the window had the focus
    bool ControlIsEdit = false;     // that control is a text field
    bool EditHasText = false;
    bool EscapeEntryOpen = false; // a panel, section or popup waits for Escape
    bool OverlayVisible = false;
    bool BannerShown = false; // a message banner is up and has the keys
};

enum class TEscapeVerdict {
    PassOn,           // nothing for the window: the control keeps the key
    DismissBanner,    // the banner goes, and nothing else
    CloseTopEntry,    // the newest open panel, section or popup handles it
    ClickOverlayAway, // as a click on the dimmed view
    ClearField,       // the focused text field is emptied
    FocusStartFrame,  // the focus goes from an empty field to the working frame
    CloseWindow,
};

// The Escape rules of the main window, first match wins.
TEscapeVerdict escapeVerdict(const TEscapeState& aState);

} // namespace qv
