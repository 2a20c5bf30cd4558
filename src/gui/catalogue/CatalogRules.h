#pragma once

#include "exchange/Synchronisation.h"
#include "shell/ShellTypes.h"

#include <Qt>

#include <QString>

namespace qv {

// The catalogue's rules that need no widget: the header's proportions, the
// counter's style, the keys of the search box and of the frame. The frame
// asks them and moves its controls; tests ask them without a display.
namespace catalogrules {

// The frame was designed 958 pixels wide; the header keeps its proportions.
inline constexpr int kDesignWidth = 958;
inline constexpr int kHeaderHeight = 32;
inline constexpr int kButtonWidth = 48; // alphabet, update and lock buttons
inline constexpr int kSortWidth = 24;
inline constexpr int kColumnWidth = 48; // the open field column
inline constexpr int kIconSide = 48;
inline constexpr int kTypingDelay = 100; // ms between the last keystroke and the query
inline constexpr int kIdleLockSeconds = 45;

struct THeaderLayout {
    int SearchLeft = 0;
    int SearchWidth = 0;
    int UpdateLeft = 0;
    int LockLeft = 0;
    bool operator==(const THeaderLayout&) const = default;
};

// The search box takes W − round(W × 576 / 958) at round(W × 288 / 958); the
// update and lock buttons stand side by side in the middle of what is left
// to the right of it, less the room of two buttons.
THeaderLayout headerLayout(int aWidth);

// How the record counter looks: bold while there is search text, underlined
// while a filter switch is on, red while the operator's own record is
// missing from the directory.
struct TCounterStyle {
    bool Bold = false;
    bool Underline = false;
    bool Red = false;
    bool operator==(const TCounterStyle&) const = default;
};
TCounterStyle counterStyle(bool aSearchText, bool aCaseSwitch, bool aWordSwitch, bool aOwnRecordMissing);

// The lock view's code panel: taller on a maximised window.
int lockPanelHeight(bool aMaximized);

// What a key in the search box does.
enum class TSearchKey {
    PassOn,      // the edit handles it
    Swallow,     // Enter: nothing
    ClearText,   // Esc with text
    CloseColumn, // Esc without text while the field column is open
    FocusList,   // Esc otherwise
    SelectFirst, // Down, Page Down, End at the end of the text: into the list
    OpenFilters, // Ctrl+F
    Refuse,      // Ctrl with plus, minus, 0 or B: the box shakes
};
struct TSearchKeyState {
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    bool HasText = false;
    bool ColumnOpen = false;
    bool CaretAtEnd = true;
    bool ListHasItems = false;
};
TSearchKey searchKey(const TSearchKeyState& aState);

// The frame's own Ctrl keys, seen before any control: F search, L lock,
// M field column, S sort order, U update. Only while the list is open
// (not locked) and no side panel covers it.
enum class TFrameKey { None, Search, Lock, Column, Sort, Update };
TFrameKey frameKey(int aKey, Qt::KeyboardModifiers aModifiers, bool aLocked, bool aPanelShown);

// What a key on the record list does before the list moves its selection.
enum class TListKey {
    PassOn,   // the list handles it (moving the selection)
    Swallow,  // nothing happens
    OpenCard, // Enter with a selected item: its card
    ClearSelection,
    CloseColumn,  // Esc without a selection while the field column is open
    ToSearch,     // Up, Left, Home, Page Up on the first item: the search box, caret at the end
    CopyContacts, // Ctrl+C: the operator copies the password message, a user the contacts
    CopyVCard,    // Ctrl+Shift+C: the selected record as a vCard
    Menu,         // the menu key or Shift+F10: the list's context menu
};
struct TListKeyState {
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    int Selected = -1; // the selected row, -1 none
    int Count = 0;     // items in the list
    bool ColumnOpen = false;
    bool ScrollBarDragged = false;
};
TListKey listKey(const TListKeyState& aState);

// The label of the word switch: "Exact word match" for fewer than two words
// of search text, "Exact words only" from two on.
const QString& wordSwitchLabel(const QString& aSearchText);

// What the update button leaves when a synchronisation ends.
enum class TSyncStep {
    Show,         // the message below, or the overlay goes when there is none
    Restart,      // the program starts again (the directory went away on the server)
    CleanRestart, // the same, and the local files go first
    Nothing,      // the window is closing: nothing more is shown
};
struct TSyncEnd {
    TSyncStep Step = TSyncStep::Show;
    bool Reopen = false;    // the directory is opened again where its file is
    bool Refresh = false;   // the list is read again
    bool Attention = false; // the operator's unpublished-change marker is set again
    TBannerKind Kind = TBannerKind::Plain;
    QString Text; // empty: no message
    bool operator==(const TSyncEnd&) const = default;
};
TSyncEnd syncEnd(const TSyncResult& aResult, bool aOperator);

// The operator's marker of unpublished changes on the update button: the
// update icon in the middle while everything is published, the red dot while
// something is not. A change of state slides the new picture in from above
// and the old one down out of sight, where it is hidden; nothing moves while
// the marker already shows the state.
enum class TMarkerPicture { Icon, Dot };
struct TMarkerSlide {
    bool Moves = false;
    TMarkerPicture In = TMarkerPicture::Icon; // the picture that comes; the other goes
    int InFrom = 0;                           // its shift from the middle as it starts
    int InDuration = 0;
    int OutTo = 0; // the leaving picture's shift as it ends
    int OutDuration = 0;
    bool operator==(const TMarkerSlide&) const = default;
};
inline constexpr int kMarkerInDuration = 900;
inline constexpr int kMarkerOutDuration = 600;
TMarkerSlide markerSlide(bool aShowsUnpublished, bool aUnpublished, int aButtonHeight);
// The red dot's radius: it gives a little while the button is held.
int markerDotRadius(bool aHeld);

} // namespace catalogrules
} // namespace qv
