/*
 * Builds and drives the entry fields, switches and buttons of the first-run frames. makeFieldGroup
 * assembles a field with its floating caption and leaves a hint keeper in a property of the field;
 * setFieldHint later finds the keeper there and lets it decide whether the hint may show.
 * addMaskSwitch extends the entry row that makeFieldGroup laid out, so it needs a field from such
 * a group. The switch and its field watch each other's focus, because each changes its look with
 * the other. The remaining helpers tidy typed text, slide widgets and freeze fields for a while.
 */
#include "onboarding/OnboardingControls.h"

#include "onboarding/OperatorOnboarding.h"
#include "platform/Colors.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/TUEdit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace qv {

namespace {

constexpr TColor kSwitchFill = palette::kAccentDeep; // the white thumb lies on it
constexpr TColor kSwitchHot = 0x00D9842F;            // #2F84D9
constexpr TColor kThumbFocused = 0x00804E1C;         // #1C4E80
constexpr TColor kThumbUnfocused = 0x00BF7429;       // #2974BF
constexpr int kSwitchWidth = 46;
// Shared by the switch, the flat button and the entry panel, so that they line up in one row.
// makeFieldGroup also subtracts it from the group height to place the entry panel at the bottom.
constexpr int kEntryHeight = 32;

// The hint is kept in this property because the placeholder itself is emptied while the caption
// covers the field and could not be restored from there.
const char* const kHintProperty = "qvHint";
// Holds the field's THintKeeper as a QObject pointer. setFieldHint casts it back without a check,
// so nothing else may be stored under this name.
const char* const kKeeperProperty = "qvHintKeeper";

// Follows the header panel: while it lies over the field, the field shows
// no hint.
class THintKeeper : public QObject {
public:
    // The header is the parent, so the keeper is deleted together with the widget it watches.
    THintKeeper(QWidget* aHeader, TUEdit* aEdit) : QObject(aHeader), FHeader(aHeader), FEdit(aEdit)
    {
        aHeader->installEventFilter(this);
    }
    void apply()
    {
        // Both tops are measured in the group panel, the common parent of header and entry. In a
        // group 52 high the entry starts at 20: a header at 20 hides the hint, and one raised to
        // 19 or less shows it.
        const bool over = FHeader->y() >= FEdit->parentWidget()->y();
        FEdit->setPlaceholderText(over ? QString() : FEdit->property(kHintProperty).toString());
    }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        if (aWatched == FHeader && (aEvent->type() == QEvent::Resize || aEvent->type() == QEvent::Move))
            apply();
        // The keeper only observes; false lets the header handle the event itself.
        return false;
    }

private:
    QWidget* FHeader;
    TUEdit* FEdit;
};

} // namespace

TToggleSwitch::TToggleSwitch(QWidget* aParent) : QAbstractButton(aParent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kEntryHeight);
}

void TToggleSwitch::setField(QWidget* aField)
{
    // The old field's filter goes first, so its focus no longer repaints this switch. Null leaves
    // the switch without a field.
    if (FField)
        FField->removeEventFilter(this);
    FField = aField;
    if (FField)
        FField->installEventFilter(this);
    update();
}

QSize TToggleSwitch::sizeHint() const
{
    return {kSwitchWidth, kEntryHeight};
}

bool TToggleSwitch::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == FField && (aEvent->type() == QEvent::FocusIn || aEvent->type() == QEvent::FocusOut))
        update();
    return QAbstractButton::eventFilter(aWatched, aEvent);
}

void TToggleSwitch::focusInEvent(QFocusEvent* aEvent)
{
    QAbstractButton::focusInEvent(aEvent);
    fieldFollows();
}

void TToggleSwitch::focusOutEvent(QFocusEvent* aEvent)
{
    QAbstractButton::focusOutEvent(aEvent);
    fieldFollows();
}

void TToggleSwitch::fieldFollows()
{
    // The field keeps its caption raised while its switch has the focus, so
    // the switch stays in sight.
    if (auto* edit = qobject_cast<TUEdit*>(FField))
        edit->UpdateTheme();
    update();
}

void TToggleSwitch::enterEvent(QEnterEvent* aEvent)
{
    FHot = true;
    update();
    QAbstractButton::enterEvent(aEvent);
}

void TToggleSwitch::leaveEvent(QEvent* aEvent)
{
    FHot = false;
    update();
    QAbstractButton::leaveEvent(aEvent);
}

void TToggleSwitch::paintEvent(QPaintEvent*)
{
    // addMaskSwitch creates the switch with width 0. Below 20 the track would be narrower than the
    // 11-pixel thumb, so nothing is drawn.
    if (width() < 20)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 46 by 32 the track is 37 by 19, starting at (4.5, 6.5), and the radius 9.5 rounds its
    // ends fully. The 4.5 margin leaves room for the focus ring, which reaches 3.75 outwards.
    const QRectF track(4.5, height() / 2.0 - 9.5, width() - 9.0, 19.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(FHot ? kSwitchHot : kSwitchFill));
    painter.drawRoundedRect(track, 9.5, 9.5);
    if (hasFocus()) {
        // The focus ring: a white line around the track, clear of it.
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-3, -3, 3, 3), 12.5, 12.5);
    }
    const bool fieldFocused = FField && FField->hasFocus();
    const QColor thumb =
        isChecked() ? QColor(Qt::white) : toQColor(fieldFocused ? kThumbFocused : kThumbUnfocused);
    const qreal diameter = 11.0;
    // The thumb stays 4 pixels from the track's end: at width 46 its left edge is at 8.5 when off
    // and at 41.5 - 4 - 11 = 26.5 when on.
    const qreal x = isChecked() ? track.right() - 4.0 - diameter : track.left() + 4.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(thumb);
    painter.drawEllipse(QRectF(x, track.center().y() - diameter / 2, diameter, diameter));
}

TFlatButton::TFlatButton(QWidget* aParent) : QPushButton(aParent)
{
    setFixedHeight(kEntryHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Otherwise a dialog could make the focused button its default one and press it on Enter.
    setAutoDefault(false);
}

void TFlatButton::setColors(const QColor& aBack, const QColor& aText)
{
    FBack = aBack;
    FText = aText;
    update();
}

void TFlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor back = FBack, text = FText;
    // The order matters: disabled overrides the set colours, and pressed is tested before hover
    // because a pressed button usually has the mouse over it too.
    if (!isEnabled()) {
        back = toQColor(palette::kDisabledField);
        text = toQColor(palette::kGrey);
    } else if (isDown()) {
        back = back.darker(125);
    } else if (underMouse() || hasFocus()) {
        back = back.darker(110);
    }
    painter.fillRect(rect(), back);
    if (hasFocus() && isEnabled()) {
        painter.setPen(QPen(text, 1, Qt::DotLine));
        // A one-pixel outline is drawn one pixel wider and higher than its rectangle, so -3 on the
        // right and bottom leaves the same two-pixel gap as 2 on the left and top.
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, this->text());
}

// The widgets belong to aParent through the group panel; the returned struct only points at them.
// With the default height of 52 the entry panel takes 20 to 52, leaving 20 pixels above it for the
// raised caption.
TFieldGroup makeFieldGroup(QWidget* aParent, const QString& aName, int aWidth, int aGroupHeight)
{
    TFieldGroup group;
    group.Group = new QWidget(aParent);
    group.Group->setObjectName(aName);
    group.Group->resize(aWidth, aGroupHeight);
    // The entry panel first, then the header panel: the field looks for its
    // caption in that order.
    group.Entry = new QWidget(group.Group);
    group.Entry->setObjectName(aName + QStringLiteral("Entry"));
    group.Entry->setGeometry(0, aGroupHeight - kEntryHeight, aWidth, kEntryHeight);
    group.Edit = new TUEdit(group.Entry);
    group.Edit->setObjectName(aName + QStringLiteral("EntryEdit"));
    group.Header = new QWidget(group.Group);
    group.Header->setObjectName(aName + QStringLiteral("Header"));
    // The header starts exactly over the entry panel, so the hint stays hidden until the caption
    // is raised.
    group.Header->setGeometry(group.Entry->geometry());
    // Clicks go through the caption to the field under it.
    group.Header->setAttribute(Qt::WA_TransparentForMouseEvents);
    group.Caption = new QLabel(group.Header);
    group.Caption->setObjectName(aName + QStringLiteral("HeaderLabel"));
    group.Caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont captionFont = group.Caption->font();
    captionFont.setPointSize(11);
    group.Caption->setFont(captionFont);
    QPalette colors = group.Caption->palette();
    colors.setColor(QPalette::WindowText, toQColor(palette::kSilver));
    group.Caption->setPalette(colors);
    auto* headerRow = new QHBoxLayout(group.Header);
    headerRow->setContentsMargins(6, 0, 6, 0);
    headerRow->addWidget(group.Caption);
    auto* entryRow = new QHBoxLayout(group.Entry);
    entryRow->setContentsMargins(6, 0, 0, 0);
    entryRow->setSpacing(0);
    entryRow->addWidget(group.Edit, 1);
    group.Edit->setProperty(kKeeperProperty,
                            QVariant::fromValue<QObject*>(new THintKeeper(group.Header, group.Edit)));
    // Hints read light on the dark field.
    QPalette hint = group.Edit->palette();
    hint.setColor(QPalette::PlaceholderText, QColor(0xA9, 0xC4, 0xE0));
    group.Edit->setPalette(hint);
    // Comes last, once the header, the caption and the colours it may depend on are in place.
    group.Edit->UpdateTheme();
    return group;
}

void setFieldHint(TUEdit* aEdit, const QString& aHint)
{
    // Stored before the keeper is asked, since apply() reads the hint from this property. The
    // tooltip and the accessible description keep it available while the caption covers the field.
    aEdit->setProperty(kHintProperty, aHint);
    aEdit->setToolTip(aHint);
    aEdit->setAccessibleDescription(aHint);
    if (auto* keeper = static_cast<THintKeeper*>(aEdit->property(kKeeperProperty).value<QObject*>()))
        keeper->apply();
    else
        aEdit->setPlaceholderText(aHint);
}

void layoutEntryRow(QWidget* aEntry)
{
    // Lays the row out at once instead of waiting for the event loop. An entry without such a row
    // is left alone.
    if (auto* row = qobject_cast<QHBoxLayout*>(aEntry->layout()))
        row->activate();
}

bool tidyPositionText(TUEdit* aEdit, bool aRemoveSeparator)
{
    const QString cleaned = positionAfterChange(aEdit->text(), aRemoveSeparator);
    // Also ends the recursion: setText raises the change again, and the handler's next call stops
    // here once tidying alters nothing.
    if (cleaned == aEdit->text())
        return false;
    const int caret = aEdit->cursorPosition();
    aEdit->setText(cleaned);
    // setText moves the caret to the end, hence the saved position. A caret at 12 in a text cut to
    // 10 characters lands at 10.
    aEdit->setCursorPosition(std::min(caret, int(cleaned.size())));
    return true;
}

TToggleSwitch* addMaskSwitch(TUEdit* aEdit, const QString& aName)
{
    QWidget* entry = aEdit->parentWidget();
    auto* view = new TToggleSwitch(entry);
    view->setObjectName(aName);
    view->setField(aEdit);
    // Takes no room in the row until its width is set to something else.
    view->setFixedWidth(0);
    static_cast<QHBoxLayout*>(entry->layout())->addWidget(view);
    // With the field as context, the connection ends when either the field or the switch is
    // destroyed.
    QObject::connect(view, &QAbstractButton::toggled, aEdit, [aEdit](bool aOn) { setMasked(aEdit, aOn); });
    view->setChecked(true);
    setMasked(aEdit, true);
    return view;
}

void slideTo(QWidget* aWidget, int aTop, int aDuration, std::function<void()> aDone)
{
    animateBounds(aWidget, true, aWidget->x(), aTop, aWidget->width(), aWidget->height(), aDuration, 0,
                  TEase::InInverted, std::move(aDone));
}

void TFrozenEdits::freeze(const QList<TUEdit*>& aShown)
{
    // Call thaw() before freezing again: fields still frozen are read-only by then, so a second
    // freeze would forget them and thaw() would leave them that way.
    FFrozen.clear();
    for (TUEdit* each : aShown) {
        if (!each->isReadOnly()) {
            each->setReadOnly(true);
            FFrozen.append(each);
        }
    }
}

void TFrozenEdits::thaw()
{
    for (TUEdit* each : std::as_const(FFrozen))
        each->setReadOnly(false);
    FFrozen.clear();
}

} // namespace qv
