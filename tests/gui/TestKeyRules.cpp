/*
 * Checks the decision behind the Escape key as a plain table, with no window involved. Three
 * helpers build the usual state of the catalogue, the first run and maintenance mode, and a fourth
 * changes single flags on a copy. Each row passes its state to escapeVerdict() and compares the
 * verdict. Rows that set several flags at once fix which rule wins.
 */
#include "platform/KeyRules.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// aOpened tells whether the first unlock has happened. A control counts as remembered here, so
// rows about a missing one switch that flag off themselves.
TEscapeState catalogue(bool aOpened)
{
    TEscapeState state;
    state.CatalogueShown = true;
    state.CatalogueOpened = aOpened;
    state.ControlRemembered = true;
    return state;
}

TEscapeState firstRun()
{
    TEscapeState state;
    state.ControlRemembered = true;
    return state;
}

// Built on firstRun(), so a change to that base state also reaches every maintenance row.
TEscapeState maintenance()
{
    TEscapeState state = firstRun();
    state.Maintenance = true;
    return state;
}

// Takes the state by value, so a row changes only its own copy, and returns it for use inside the
// table. Any callable that accepts a TEscapeState reference will do.
template <typename Change> TEscapeState with(TEscapeState aState, Change aChange)
{
    aChange(aState);
    return aState;
}

} // namespace

// Order shows in pairs of rows. In the opened catalogue, a popup together with the overlay gives
// CloseTopEntry, while the overlay alone gives ClickOverlayAway: the popup is asked first. The
// mode matters too: a field with text gives PassOn in the first run but ClearField in maintenance.
// A new rule needs a row that also meets the rules next to it, or its place stays unchecked.
TEST(EscapeRules, TheFirstMatchingRuleDecides)
{
    struct Case {
        const char* name;
        TEscapeState state;
        TEscapeVerdict expected;
    } cases[] = {
        // The catalogue never closes the window; before its first unlock Escape does nothing.
        {"catalogue before the first unlock",
         with(catalogue(false), [](auto& s) { s.OverlayVisible = true; }), TEscapeVerdict::PassOn},
        {"catalogue, nothing open", catalogue(true), TEscapeVerdict::PassOn},
        {"catalogue, a popup open", with(catalogue(true), [](auto& s) { s.EscapeEntryOpen = true; }),
         TEscapeVerdict::CloseTopEntry},
        {"catalogue, popup over the overlay",
         with(catalogue(true), [](auto& s) { s.EscapeEntryOpen = s.OverlayVisible = true; }),
         TEscapeVerdict::CloseTopEntry},
        {"catalogue, overlay only", with(catalogue(true), [](auto& s) { s.OverlayVisible = true; }),
         TEscapeVerdict::ClickOverlayAway},
        {"catalogue, no control remembered",
         with(catalogue(true), [](auto& s) { s.ControlRemembered = false; }), TEscapeVerdict::PassOn},
        // First run.
        {"first run, no control remembered", with(firstRun(), [](auto& s) { s.ControlRemembered = false; }),
         TEscapeVerdict::CloseWindow},
        {"first run, a text field keeps it",
         with(firstRun(), [](auto& s) { s.ControlIsEdit = s.EditHasText = s.EscapeEntryOpen = true; }),
         TEscapeVerdict::PassOn},
        {"first run, the agreement declines", with(firstRun(), [](auto& s) { s.EscapeEntryOpen = true; }),
         TEscapeVerdict::CloseTopEntry},
        {"first run, a button", firstRun(), TEscapeVerdict::CloseWindow},
        {"first run, the overlay does not count", with(firstRun(), [](auto& s) { s.OverlayVisible = true; }),
         TEscapeVerdict::CloseWindow},
        // Maintenance mode.
        {"maintenance, field with text",
         with(maintenance(), [](auto& s) { s.ControlIsEdit = s.EditHasText = true; }),
         TEscapeVerdict::ClearField},
        {"maintenance, empty field", with(maintenance(), [](auto& s) { s.ControlIsEdit = true; }),
         TEscapeVerdict::FocusStartFrame},
        {"maintenance, button over the overlay",
         with(maintenance(), [](auto& s) { s.OverlayVisible = true; }), TEscapeVerdict::ClickOverlayAway},
        {"maintenance, button", maintenance(), TEscapeVerdict::CloseWindow},
        {"maintenance, no control remembered",
         with(maintenance(), [](auto& s) { s.ControlRemembered = false; }), TEscapeVerdict::CloseWindow},
        // A banner takes Escape before anything under it, wherever it shows.
        {"first run, a banner over the lock-code step",
         with(firstRun(), [](auto& s) { s.BannerShown = s.OverlayVisible = true; }),
         TEscapeVerdict::DismissBanner},
        {"first run, a banner over the agreement",
         with(firstRun(), [](auto& s) { s.BannerShown = s.EscapeEntryOpen = true; }),
         TEscapeVerdict::DismissBanner},
        {"catalogue, the birthday notice over the field column",
         with(catalogue(true), [](auto& s) { s.BannerShown = s.EscapeEntryOpen = s.OverlayVisible = true; }),
         TEscapeVerdict::DismissBanner},
        {"maintenance, a banner over a field with text",
         with(maintenance(), [](auto& s) { s.BannerShown = s.ControlIsEdit = s.EditHasText = true; }),
         TEscapeVerdict::DismissBanner},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the row's name tells which one
    // failed. The casts print the verdicts as numbers.
    for (const Case& c : cases)
        EXPECT_EQ(int(escapeVerdict(c.state)), int(c.expected)) << c.name;
}
