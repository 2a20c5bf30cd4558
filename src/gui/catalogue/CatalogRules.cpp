/*
 * Turns plain values, such as a width, a pressed key or the outcome of a synchronisation, into a
 * decision that the caller carries out. The functions keep no state of their own, so the caller
 * passes in the current state with each call and the same input gives the same answer. The key
 * rules read from the top down and the first match wins: modifiers are settled first, then the
 * key, then what is selected, open or typed. A synchronisation end or a marker slide starts from
 * its defaults, and only the fields that matter for the case are filled in.
 */
#include "catalogue/CatalogRules.h"

#include "catalogue/CatalogTexts.h"
#include "catalogue/SearchRules.h"

#include <cmath>

namespace qv::catalogrules {

namespace {

// Scales a design measure to the real width and rounds to the nearest pixel. At width 1000 the
// design's 288 becomes 300.6, so 301.
int proportion(int aWidth, int aDesign)
{
    return int(std::lround(double(aWidth) * aDesign / kDesignWidth));
}

} // namespace

// Each place builds on the one before, so rounding leaves no gap or overlap between the two
// buttons. At width 958 the search box runs from 288 to 670, the gap is 958 - 670 - 96 = 192, the
// update button starts at 670 + 96 = 766 and the lock button at 814.
THeaderLayout headerLayout(int aWidth)
{
    THeaderLayout layout;
    layout.SearchLeft = proportion(aWidth, 288);
    layout.SearchWidth = aWidth - proportion(aWidth, 576);
    const int searchRight = layout.SearchLeft + layout.SearchWidth;
    // Goes negative in a very narrow frame: at width 300 it is 300 - 210 - 96 = -6, and the update
    // button then starts at 207, inside the search box.
    const int gap = aWidth - searchRight - 2 * kButtonWidth;
    layout.UpdateLeft = searchRight + gap / 2; // integer division rounds towards zero
    layout.LockLeft = layout.UpdateLeft + kButtonWidth;
    return layout;
}

TCounterStyle counterStyle(bool aSearchText, bool aCaseSwitch, bool aWordSwitch, bool aOwnRecordMissing)
{
    return {aSearchText, aCaseSwitch || aWordSwitch, aOwnRecordMissing};
}

int lockPanelHeight(bool aMaximized)
{
    return aMaximized ? 100 : 93;
}

TSearchKey searchKey(const TSearchKeyState& aState)
{
    const bool ctrl = aState.Modifiers & Qt::ControlModifier;
    // Each Ctrl combination is answered in this block, so the cases below never see one: Ctrl+Down
    // is passed on, not taken into the list.
    if (ctrl) {
        switch (aState.Key) {
        case Qt::Key_F: return TSearchKey::OpenFilters;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
        case Qt::Key_Minus:
        case Qt::Key_0:
        case Qt::Key_B: return TSearchKey::Refuse;
        default: return TSearchKey::PassOn;
        }
    }
    switch (aState.Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return TSearchKey::Swallow;
    case Qt::Key_Escape:
        // Repeated Esc works outwards one step at a time: the text goes first, then the open
        // column, then the focus moves to the list.
        if (aState.HasText)
            return TSearchKey::ClearText;
        return aState.ColumnOpen ? TSearchKey::CloseColumn : TSearchKey::FocusList;
    case Qt::Key_Down:
    case Qt::Key_PageDown: return aState.ListHasItems ? TSearchKey::SelectFirst : TSearchKey::PassOn;
    case Qt::Key_End:
        // End with the caret inside the text still belongs to the edit; only a press with the
        // caret already at the end enters the list.
        return aState.ListHasItems && aState.CaretAtEnd ? TSearchKey::SelectFirst : TSearchKey::PassOn;
    default: return TSearchKey::PassOn;
    }
}

TFrameKey frameKey(int aKey, Qt::KeyboardModifiers aModifiers, bool aLocked, bool aPanelShown)
{
    // Alt is ruled out because AltGr can arrive as Ctrl+Alt, and typing a character must not lock
    // or sort. Shift is not looked at, so Ctrl+Shift+F searches too.
    if (aLocked || aPanelShown || !(aModifiers & Qt::ControlModifier) || (aModifiers & Qt::AltModifier))
        return TFrameKey::None;
    switch (aKey) {
    case Qt::Key_F: return TFrameKey::Search;
    case Qt::Key_L: return TFrameKey::Lock;
    case Qt::Key_M: return TFrameKey::Column;
    case Qt::Key_S: return TFrameKey::Sort;
    case Qt::Key_U: return TFrameKey::Update;
    default: return TFrameKey::None;
    }
}

const QString& wordSwitchLabel(const QString& aSearchText)
{
    // Empty text counts as fewer than two words. The reference is to a constant of the program, so
    // it stays valid after the call.
    return searchWordCount(aSearchText) >= 2 ? catalogtexts::kExactWordsOnly : catalogtexts::kExactWordMatch;
}

TListKey listKey(const TListKeyState& aState)
{
    // Keys of the number pad carry KeypadModifier. Left in, it would make the pad's Enter fail the
    // test for no modifiers below and be passed on instead of opening the card.
    const Qt::KeyboardModifiers mods = aState.Modifiers & ~Qt::KeypadModifier;
    const int key = aState.Key;
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && mods == Qt::ShiftModifier))
        return TListKey::Menu;
    // The modifiers are compared as a whole, so Ctrl+Alt+C is no copy and ends in PassOn below.
    if (key == Qt::Key_C
        && (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))) {
        // A copy while the scroll bar is being dragged would take a row the
        // user is only passing.
        if (aState.ScrollBarDragged || aState.Selected < 0)
            return TListKey::Swallow;
        return mods & Qt::ShiftModifier ? TListKey::CopyVCard : TListKey::CopyContacts;
    }
    if (mods != Qt::NoModifier)
        return TListKey::PassOn;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return aState.Selected >= 0 ? TListKey::OpenCard : TListKey::Swallow;
    case Qt::Key_Escape:
        if (aState.Selected >= 0)
            return TListKey::ClearSelection;
        return aState.ColumnOpen ? TListKey::CloseColumn : TListKey::PassOn;
    case Qt::Key_PageUp:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Tested before the first-row rule, so in a list of one row these keys do nothing, whether
        // or not the row is selected.
        if (aState.Count == 1)
            return TListKey::Swallow;
        if (aState.Selected == 0)
            return TListKey::ToSearch;
        return TListKey::PassOn;
    default: return TListKey::PassOn;
    }
}

TSyncEnd syncEnd(const TSyncResult& aResult, bool aOperator)
{
    TSyncEnd end;
    // Without a default label a compiler can point out an outcome that has no case; the return
    // after the switch covers a value outside the enum.
    switch (aResult.Outcome) {
    case TSyncOutcome::NothingToPublish: return end;
    case TSyncOutcome::Published:
    case TSyncOutcome::Updated:
        // A new directory: read again; the operator's marker goes.
        end.Reopen = true;
        end.Refresh = true;
        end.Attention = aOperator;
        return end;
    case TSyncOutcome::NoUpdate:
        end.Reopen = true;
        end.Text = aResult.Message;
        return end;
    case TSyncOutcome::Failed:
        // The flow closed the directory on its way; what was there before is
        // opened again, and the message says what went wrong.
        end.Reopen = true;
        end.Kind = TBannerKind::Error;
        end.Text = aResult.Message;
        return end;
    case TSyncOutcome::Restart: end.Step = TSyncStep::Restart; return end;
    case TSyncOutcome::CleanRestart: end.Step = TSyncStep::CleanRestart; return end;
    case TSyncOutcome::Stopped: end.Step = TSyncStep::Nothing; return end;
    }
    return end;
}

TMarkerSlide markerSlide(bool aShowsUnpublished, bool aUnpublished, int aButtonHeight)
{
    TMarkerSlide slide;
    // The marker already shows this state, so the defaults go back with Moves false and a repeated
    // call starts no second slide.
    if (aShowsUnpublished == aUnpublished)
        return slide;
    slide.Moves = true;
    slide.In = aUnpublished ? TMarkerPicture::Dot : TMarkerPicture::Icon;
    // Shifts count downwards from the middle: with a button 32 high the new picture starts at -32
    // and the old one ends at 32, each just out of sight.
    slide.InFrom = -aButtonHeight;
    slide.InDuration = kMarkerInDuration;
    slide.OutTo = aButtonHeight;
    slide.OutDuration = kMarkerOutDuration;
    return slide;
}

int markerDotRadius(bool aHeld)
{
    return aHeld ? 4 : 5;
}

} // namespace qv::catalogrules
