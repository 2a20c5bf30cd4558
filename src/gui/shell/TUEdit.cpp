/*
 * Derives the colours and the floating caption of a text field from focus, press state, content
 * and a set of options. The event handlers note a change and call UpdateTheme, which searches the
 * surrounding widgets for the caption, moves it, picks the background and hands the colours to
 * applyColors. The field keeps no pointer to the caption; whether it is raised is stored as a
 * property on the caption's panel. Pasting by shortcut and by context menu both end in pasteText,
 * so the field's PasteKind governs either way. The mask style and the parking widget are shared by
 * all fields.
 */
#include "shell/TUEdit.h"

#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/LabelLook.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProxyStyle>

#include <cmath>

namespace qv {

namespace {

constexpr int kHeaderDuration = 100;
constexpr int kCaptionSmallSize = 9;

// Draws the mask character instead of the style's bullet.
class TMaskStyle : public QProxyStyle {
public:
    // The line edit asks its style for this hint when it masks text. The answer depends on the
    // asking widget's font; without a widget there is no font to check, and the preferred
    // character is returned.
    int styleHint(StyleHint aHint, const QStyleOption* aOption, const QWidget* aWidget,
                  QStyleHintReturn* aReturn) const override
    {
        if (aHint == SH_LineEdit_PasswordCharacter)
            return aWidget ? maskCharacterFor(aWidget->font()) : kMaskCharacter;
        return QProxyStyle::styleHint(aHint, aOption, aWidget, aReturn);
    }
};

} // namespace

char16_t maskCharacterFor(const QFont& aFont)
{
    return QFontMetrics(aFont).inFontUcs4(kMaskCharacter) ? kMaskCharacter : kMaskFallback;
}

namespace {

QStyle* maskStyle()
{
    // setStyle() does not take ownership, so one style serves all fields and belongs to the
    // application. The QPointer turns null when the application deletes it, and the next call then
    // makes a new one.
    static QPointer<QStyle> style;
    if (!style) {
        style = new TMaskStyle;
        style->setParent(qApp);
    }
    return style;
}

// Keeps the order of the child list, which findHeader depends on. raise() and lower() change that
// order.
QList<QWidget*> childWidgets(const QWidget* aParent)
{
    return aParent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void animateFontSize(QLabel* aLabel, int aSize)
{
    QPointer<QLabel> label(aLabel);
    animateValue(aLabel, false, aLabel->font().pointSizeF(), double(aSize), kHeaderDuration, 0,
                 TEase::InInverted, [label](const QVariant& aValue) {
                     if (!label)
                         return;
                     QFont font = label->font();
                     // A font sized in pixels reports a point size of -1, and setPointSizeF()
                     // needs a value above zero, so each step is held at 1 or more.
                     font.setPointSizeF(std::max(1.0, aValue.toDouble()));
                     label->setFont(font);
                 });
}

} // namespace

QPointer<QWidget> TUEdit::FParking;

TUEdit::TUEdit(QWidget* aParent) : QLineEdit(aParent)
{
    setFrame(false);
    setFixedHeight(32);
    QFont small = font();
    small.setPointSize(11);
    setFont(small);
    setStyle(maskStyle());
    // The options still have their defaults here. They are plain fields without setters, so
    // changing one later shows at the next UpdateTheme.
    UpdateTheme();
    // Text put in from outside (the demo account, a stored value) lifts the
    // caption off it as typing does.
    connect(this, &QLineEdit::textChanged, this, [this]() {
        // A focused field already has its caption raised and its working colours whatever it
        // holds, so only a text change without focus needs a new look.
        if (!hasFocus())
            UpdateTheme();
    });
}

void TUEdit::setFocusParking(QWidget* aTarget)
{
    FParking = aTarget;
}

void TUEdit::setControlState(TUControlState aState)
{
    if (aState == FControlState)
        return;
    FControlState = aState;
    UpdateTheme();
}

// Expects a group whose first child is the entry holding this field and whose second child is a
// panel with the caption label as its first child. Where the widgets are arranged otherwise, the
// result holds four null pointers.
TUEdit::THeader TUEdit::findHeader() const
{
    THeader header;
    if (!FloatingHeader)
        return header;
    QWidget* entry = parentWidget();
    QWidget* group = entry ? entry->parentWidget() : nullptr;
    if (!group)
        return header;
    const QList<QWidget*> children = childWidgets(group);
    if (children.size() < 2 || children.first() != entry)
        return header;
    QWidget* panel = children.at(1);
    const QList<QWidget*> captions = childWidgets(panel);
    auto* caption = captions.isEmpty() ? nullptr : qobject_cast<QLabel*>(captions.first());
    if (!caption)
        return header;
    // Filled in one go: a non-null Caption means that Group, Entry and Panel are set too, which
    // placeHeader relies on.
    header = {group, entry, panel, caption};
    return header;
}

QLabel* TUEdit::headerCaption() const
{
    return findHeader().Caption;
}

void TUEdit::placeHeader(const THeader& aHeader, bool aRaised, bool aLit)
{
    // The caption lies over the field only while the field is empty and
    // nobody works in its row: it is never drawn over typed text.
    static const char* const kRaised = "qvHeaderRaised";
    // An unset property reads as false, so a new panel counts as lowered and is moved only once it
    // has to rise.
    if (aHeader.Panel->property(kRaised).toBool() != aRaised) {
        aHeader.Panel->setProperty(kRaised, aRaised);
        finishAnimations(aHeader.Caption);
        finishAnimations(aHeader.Panel);
        animateFontSize(aHeader.Caption, aRaised ? kCaptionSmallSize : font().pointSize());
        // Read after the running animations are finished, so the new move does not start while an
        // old one is still changing the panel.
        const QRect bounds = aHeader.Panel->geometry();
        // Raised, the panel fills what the entry leaves of the group: with a group 50 high and an
        // entry 32 high it goes to y 0 with height 18. Lowered, it takes the entry's own y and
        // height.
        if (aRaised)
            animateBounds(aHeader.Panel, false, bounds.left(), 0, bounds.width(),
                          aHeader.Group->height() - aHeader.Entry->height(), kHeaderDuration);
        else
            animateBounds(aHeader.Panel, false, bounds.left(), aHeader.Entry->y(), bounds.width(),
                          aHeader.Entry->height(), kHeaderDuration);
    }
    // Silver reads on the dark field, not on the blue of a code field: a
    // caption lying over one is white.
    const bool onBlue = CodeField && !aRaised;
    // Set on every call, not just when the caption moves: a filled field that loses the focus
    // keeps its caption raised, but the colour goes from white to silver.
    setLabelColor(aHeader.Caption, aLit || onBlue ? QColor(Qt::white) : toQColor(palette::kSilver));
}

bool TUEdit::rowFocused() const
{
    // The field's own row (its mask or demo switch) keeps the caption up:
    // a switch reached by Tab stays in sight.
    if (hasFocus())
        return true;
    // Qt has already switched to the new focus widget when focusOutEvent runs, so moving from the
    // field to a switch beside it still counts as working in the row.
    QWidget* focused = QApplication::focusWidget();
    return focused && parentWidget() && parentWidget()->isAncestorOf(focused);
}

void TUEdit::UpdateTheme()
{
    // A disabled field returns before the caption is looked up, so the caption stays where it was.
    // With KeepColorsDisabled, TextColor also keeps its last value.
    if (!isEnabled()) {
        if (!KeepColorsDisabled) {
            BackColor = palette::kDisabledField;
            TextColor = palette::kGrey;
        } else {
            BackColor = palette::kMidBlue;
            if (QWidget* entry = parentWidget())
                setBackground(entry, toQColor(BackColor));
        }
        applyColors();
        return;
    }
    const THeader header = findHeader();
    // Hovering does not count as working and so changes no colour.
    const bool working = rowFocused() || FControlState == TUControlState::csPress;
    // An empty field at rest has the caption lying over it. Text without focus raises it unlit,
    // and focus raises it lit even while the field is empty.
    if (header.Caption)
        placeHeader(header, working || !text().isEmpty(), working);
    if (working) {
        BackColor = palette::kDarkBlue;
    } else {
        if (RestColor == TRestColor::MidBlue)
            BackColor = palette::kMidBlue;
        else
            BackColor = text().isEmpty() ? palette::kDarkBlue : palette::kMidBlue;
    }
    if (CodeField)
        BackColor = palette::kAccentDeep; // its dots and eye are white
    if (QWidget* entry = parentWidget())
        setBackground(entry, toQColor(BackColor));
    // Must follow the last change to BackColor, the CodeField one included, or the text would
    // contrast with the wrong background.
    TextColor = contrastColor(BackColor);
    applyColors();
}

void TUEdit::applyColors()
{
    QPalette colors = palette();
    const QColor back = toQColor(BackColor), fore = toQColor(TextColor);
    // Skips a needless setPalette(), which would send a palette change through the widget on every
    // state change.
    if (colors.color(QPalette::Base) == back && colors.color(QPalette::Text) == fore)
        return;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Base, back);
        colors.setColor(group, QPalette::Window, back);
        colors.setColor(group, QPalette::Text, fore);
    }
    setPalette(colors);
    update();
}

void TUEdit::focusInEvent(QFocusEvent* aEvent)
{
    QLineEdit::focusInEvent(aEvent);
    UpdateTheme();
}

// The focus reason alone also covers a switch to another window of the program. Only when no
// window of it is active does the focus go to the parking widget.
void TUEdit::focusOutEvent(QFocusEvent* aEvent)
{
    QLineEdit::focusOutEvent(aEvent);
    UpdateTheme();
    // The program lost the foreground: no field stays focused behind its back.
    if (ParkFocus && FParking && FParking->window()->isVisible()
        && aEvent->reason() == Qt::ActiveWindowFocusReason && QApplication::activeWindow() == nullptr)
        FParking->setFocus();
}

void TUEdit::changeEvent(QEvent* aEvent)
{
    QLineEdit::changeEvent(aEvent);
    // Qt also sends this event when a parent is enabled or disabled, so the colours follow that as
    // well.
    if (aEvent->type() == QEvent::EnabledChange)
        UpdateTheme();
}

void TUEdit::enterEvent(QEnterEvent* aEvent)
{
    setControlState(TUControlState::csHover);
    QLineEdit::enterEvent(aEvent);
}

void TUEdit::leaveEvent(QEvent* aEvent)
{
    setControlState(TUControlState::csNone);
    QLineEdit::leaveEvent(aEvent);
}

void TUEdit::mousePressEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() == Qt::LeftButton)
        setControlState(TUControlState::csPress);
    QLineEdit::mousePressEvent(aEvent);
}

void TUEdit::mouseReleaseEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() == Qt::LeftButton)
        setControlState(rect().contains(aEvent->position().toPoint()) ? TUControlState::csHover
                                                                      : TUControlState::csNone);
    QLineEdit::mouseReleaseEvent(aEvent);
}

void TUEdit::keyPressEvent(QKeyEvent* aEvent)
{
    // The modifiers are compared exactly, so Ctrl+Shift+A goes on to the base class.
    if (aEvent->key() == Qt::Key_A && aEvent->modifiers() == Qt::ControlModifier) {
        selectAll();
        aEvent->accept();
        return;
    }
    // Caught before the base class, which would paste directly and pass over PasteKind.
    if (aEvent->matches(QKeySequence::Paste)) {
        pasteText();
        aEvent->accept();
        return;
    }
    if (aEvent->key() == Qt::Key_Escape) {
        if (!isReadOnly() && !EscapeProtected)
            clear();
        aEvent->ignore(); // the window's keyboard rules see it as well
        return;
    }
    QLineEdit::keyPressEvent(aEvent);
}

void TUEdit::contextMenuEvent(QContextMenuEvent* aEvent)
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            // The menu's own paste connection has to go first, or one click would paste twice.
            disconnect(action, nullptr, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &TUEdit::pasteText);
        }
    }
    menu->exec(aEvent->globalPos());
    delete menu;
}

void TUEdit::pasteText()
{
    if (isReadOnly())
        return;
    const QString clipboard = QGuiApplication::clipboard()->text();
    switch (PasteKind) {
    case TPasteKind::SignInPin:
        if (!hasFocus())
            return;
        // The cleaner runs only on an empty field. Once there is text, the clipboard is pasted as
        // it stands at the caret or over the selection.
        if (text().isEmpty())
            insert(PinCleaner ? PinCleaner(clipboard) : clipboard);
        else
            paste();
        break;
    case TPasteKind::DateTriple:
        if (DateDistributor)
            DateDistributor(this, clipboard);
        else
            paste();
        break;
    case TPasteKind::Normal: paste(); break;
    }
    // Show the end of a long text.
    if (cursorPosition() == text().size()) {
        // The caret goes to the start first so that setting it to the end is a real move.
        setCursorPosition(0);
        setCursorPosition(int(text().size()));
    }
    UpdateTheme();
}

// An empty field just changes its echo mode; one with text also takes the focus. Caret and
// selection are read before the mode changes and restored afterwards.
void setMasked(TUEdit* aEdit, bool aMasked)
{
    const bool hasText = !aEdit->text().isEmpty();
    int caret = 0, start = 0, length = 0;
    if (hasText) {
        caret = aEdit->cursorPosition();
        if (aEdit->hasSelectedText()) {
            start = aEdit->selectionStart();
            length = int(aEdit->selectedText().size());
        } else {
            start = caret;
        }
    }
    aEdit->setEchoMode(aMasked ? QLineEdit::Password : QLineEdit::Normal);
    aEdit->update();
    if (!hasText)
        return;
    aEdit->setFocus();
    // The caret's side gives the direction. With characters 2 to 5 selected and the caret at 5,
    // setSelection() leaves the caret at the end. With the caret at 2, it is put at 5 and moved
    // back 3 while selecting. Without a selection the length is 0 and just the caret is restored.
    if (caret > start) {
        aEdit->setSelection(start, length);
    } else {
        aEdit->setCursorPosition(start + length);
        aEdit->cursorBackward(true, length);
    }
}

} // namespace qv
