/*
 * Ties three line edits together as one date: key presses, text changes, pastes and focus changes
 * are caught here, run through the date-triple rules and written back with apply(). A typed digit
 * goes through keyDown() to the edit and then to fieldChanged(), which corrects the triple, emits
 * changed() and moves the focus on when the field is full. The flag set in apply() keeps
 * fieldChanged() from answering the control's own writes. Fields are stored by part but walked
 * through FOrder wherever their place in the row counts. Focus events also drive the caption's
 * colour and the small label.
 */
#include "onboarding/TDateFields.h"

#include "onboarding/OnboardingTexts.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/LabelLook.h"
#include "shell/TUEdit.h"
#include "text/LocalizedText.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace qv {

namespace {

constexpr int kHeaderHeight = 20, kEntryHeight = 32;
// Leaving one field for another of the same triple is not leaving the
// triple: the caption waits this long before it turns grey.
constexpr int kLeaveDelay = 10;
// The header rises over the caption and drops back in this time; the small
// label slides from field to field in its own.
constexpr int kHeaderRise = 100;
constexpr int kLabelSlide = 300;

const QString& shortName(TDatePart aPart)
{
    switch (aPart) {
    case TDatePart::Day: return onboardingtexts::kDayShort;
    case TDatePart::Month: return onboardingtexts::kMonthShort;
    case TDatePart::Year: break;
    }
    return onboardingtexts::kYearShort;
}

const char* suffix(TDatePart aPart)
{
    switch (aPart) {
    case TDatePart::Day: return "FieldDDEntryEdit";
    case TDatePart::Month: return "FieldMMEntryEdit";
    case TDatePart::Year: break;
    }
    return "FieldYYYYEntryEdit";
}

int fieldWidth(TDatePart aPart)
{
    // 28 + 28 + 44 makes 100, which is kFieldsWidth, so the three fields fill their block exactly
    // in whatever order they stand.
    return aPart == TDatePart::Year ? 44 : 28;
}

} // namespace

TDateFields::TDateFields(const QString& aName, TDateKind aKind, QWidget* aParent)
    : QWidget(aParent), FKind(aKind)
{
    setObjectName(aName);
    resize(kRowWidth, kRowHeight);
    FHeader = new QWidget(this);
    FHeader->setObjectName(aName + QStringLiteral("CaptionHeader"));
    // At rest the header lies flat on the caption's top edge.
    FHeader->setGeometry(0, kHeaderHeight, kRowWidth, 0);
    // Clicks on the raised header go through to what lies beneath it.
    FHeader->setAttribute(Qt::WA_TransparentForMouseEvents);
    FFieldsLabel = new QLabel(FHeader);
    FFieldsLabel->setObjectName(aName + QStringLiteral("CaptionHeaderFieldsLabel"));
    QFont small = FFieldsLabel->font();
    small.setPointSize(9);
    FFieldsLabel->setFont(small);
    FFieldsLabel->setAlignment(Qt::AlignCenter);
    QPalette white = FFieldsLabel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    FFieldsLabel->setPalette(white);
    FFieldsLabel->hide();

    auto* entry = new QWidget(this);
    entry->setObjectName(aName + QStringLiteral("Caption"));
    entry->setGeometry(0, kHeaderHeight, kRowWidth, kEntryHeight);
    setBackground(entry, toQColor(palette::kDarkBlue));
    FCaptionLabel = new QLabel(entry);
    FCaptionLabel->setObjectName(aName + QStringLiteral("CaptionEntryLabel"));
    FCaptionLabel->setGeometry(6, 0, kRowWidth - kFieldsWidth - 6, kEntryHeight);
    QFont captionFont = FCaptionLabel->font();
    captionFont.setPointSize(11);
    FCaptionLabel->setFont(captionFont);
    // A label has no click signal, so the filter turns a press on it into focusFirstIncomplete().
    FCaptionLabel->installEventFilter(this);
    colorCaption(false);

    FFieldsBlock = new QWidget(entry);
    FFieldsBlock->setObjectName(aName + QStringLiteral("Fields"));
    FFieldsBlock->setGeometry(kRowWidth - kFieldsWidth, 0, kFieldsWidth, kEntryHeight);
    for (const TDatePart part : {TDatePart::Day, TDatePart::Month, TDatePart::Year}) {
        auto* edit = new TUEdit(FFieldsBlock);
        edit->setObjectName(aName + QString::fromLatin1(suffix(part)));
        edit->FloatingHeader = false;
        edit->RestColor = TRestColor::MidBlue;
        edit->PasteKind = TPasteKind::DateTriple;
        // One paste can change all three fields, so the handler gets the field as well as the text
        // and works on the whole triple.
        edit->DateDistributor = [this](TUEdit* aField, const QString& aClipboard) {
            paste(aField, aClipboard);
        };
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaxLength(datePartLength(part));
        // The pattern also matches the empty text, so a field can be cleared again; the length is
        // limited by setMaxLength() alone.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->setTextMargins(0, 0, 0, 0);
        edit->resize(fieldWidth(part), kEntryHeight);
        // The filter sees a key before the edit does, which lets keyDown() swallow it by returning
        // true.
        edit->installEventFilter(this);
        FFields[size_t(part)] = edit;
        connect(edit, &QLineEdit::textChanged, this, [this, part]() { fieldChanged(part); });
        edit->UpdateTheme();
    }
    // Comes after the loop because setOrder() moves all three fields and chains their tab order,
    // so each of them must exist.
    setOrder(QStringLiteral("dmy"));
    setFocusProxy(FFields[0]);
}

void TDateFields::setOrder(const QString& aOrder)
{
    FOrder = dateDisplayOrder(aOrder);
    // Day, month, year gives the lefts 0, 28 and 56; year, month, day gives 0, 44 and 72.
    int left = 0;
    for (const TDatePart part : std::as_const(FOrder)) {
        field(part)->move(left, 0);
        left += fieldWidth(part);
    }
    // Each call puts its second field right after its first, so the pairs have to be chained from
    // the first field to the last.
    setTabOrder(fieldAt(0), fieldAt(1));
    setTabOrder(fieldAt(1), fieldAt(2));
    setFocusProxy(fieldAt(0));
    // The field named by the small label may just have moved, so the label is placed again.
    placeFieldsLabel();
}

void TDateFields::setCaption(const QString& aCaption)
{
    FCaption = aCaption;
    localize();
}

void TDateFields::localize()
{
    const QString caption = localizeText(FCaption);
    FCaptionLabel->setText(caption);
    FCaptionLabel->setAccessibleName(caption);
    for (const TDatePart part : {TDatePart::Day, TDatePart::Month, TDatePart::Year}) {
        // The small edits carry no caption of their own; with the date's caption in front, a
        // screen reader can tell the day of one date from that of another.
        field(part)->setAccessibleName(caption + QStringLiteral(", ") + localizeText(shortName(part)));
        field(part)->setToolTip(field(part)->accessibleName());
    }
    // The small label keeps naming its field in the new language.
    placeFieldsLabel();
}

TDateTriple TDateFields::triple() const
{
    TDateTriple result;
    for (const TDatePart part : {TDatePart::Day, TDatePart::Month, TDatePart::Year})
        result[part] = field(part)->text();
    return result;
}

void TDateFields::setTriple(const TDateTriple& aTriple)
{
    apply(aTriple);
    // A date given from outside stands under its raised header, an empty one
    // under none, unless a field is being typed in.
    if (!anyFocused())
        raiseHeader(!triple().empty());
    // Sent once for the whole triple, since apply() holds fieldChanged() back, and sent even when
    // no text differed.
    Q_EMIT changed();
}

void TDateFields::raiseHeader(bool aUp)
{
    // Moving from field to field asks for a raised header each time; without this test every such
    // move would start the slide again.
    if (aUp == FHeaderUp)
        return;
    FHeaderUp = aUp;
    QPointer<QLabel> label(FFieldsLabel);
    // The bottom edge rests at 20 in both states: top 20 with height 0 when down, top 0 with
    // height 20 when up. The label is hidden at the end of a descent, not at its start, so it
    // stays in view while the header closes over it.
    animateBounds(FHeader, true, 0, aUp ? 0 : kHeaderHeight, kRowWidth, aUp ? kHeaderHeight : 0, kHeaderRise,
                  0, TEase::InInverted, [label, aUp]() {
                      if (label && !aUp)
                          label->hide();
                  });
}

void TDateFields::apply(const TDateTriple& aTriple)
{
    // setText() emits textChanged at once, so without the flag fieldChanged() would correct a
    // triple that is only partly written, and then call apply() again from inside this loop.
    FApplying = true;
    for (const TDatePart part : {TDatePart::Day, TDatePart::Month, TDatePart::Year}) {
        TUEdit* edit = field(part);
        // An equal text is left alone, because setText() would throw the caret to the end and
        // clear the undo history.
        if (edit->text() != aTriple[part]) {
            edit->setText(aTriple[part]);
            edit->UpdateTheme();
        }
    }
    FApplying = false;
}

void TDateFields::setReadOnly(bool aReadOnly)
{
    for (TUEdit* each : FFields)
        each->setReadOnly(aReadOnly);
}

void TDateFields::focusFirstIncomplete()
{
    for (int index = 0; index < 3; ++index) {
        if (fieldAt(index)->text().isEmpty()) {
            fieldAt(index)->setFocus();
            return;
        }
    }
    fieldAt(0)->setFocus();
    fieldAt(0)->setCursorPosition(0);
}

void TDateFields::clearFields()
{
    setTriple(TDateTriple{});
    // If no field had the focus, setTriple() has just lowered the header; the FocusIn that follows
    // from here raises it again.
    fieldAt(0)->setFocus();
}

void TDateFields::fieldChanged(TDatePart aPart)
{
    if (FApplying)
        return;
    TUEdit* edit = field(aPart);
    const TDateTriple typed = triple();
    // The rules get the whole triple along with the part that changed, so the correction can reach
    // the other fields too.
    const TDateTriple corrected = correctDateTriple(typed, aPart, FKind, Today().year());
    if (corrected != typed) {
        // apply() leaves the caret at the end of a text it replaces. The old place is put back,
        // cut to the new length: caret 2 in a text shortened to one character becomes 1.
        const int caret = edit->cursorPosition();
        apply(corrected);
        edit->setCursorPosition(std::min(caret, int(edit->text().size())));
    }
    edit->UpdateTheme();
    Q_EMIT changed();
    // Moving on: a full field hands the focus to the next one.
    if (!edit->hasFocus() || !datePartFull(corrected, aPart))
        return;
    // Reached only while this field has the focus, so a text set on it from code does not pull the
    // focus away from where the user is.
    const int next = nextDatePart(FOrder, aPart);
    // A negative result means that this is the last field in display order; filled() then still
    // needs the earlier fields to be full.
    if (next >= 0) {
        moveTo(next, false);
        return;
    }
    if (corrected.full())
        Q_EMIT filled();
}

void TDateFields::paste(TUEdit* aField, const QString& aClipboard)
{
    const TDatePart part = partOf(aField);
    const TDatePaste pasted = pasteIntoDateTriple(triple(), part, FOrder, aClipboard, FKind, Today().year());
    // A paste that changes nothing leaves caret and focus alone and sends no changed().
    if (pasted.Triple == triple())
        return;
    apply(pasted.Triple);
    // A birth date spread over the fields ends with the caret in the last one. A hire date, or a
    // paste that was not distributed, keeps to the field it was pasted into.
    if (pasted.Distributed && FKind == TDateKind::Birth) {
        moveTo(int(FOrder.last()), true);
    } else {
        aField->setCursorPosition(int(aField->text().size()));
    }
    Q_EMIT changed();
}

void TDateFields::fieldEntered(TDatePart aPart)
{
    // Set first, because placeFieldsLabel() reads it. Placing comes before showing and raising, so
    // a label that was hidden appears right over its field; with both done, the next entry makes
    // it slide.
    FLabelPart = int(aPart);
    colorCaption(true);
    placeFieldsLabel();
    FFieldsLabel->show();
    raiseHeader(true);
}

void TDateFields::placeFieldsLabel()
{
    // No field has been entered yet, or the focus has left an empty date, so there is nothing to
    // name.
    if (FLabelPart < 0)
        return;
    const TDatePart part = TDatePart(FLabelPart);
    FFieldsLabel->setText(localizeText(shortName(part)));
    // Centred over its field, wider where the language's letters need it,
    // never past the row's end.
    const QWidget* edit = field(part);
    const int width =
        std::max(edit->width(), FFieldsLabel->fontMetrics().horizontalAdvance(FFieldsLabel->text()) + 4);
    // With the year last, x is 56 and the width 44, so the centre is 294 + 56 + 22 = 372. A label
    // 60 wide would run from 342 to 402; the limit pulls its left back to 334 so that it ends at
    // 394.
    const int centre = kRowWidth - kFieldsWidth + edit->x() + edit->width() / 2;
    const int left = std::min(centre - width / 2, kRowWidth - width);
    // A label in view slides to its field (its width is the new one at
    // once); a hidden one is simply put there.
    if (!FFieldsLabel->isVisible() || !FHeaderUp) {
        // A slide still under way would overwrite the geometry set next, so it is ended first.
        finishAnimations(FFieldsLabel);
        FFieldsLabel->setGeometry(left, 0, width, kHeaderHeight);
        return;
    }
    FFieldsLabel->resize(width, kHeaderHeight);
    animateBounds(FFieldsLabel, true, left, 0, width, kHeaderHeight, kLabelSlide, 0, TEase::InInverted);
}

void TDateFields::fieldLeft()
{
    const QDate today = Today();
    // Runs on every FocusOut of a field, also when the focus just goes to a neighbour, so the
    // other fields may change while the user is still inside the triple.
    const TDateTriple completed = completeDateTriple(triple(), FKind, today);
    if (completed != triple()) {
        apply(completed);
        Q_EMIT changed();
    }
    QPointer<TDateFields> self(this);
    QTimer::singleShot(kLeaveDelay, this, [self]() {
        if (!self || self->anyFocused())
            return;
        self->colorCaption(false);
        // With text left in any field the header stays up and the label goes on naming the field
        // entered last.
        if (self->triple().empty()) {
            // The label goes with the header, once it is down.
            self->FLabelPart = -1;
            self->raiseHeader(false);
        }
    });
}

bool TDateFields::anyFocused() const
{
    for (const TUEdit* each : FFields)
        if (each->hasFocus())
            return true;
    return false;
}

void TDateFields::colorCaption(bool aActive)
{
    const QColor color = aActive ? QColor(Qt::white) : toQColor(palette::kSilver);
    for (QLabel* each : {FCaptionLabel, FFieldsLabel})
        setLabelColor(each, color);
}

TDatePart TDateFields::partOf(const QObject* aField) const
{
    for (const TDatePart part : {TDatePart::Day, TDatePart::Month, TDatePart::Year})
        if (field(part) == aField)
            return part;
    // Also the answer for an object that is none of the fields; eventFilter() deals with the
    // caption label before it asks.
    return TDatePart::Day;
}

void TDateFields::moveTo(int aPart, bool aCaretAtEnd)
{
    // Results of previousDatePart() and nextDatePart() come in unchecked; at either end of the row
    // they are negative and the focus stays put.
    if (aPart < 0)
        return;
    TUEdit* target = field(TDatePart(aPart));
    target->setFocus();
    // With a selection left standing, the next digit would replace the text instead of being added
    // to it.
    target->deselect();
    target->setCursorPosition(aCaretAtEnd ? int(target->text().size()) : 0);
}

// True means the key is used up and the edit never sees it; false hands it on. The tests read the
// text as it was before this key, so a field counts as full when it was full already.
bool TDateFields::keyDown(TDatePart aPart, QKeyEvent* aEvent)
{
    TUEdit* edit = field(aPart);
    const int caret = edit->cursorPosition();
    const bool atEnd = caret == edit->text().size();
    const bool shift = aEvent->modifiers().testFlag(Qt::ShiftModifier);
    switch (aEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Q_EMIT enterPressed(); return true;
    case Qt::Key_Escape:
        if (!edit->isReadOnly())
            clearFields();
        // Escape is used up even in read-only fields, where it clears nothing.
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        // An arrow leaves the field only at its edge, without Shift and without a selection, so
        // moving and selecting inside the text still work. In "12" with the caret at 1, Left
        // belongs to the edit; at 0 it goes to the end of the previous field.
        if (shift || caret != 0 || edit->hasSelectedText())
            return false;
        moveTo(previousDatePart(FOrder, aPart), true);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (shift || !atEnd || edit->hasSelectedText())
            return false;
        moveTo(nextDatePart(FOrder, aPart), false);
        return true;
    case Qt::Key_Backspace:
        // At the start of a field this press only steps back; the digit before it goes with the
        // next press.
        if (caret != 0 || edit->hasSelectedText())
            return false;
        moveTo(previousDatePart(FOrder, aPart), true);
        return true;
    case Qt::Key_Delete: {
        if (!atEnd || edit->hasSelectedText())
            return false;
        // Delete looks for something ahead to delete. From the first field it skips an empty
        // second one if the third holds text; with nothing ahead the caret stays.
        const int next = nextDatePart(FOrder, aPart);
        if (next >= 0 && !field(TDatePart(next))->text().isEmpty()) {
            moveTo(next, false);
        } else if (next >= 0 && FOrder.indexOf(aPart) == 0 && !fieldAt(2)->text().isEmpty()) {
            moveTo(int(FOrder.at(2)), false);
        }
        return true;
    }
    default: break;
    }
    const QString typed = aEvent->text();
    // Keys without printable text, and Ctrl shortcuts such as copy, go to the edit before the
    // digit rules below can stop them.
    if (typed.isEmpty() || !typed.at(0).isPrint() || aEvent->modifiers().testFlag(Qt::ControlModifier))
        return false;
    // The year begins "19" or "20".
    if (aPart == TDatePart::Year && typed.at(0).isDigit()
        && !yearDigitAllowed(edit->text(), int(edit->selectedText().size()), typed.at(0)))
        return true;
    // Typing on in a full field goes on in the next one.
    if (datePartFull(triple(), aPart) && !edit->hasSelectedText()) {
        // With "12" in a full day field, typing 5 moves on and puts the 5 into the next field,
        // while a separator such as "." moves on and is dropped.
        const int next = nextDatePart(FOrder, aPart);
        if (next >= 0) {
            moveTo(next, false);
            if (typed.at(0).isDigit()) {
                TUEdit* target = field(TDatePart(next));
                // The next field has not seen the key, so it is sent a copy. That copy passes this
                // filter again, so the year rule holds for it, and if that field is full as well
                // the digit travels one further.
                QKeyEvent again(QEvent::KeyPress, aEvent->key(), aEvent->modifiers(), typed);
                QCoreApplication::sendEvent(target, &again);
            }
        }
        // In the last field there is nowhere to go, so a character beyond its length is dropped.
        return true;
    }
    return false;
}

bool TDateFields::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == FCaptionLabel) {
        if (aEvent->type() == QEvent::MouseButtonPress) {
            focusFirstIncomplete();
            return true;
        }
        return QWidget::eventFilter(aWatched, aEvent);
    }
    switch (aEvent->type()) {
    // Focus events are only watched: they go on to the base class, so the edit still handles them
    // itself.
    case QEvent::FocusIn: fieldEntered(partOf(aWatched)); break;
    case QEvent::FocusOut: fieldLeft(); break;
    case QEvent::KeyPress:
        if (keyDown(partOf(aWatched), static_cast<QKeyEvent*>(aEvent)))
            return true;
        break;
    default: break;
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

} // namespace qv
