/*
 * Checks the decisions behind a catalogue window as plain function calls, with no window created:
 * header geometry, counter and label choice, what a key press means in the search box, the record
 * list and the frame, how a synchronisation ends and how the update marker moves. The larger tests
 * hold a table of rows, hand each row to a rule and compare the answer, so a new case is normally
 * one more row. The tests share no objects with one another. The last one covers the parser that
 * turns a string with key names in braces into a list of key presses.
 */
#include "catalogue/CatalogRules.h"
#include "catalogue/CatalogTexts.h"
#include "shell/TSettledShot.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::catalogrules;

TEST(CatalogRules, HeaderKeepsTheDesignProportionsAtEveryWidth)
{
    struct Case {
        int Width;
        // Order matters here: search box left, search box width, then the positions of the two
        // buttons. At 1920 the box starts at 577 and is 1920 - 1154 = 766 wide, so it ends at 1343
        // and leaves 577. Half of that, rounded down, is 288, which gives 1343 + 288 = 1631 for
        // the last value; the third is 48 less, 1583.
        THeaderLayout Expected;
    };
    // Search box W - round(W*576/958) wide at round(W*288/958); the update
    // and lock buttons in the middle of what is left right of it.
    const Case cases[] = {
        {958, {288, 382, 766, 814}},
        {1024, {308, 408, 822, 870}},
        {1366, {411, 545, 1113, 1161}},
        {1920, {577, 766, 1583, 1631}},
    };
    for (const Case& each : cases)
        EXPECT_EQ(headerLayout(each.Width), each.Expected) << "width " << each.Width;
}

TEST(CatalogRules, CounterStyleFollowsTheSearchAndBothSwitches)
{
    // The first flag of the result follows the first argument in each of these rows. The second is
    // set by the second argument alone, but also in the last row, where that argument is off and
    // the two after it are on.
    EXPECT_EQ(counterStyle(false, false, false, false), (TCounterStyle{false, false, false}));
    EXPECT_EQ(counterStyle(true, false, false, false), (TCounterStyle{true, false, false}));
    EXPECT_EQ(counterStyle(false, true, false, false), (TCounterStyle{false, true, false}));
    EXPECT_EQ(counterStyle(true, false, true, true), (TCounterStyle{true, true, true}));
    EXPECT_EQ(lockPanelHeight(false), 93);
    EXPECT_EQ(lockPanelHeight(true), 100);
}

TEST(CatalogRules, SearchBoxKeys)
{
    struct Case {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        // The rows fill these four flags by position, so a new row must keep this order; swapping
        // two of them still compiles.
        bool HasText, ColumnOpen, CaretAtEnd, ListHasItems;
        TSearchKey Expected;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    // Escape undoes one layer per press: text first, then the open column, and only then does the
    // focus go to the list. Down selects the first item wherever the caret stands, while End does
    // so only with the caret already at the end of the text. With Ctrl held, F opens the filters,
    // Plus, Minus, 0 and B are refused, and A still reaches the edit field.
    const Case cases[] = {
        {Qt::Key_Escape, none, true, true, true, true, TSearchKey::ClearText},
        {Qt::Key_Escape, none, false, true, true, true, TSearchKey::CloseColumn},
        {Qt::Key_Escape, none, false, false, true, true, TSearchKey::FocusList},
        {Qt::Key_Return, none, true, false, true, true, TSearchKey::Swallow},
        {Qt::Key_Down, none, true, false, false, true, TSearchKey::SelectFirst},
        {Qt::Key_Down, none, true, false, false, false, TSearchKey::PassOn}, // nothing to select
        {Qt::Key_PageDown, none, false, false, true, true, TSearchKey::SelectFirst},
        {Qt::Key_End, none, true, false, false, true, TSearchKey::PassOn}, // the caret moves first
        {Qt::Key_End, none, true, false, true, true, TSearchKey::SelectFirst},
        {Qt::Key_F, ctrl, false, false, true, true, TSearchKey::OpenFilters},
        {Qt::Key_Plus, ctrl, false, false, true, true, TSearchKey::Refuse},
        {Qt::Key_Minus, ctrl, false, false, true, true, TSearchKey::Refuse},
        {Qt::Key_0, ctrl, false, false, true, true, TSearchKey::Refuse},
        {Qt::Key_B, ctrl, false, false, true, true, TSearchKey::Refuse},
        {Qt::Key_A, ctrl, true, false, true, true, TSearchKey::PassOn},
        {Qt::Key_A, none, true, false, true, true, TSearchKey::PassOn},
    };
    for (const Case& each : cases) {
        TSearchKeyState state;
        state.Key = each.Key;
        state.Modifiers = each.Modifiers;
        state.HasText = each.HasText;
        state.ColumnOpen = each.ColumnOpen;
        state.CaretAtEnd = each.CaretAtEnd;
        state.ListHasItems = each.ListHasItems;
        // Rows for the same key print the same text here; the three Escape rows, for instance, are
        // told apart by their expected values.
        EXPECT_EQ(searchKey(state), each.Expected)
            << "key " << each.Key << " modifiers " << int(each.Modifiers);
    }
}

TEST(CatalogRules, RecordListKeys)
{
    struct Case {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        // Selected is a zero-based index and -1 means that no item is selected, so 0 is the first
        // item and a valid selection.
        int Selected, Count;
        bool ColumnOpen, Dragged;
        TListKey Expected;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // Upward keys leave for the search box only from item 0 of a longer list: Up at 4 of 9 is
    // passed on, and Up in a list of one is swallowed. Escape clears the selection before it
    // closes the column, and is passed on when neither is left. Copying needs a selected item and
    // a scroll bar at rest, whereas the Menu key works without a selection.
    const Case cases[] = {
        {Qt::Key_Return, none, 3, 9, false, false, TListKey::OpenCard},
        {Qt::Key_Enter, Qt::KeypadModifier, 0, 9, false, false, TListKey::OpenCard},
        {Qt::Key_Return, none, -1, 9, false, false, TListKey::Swallow}, // no selected item: nothing
        {Qt::Key_Escape, none, 2, 9, true, false, TListKey::ClearSelection},
        {Qt::Key_Escape, none, -1, 9, true, false, TListKey::CloseColumn},
        {Qt::Key_Escape, none, -1, 9, false, false, TListKey::PassOn},
        {Qt::Key_Up, none, 0, 9, false, false, TListKey::ToSearch},
        {Qt::Key_Home, none, 0, 9, false, false, TListKey::ToSearch},
        {Qt::Key_Left, none, 0, 9, false, false, TListKey::ToSearch},
        {Qt::Key_PageUp, none, 0, 9, false, false, TListKey::ToSearch},
        {Qt::Key_Up, none, 4, 9, false, false, TListKey::PassOn},
        {Qt::Key_Up, none, 0, 1, false, false, TListKey::Swallow}, // one item: swallowed
        {Qt::Key_Down, none, 0, 9, false, false, TListKey::PassOn},
        {Qt::Key_C, ctrl, 2, 9, false, false, TListKey::CopyContacts},
        {Qt::Key_C, ctrl | shift, 2, 9, false, false, TListKey::CopyVCard},
        {Qt::Key_C, ctrl, 2, 9, false, true, TListKey::Swallow}, // the scroll bar is being dragged
        {Qt::Key_C, ctrl, -1, 9, false, false, TListKey::Swallow},
        {Qt::Key_Menu, none, -1, 9, false, false, TListKey::Menu},
        {Qt::Key_F10, shift, 1, 9, false, false, TListKey::Menu},
        {Qt::Key_F10, none, 1, 9, false, false, TListKey::PassOn},
    };
    for (const Case& each : cases) {
        TListKeyState state;
        state.Key = each.Key;
        state.Modifiers = each.Modifiers;
        state.Selected = each.Selected;
        state.Count = each.Count;
        state.ColumnOpen = each.ColumnOpen;
        // Set apart from the selection because a drag blocks copying even while an item is
        // selected, as the row with item 2 and Dragged set shows.
        state.ScrollBarDragged = each.Dragged;
        EXPECT_EQ(listKey(state), each.Expected)
            << "key " << each.Key << " modifiers " << int(each.Modifiers);
    }
}

TEST(CatalogRules, FrameKeysOnlyWhileTheListIsOpen)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // On the frame Ctrl+F leads to the search, while the same keys inside the search box open the
    // filters, so the two rules must stay separate.
    EXPECT_EQ(frameKey(Qt::Key_F, ctrl, false, false), TFrameKey::Search);
    EXPECT_EQ(frameKey(Qt::Key_L, ctrl, false, false), TFrameKey::Lock);
    EXPECT_EQ(frameKey(Qt::Key_M, ctrl, false, false), TFrameKey::Column);
    EXPECT_EQ(frameKey(Qt::Key_S, ctrl, false, false), TFrameKey::Sort);
    EXPECT_EQ(frameKey(Qt::Key_U, ctrl, false, false), TFrameKey::Update);
    EXPECT_EQ(frameKey(Qt::Key_L, ctrl, true, false), TFrameKey::None); // locked
    EXPECT_EQ(frameKey(Qt::Key_L, ctrl, false, true), TFrameKey::None); // a panel covers the list
    EXPECT_EQ(frameKey(Qt::Key_L, Qt::NoModifier, false, false), TFrameKey::None);
    // Ctrl has to be the only modifier. Testing just for the Ctrl bit would let Ctrl+Alt+L lock
    // the catalogue.
    EXPECT_EQ(frameKey(Qt::Key_L, ctrl | Qt::AltModifier, false, false), TFrameKey::None);
    EXPECT_EQ(frameKey(Qt::Key_Q, ctrl, false, false), TFrameKey::None);
}

TEST(CatalogRules, WordSwitchLabelCountsWords)
{
    // The addresses are compared, not the texts, so wordSwitchLabel has to return a reference to
    // the constant itself. An empty search takes the one-word label.
    EXPECT_EQ(&wordSwitchLabel(QString()), &catalogtexts::kExactWordMatch);
    // Blanks around a word add no words, whereas a comma between two words separates them just as
    // a space does.
    EXPECT_EQ(&wordSwitchLabel(QStringLiteral(" anna ")), &catalogtexts::kExactWordMatch);
    EXPECT_EQ(&wordSwitchLabel(QStringLiteral("van der")), &catalogtexts::kExactWordsOnly);
    EXPECT_EQ(&wordSwitchLabel(QStringLiteral("anna,smith")), &catalogtexts::kExactWordsOnly);
}

// Every end of the update button's synchronisation, for the operator and a
// user: whether the directory is opened and read again, the red marker set
// again, which message shows and whether the program starts again.
TEST(CatalogRules, UpdateButtonEnds)
{
    const QString failure = QStringLiteral("The server could not be reached");
    const QString current = QStringLiteral("No update required");
    using S = TSyncStep;
    using K = TBannerKind;
    // The first flag of an end is set for Published, Updated, NoUpdate and Failed, the second for
    // Published and Updated alone, and the third for Published alone. Both restarts and Stopped
    // leave all three off. Failed is listed for both kinds of user because the end must be the
    // same for each.
    const struct {
        TSyncOutcome Outcome;
        bool Operator;
        TSyncEnd End;
    } cases[] = {
        {TSyncOutcome::NothingToPublish, true, {S::Show, false, false, false, K::Plain, QString()}},
        {TSyncOutcome::Published, true, {S::Show, true, true, true, K::Plain, QString()}},
        {TSyncOutcome::Updated, false, {S::Show, true, true, false, K::Plain, QString()}},
        {TSyncOutcome::NoUpdate, false, {S::Show, true, false, false, K::Plain, current}},
        {TSyncOutcome::Failed, true, {S::Show, true, false, false, K::Error, failure}},
        {TSyncOutcome::Failed, false, {S::Show, true, false, false, K::Error, failure}},
        {TSyncOutcome::Restart, false, {S::Restart, false, false, false, K::Plain, QString()}},
        {TSyncOutcome::CleanRestart, false, {S::CleanRestart, false, false, false, K::Plain, QString()}},
        {TSyncOutcome::Stopped, true, {S::Nothing, false, false, false, K::Plain, QString()}},
    };
    for (const auto& c : cases) {
        // Only these two outcomes are given a message, and syncEnd has to carry it into the end
        // unchanged: a failure as an Error banner, an absent update as a Plain one.
        const QString message = c.Outcome == TSyncOutcome::Failed     ? failure
                                : c.Outcome == TSyncOutcome::NoUpdate ? current
                                                                      : QString();
        EXPECT_EQ(syncEnd({c.Outcome, message}, c.Operator), c.End) << int(c.Outcome) << " " << c.Operator;
    }
}

// The update button's marker: the picture of the new state slides in from
// above the button, the other one down below it; the same state again
// moves nothing. The dot gives while the button is held.
TEST(CatalogRules, UnpublishedChangeMarkerSlides)
{
    using P = TMarkerPicture;
    // Shows is the state the button displays now and Unpublished the one it should display; a
    // slide results only when they differ.
    const struct {
        bool Shows;
        bool Unpublished;
        int Height;
        TMarkerSlide Slide;
    } cases[] = {
        {false, false, 32, {}},
        {true, true, 32, {}},
        {false, true, 32, {true, P::Dot, -32, 900, 32, 600}},
        {true, false, 32, {true, P::Icon, -32, 900, 32, 600}},
        {false, true, 40, {true, P::Dot, -40, 900, 40, 600}},
    };
    // The travel follows the button height: at 32 the new picture comes from -32 and the old one
    // leaves to 32, at 40 it is -40 and 40. The 900 and 600 stay the same at both heights.
    for (const auto& c : cases)
        EXPECT_EQ(markerSlide(c.Shows, c.Unpublished, c.Height), c.Slide)
            << c.Shows << " " << c.Unpublished << " " << c.Height;
    EXPECT_EQ(markerDotRadius(false), 5);
    EXPECT_EQ(markerDotRadius(true), 4);
}

TEST(SettledShotInput, NamedKeysAndText)
{
    const QList<TTypedKey> code = parseTypedInput(QStringLiteral("2580"));
    // ASSERT ends the test on a wrong size, so the at() calls below never index past the end of
    // the list.
    ASSERT_EQ(code.size(), 4);
    EXPECT_EQ(code.at(0), (TTypedKey{Qt::Key_2, QStringLiteral("2")}));
    EXPECT_EQ(code.at(3), (TTypedKey{Qt::Key_0, QStringLiteral("0")}));

    // Names in braces ignore case, as {esc} shows, and {Enter} gives Key_Return, not the Key_Enter
    // that Qt reports for the keypad. A named key such as Down carries no text.
    const QList<TTypedKey> keys = parseTypedInput(QStringLiteral("a{Tab}{Down}{esc}{Enter}"));
    ASSERT_EQ(keys.size(), 5);
    EXPECT_EQ(keys.at(0), (TTypedKey{Qt::Key_A, QStringLiteral("a")}));
    EXPECT_EQ(keys.at(1).Key, Qt::Key_Tab);
    EXPECT_EQ(keys.at(2), (TTypedKey{Qt::Key_Down, QString()}));
    EXPECT_EQ(keys.at(3).Key, Qt::Key_Escape);
    EXPECT_EQ(keys.at(4).Key, Qt::Key_Return);

    // Ctrl with a character or a named key; an unknown name is typed as it stands.
    const QList<TTypedKey> held = parseTypedInput(QStringLiteral("{Ctrl+Plus}{ctrl+f}{Ctrl+Nope}"));
    // Two held keys, then the eleven characters of {Ctrl+Nope} one by one, braces and plus sign
    // included. The held keys carry the modifier and no text.
    ASSERT_EQ(held.size(), 2 + 11);
    EXPECT_EQ(held.at(0), (TTypedKey{Qt::Key_Plus, QString(), Qt::ControlModifier}));
    EXPECT_EQ(held.at(1), (TTypedKey{Qt::Key_F, QString(), Qt::ControlModifier}));
    EXPECT_EQ(held.at(2), (TTypedKey{Qt::Key_unknown, QStringLiteral("{")}));

    // Cyrillic and emoji stay whole.
    const QList<TTypedKey> text = parseTypedInput(QStringLiteral("{F}Ж🎂"));
    // A lone letter in braces is not a key name, so {F} gives three presses and the next two
    // characters make five. The emoji takes two UTF-16 units in a QString; splitting by unit would
    // give six.
    ASSERT_EQ(text.size(), 5);
    EXPECT_EQ(text.at(0).Text, QStringLiteral("{"));
    EXPECT_EQ(text.at(3), (TTypedKey{Qt::Key_unknown, QStringLiteral("Ж")}));
    EXPECT_EQ(text.at(4).Text, QStringLiteral("🎂"));
}
