/*
 * Puts a text field into a small window and checks masking, state colours, the floating caption,
 * keys and pasting. Each test builds its own TFieldLayout, changes properties, text or focus, and
 * reads back colours, geometry, caret or text. Focus moves go through focus(), which waits for
 * them to arrive, while press() hands a key straight to the widget. The header moves by animation,
 * so its end position may be compared only once the animation is over.
 */
#include "platform/Colors.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/TUEdit.h"

#include "EventWait.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::spin;
using qv::test::waitUntil;

namespace {

// The standard field layout: a group panel holding the entry panel (with the
// field) and the header panel (with the caption label first).
struct TFieldLayout {
    // Parent of all the widgets below, directly or through a panel. It deletes them when the
    // layout goes, so the raw pointers are never deleted by hand.
    QWidget Window;
    QWidget* Group;
    QWidget* Entry;
    QWidget* Header;
    QLabel* Caption;
    TUEdit* Edit;
    TUEdit* Other;

    TFieldLayout()
    {
        Window.resize(500, 200);
        Group = new QWidget(&Window);
        Group->setGeometry(10, 10, 394, 52);
        Entry = new QWidget(Group);
        // The panel takes the lower 32 of the group's 52 pixels, which leaves a strip of 20 above
        // it for the raised header.
        Entry->setGeometry(0, 20, 394, 32);
        Header = new QWidget(Group);
        // The same rectangle as the entry panel: the caption starts lying over the empty field.
        Header->setGeometry(0, 20, 394, 32);
        Header->setEnabled(false);
        Caption = new QLabel(QStringLiteral("Address"), Header);
        QPalette silver = Caption->palette();
        // Without a group argument the colour goes to every colour group. That matters because the
        // header is disabled, so its label draws with the disabled group.
        silver.setColor(QPalette::WindowText, toQColor(palette::kSilver));
        Caption->setPalette(silver);
        Edit = new TUEdit(Entry);
        Edit->setGeometry(6, 0, 382, 32);
        Other = new TUEdit(&Window);
        Other->setGeometry(10, 100, 200, 32);
        Window.show();
        // A widget has the keyboard focus only while its window is active; without this the waits
        // in focus() would run out.
        QApplication::setActiveWindow(&Window);
        Edit->UpdateTheme();
    }

    void focus(QWidget* aWidget)
    {
        // With this reason a line edit leaves its selection alone, while focus by Tab would select
        // the whole text and spoil the caret checks.
        aWidget->setFocus(Qt::OtherFocusReason);
        waitUntil([&] { return aWidget->hasFocus(); }, 1000);
    }
};

void press(QWidget* aWidget, int aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier)
{
    // Only the press is sent, with no release and no text. sendEvent() returns after the widget
    // has handled it, so the event can live on the stack.
    QKeyEvent event(QEvent::KeyPress, aKey, aModifiers);
    QApplication::sendEvent(aWidget, &event);
}

} // namespace

TEST(UEditMask, MaskingKeepsABackwardSelection)
{
    TFieldLayout layout;
    TUEdit* edit = layout.Edit;
    edit->setText(QStringLiteral("secret"));
    layout.focus(edit);
    edit->setCursorPosition(5);
    edit->cursorBackward(true, 3); // select "cre" from right to left: caret at 2
    // Start and caret coincide only for a backward selection. These two are asserted because the
    // later checks mean nothing if the selection was not made this way.
    ASSERT_EQ(edit->selectionStart(), 2);
    ASSERT_EQ(edit->cursorPosition(), 2);

    setMasked(edit, true);
    // The spot where the font draws it, else the circle: never empty boxes.
    const char16_t mask = maskCharacterFor(edit->font());
    EXPECT_TRUE(mask == kMaskCharacter || mask == kMaskFallback);
    EXPECT_TRUE(QFontMetrics(edit->font()).inFontUcs4(mask)) << "the mask is drawn by the field's font";
    EXPECT_EQ(edit->displayText(), QString(QChar(mask)).repeated(6));
    EXPECT_EQ(edit->text(), QStringLiteral("secret"));
    EXPECT_EQ(edit->selectionStart(), 2);
    EXPECT_EQ(edit->selectedText().size(), 3);
    // The caret tells the directions apart: the same three characters selected forwards would
    // leave it at 5.
    EXPECT_EQ(edit->cursorPosition(), 2);

    setMasked(edit, false);
    EXPECT_EQ(edit->displayText(), QStringLiteral("secret"));
    EXPECT_EQ(edit->selectionStart(), 2);
    EXPECT_EQ(edit->cursorPosition(), 2);
}

TEST(UEditMask, MaskingKeepsAForwardSelectionAndABareCaret)
{
    TFieldLayout layout;
    TUEdit* edit = layout.Edit;
    edit->setText(QStringLiteral("secret"));
    layout.focus(edit);
    edit->setSelection(1, 3); // caret at 4
    setMasked(edit, true);
    EXPECT_EQ(edit->selectionStart(), 1);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("ecr"));
    EXPECT_EQ(edit->cursorPosition(), 4);

    edit->deselect();
    // The way back is tried with a caret alone: removing the mask must neither move it nor turn it
    // into a selection.
    edit->setCursorPosition(3);
    setMasked(edit, false);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), 3);
}

TEST(UEditColours, StatesGiveTheirColoursAndTheContrastText)
{
    TFieldLayout layout;
    TUEdit* edit = layout.Edit;
    layout.focus(layout.Other);
    EXPECT_EQ(edit->BackColor, palette::kDarkBlue); // empty, unfocused
    EXPECT_EQ(edit->TextColor, palette::kWhite);
    // The panel around the field has to follow the field's colour, or the field would show as a
    // patch on it.
    EXPECT_EQ(backgroundOf(layout.Entry), toQColor(palette::kDarkBlue));

    edit->setText(QStringLiteral("x"));
    edit->UpdateTheme();
    EXPECT_EQ(edit->BackColor, palette::kMidBlue);
    EXPECT_EQ(backgroundOf(layout.Entry), toQColor(palette::kMidBlue));

    layout.focus(edit);
    // No UpdateTheme() call here: gaining the focus must recolour the field by itself, and a
    // focused field is dark blue even with text.
    EXPECT_EQ(edit->BackColor, palette::kDarkBlue);

    edit->CodeField = true;
    edit->UpdateTheme();
    EXPECT_EQ(edit->BackColor, palette::kAccentDeep);
    // A code field keeps its colour without the focus too, where an ordinary field with text would
    // turn mid blue.
    layout.focus(layout.Other);
    EXPECT_EQ(edit->BackColor, palette::kAccentDeep);

    edit->CodeField = false;
    // Disabling has to refresh the colours on its own, and that refresh also picks up the cleared
    // CodeField.
    edit->setEnabled(false);
    EXPECT_EQ(edit->BackColor, palette::kDisabledField);
    EXPECT_EQ(edit->TextColor, palette::kGrey);

    // The field is still disabled, but now shows the colour of an enabled, unfocused field with
    // text.
    edit->KeepColorsDisabled = true;
    edit->UpdateTheme();
    EXPECT_EQ(edit->BackColor, palette::kMidBlue);
}

TEST(UEditHeader, CaptionRisesOnFocusAndReturnsOnlyWhenEmpty)
{
    TFieldLayout layout;
    ASSERT_EQ(layout.Edit->headerCaption(), layout.Caption);
    layout.focus(layout.Edit);
    // The colour is checked before the wait: it changes with the focus, not at the end of the
    // animation.
    EXPECT_EQ(layout.Caption->palette().color(QPalette::WindowText), QColor(Qt::white));
    ASSERT_TRUE(waitUntil([&] { return !isAnimating(layout.Header); }, 1000));
    EXPECT_EQ(layout.Header->y(), 0);
    // 52 - 32 = 20, so the raised header ends exactly where the entry panel begins.
    EXPECT_EQ(layout.Header->height(), layout.Group->height() - layout.Entry->height());
    EXPECT_EQ(layout.Caption->font().pointSize(), 9);

    // Leaving with text: the caption stays above, silver.
    layout.Edit->setText(QStringLiteral("example.org"));
    layout.focus(layout.Other);
    EXPECT_EQ(layout.Caption->palette().color(QPalette::WindowText), toQColor(palette::kSilver));
    // Nothing should move here, so there is no end to wait for; the pause gives a wrongly started
    // animation time to show itself.
    spin(200);
    EXPECT_EQ(layout.Header->y(), 0);

    // Leaving empty: back over the field.
    layout.focus(layout.Edit);
    // Cleared while still focused, so the caption stays up until the focus leaves.
    layout.Edit->clear();
    layout.focus(layout.Other);
    ASSERT_TRUE(waitUntil([&] { return !isAnimating(layout.Header); }, 1000));
    // Back at y 20 and height 32, the rectangle it started from.
    EXPECT_EQ(layout.Header->y(), layout.Entry->y());
    EXPECT_EQ(layout.Header->height(), layout.Entry->height());
    EXPECT_EQ(layout.Caption->font().pointSize(), layout.Edit->font().pointSize());
}

TEST(UEditHeader, NoCaptionOutsideTheStandardLayout)
{
    TFieldLayout layout;
    // This field sits directly in the window, with no group or header panel around it.
    EXPECT_EQ(layout.Other->headerCaption(), nullptr);
    // The layout is still the standard one here, so the property alone must switch the caption
    // off.
    layout.Edit->FloatingHeader = false;
    EXPECT_EQ(layout.Edit->headerCaption(), nullptr);
}

TEST(UEditKeys, EscapeEmptiesUnlessProtectedOrReadOnly)
{
    TFieldLayout layout;
    TUEdit* edit = layout.Edit;
    layout.focus(edit);
    struct Case {
        bool protectedField, readOnly, emptied;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        // Each round starts from a writable field with text, whatever the round before left
        // behind.
        edit->setReadOnly(false);
        edit->setText(QStringLiteral("abc"));
        edit->EscapeProtected = c.protectedField;
        edit->setReadOnly(c.readOnly);
        press(edit, Qt::Key_Escape);
        EXPECT_EQ(edit->text().isEmpty(), c.emptied) << c.protectedField << c.readOnly;
    }
}

TEST(UEditKeys, CtrlASelectsEverything)
{
    TFieldLayout layout;
    layout.Edit->setText(QStringLiteral("abc def"));
    layout.focus(layout.Edit);
    // A bare caret in the middle makes sure that the full selection comes from the key.
    layout.Edit->setCursorPosition(2);
    press(layout.Edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(layout.Edit->selectedText(), QStringLiteral("abc def"));
}

TEST(UEditPaste, EachKindTakesTheClipboardItsOwnWay)
{
    TFieldLayout layout;
    TUEdit* edit = layout.Edit;
    // The spaces at both ends and in the middle show whether a paste took the raw or the cleaned
    // text.
    QGuiApplication::clipboard()->setText(QStringLiteral(" 12 34 "));

    edit->PasteKind = TPasteKind::SignInPin;
    edit->PinCleaner = [](const QString& aText) { return QString(aText).remove(QLatin1Char(' ')); };
    layout.focus(layout.Other);
    edit->pasteText();
    EXPECT_TRUE(edit->text().isEmpty()); // without the focus nothing happens
    layout.focus(edit);
    edit->pasteText();
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    // The caret stands after "1234", so the raw clipboard text is appended and the cleaner is not
    // applied.
    edit->pasteText(); // with text: a normal paste
    EXPECT_EQ(edit->text(), QStringLiteral("1234 12 34 "));

    QString spread;
    edit->clear();
    edit->PasteKind = TPasteKind::DateTriple;
    // The distributor gets the raw text with its spaces, and the field itself must stay empty.
    edit->DateDistributor = [&](TUEdit*, const QString& aText) { spread = aText; };
    edit->pasteText();
    EXPECT_EQ(spread, QStringLiteral(" 12 34 "));
    EXPECT_TRUE(edit->text().isEmpty());
}
