/*
 * Two buttons that paint themselves, and two helpers that treat a set of switches as one choice.
 * The slide switch keeps its on or off state in the base class and the thumb's place in FPosition,
 * 0 for off and 1 for on, so the thumb can still be moving after the state has changed. The themed
 * button works out its fill afresh at each paint from press, pointer and focus. Setters store a
 * value and ask for a repaint.
 */
#include "shell/SettingControls.h"

#include "shell/Animations.h"
#include "shell/ColorConvert.h"

#include <QKeyEvent>
#include <QPainter>

namespace qv {

namespace {
constexpr int kThumbSlide = 150;
constexpr int kThumbInset = 4;
} // namespace

TSlideSwitch::TSlideSwitch(QWidget* aParent) : QAbstractButton(aParent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the switch, but a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    resize(sizeHint());
    connect(this, &QAbstractButton::toggled, this, &TSlideSwitch::slideThumb);
}

void TSlideSwitch::setColors(const TSwitchColors& aColors)
{
    FColors = aColors;
    update();
}

void TSlideSwitch::setCheckedAtOnce(bool aOn)
{
    setChecked(aOn);
    // setChecked() may have started a slide through toggled, so animations are ended before
    // FPosition gets its final value. This also ends an earlier slide when the state did not
    // change.
    finishAnimations(this);
    FPosition = aOn ? 1 : 0;
    update();
}

void TSlideSwitch::slideThumb(bool aOn)
{
    // Nobody would see a hidden switch slide, so its thumb goes straight to the end.
    if (!isVisible()) {
        FPosition = aOn ? 1 : 0;
        update();
        return;
    }
    // The slide starts from where the thumb is: switched off at 0.4, it runs from 0.4 to 0 instead
    // of jumping to 1 first.
    animateValue(this, true, FPosition, aOn ? 1.0 : 0.0, kThumbSlide, 0, TEase::InInverted,
                 [this](const QVariant& aValue) {
                     FPosition = aValue.toReal();
                     update();
                 });
}

void TSlideSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    TColor track = isChecked() ? FColors.OnFill : FColors.OffFill;
    if (FHot && !isChecked())
        track = FColors.HoverFill;
    // The one-pixel margin leaves room for the focus outline.
    const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = bounds.height() / 2;
    painter.setPen(hasFocus() ? QPen(toQColor(FColors.OnThumb), 1) : Qt::NoPen);
    painter.setBrush(toQColor(track));
    painter.drawRoundedRect(bounds, radius, radius);
    // For a widget of 50 by 26, bounds are 48 by 24, the knob is 16 wide, left is 5 and travel is
    // 24. The thumb then starts at 5 when off and at 29 when on, with 4 pixels to spare at either
    // end.
    const qreal knob = bounds.height() - 2 * kThumbInset;
    const qreal left = bounds.left() + kThumbInset;
    const qreal travel = bounds.width() - 2 * kThumbInset - knob;
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(isChecked() ? FColors.OnThumb : FColors.OffThumb));
    painter.drawEllipse(QRectF(left + travel * FPosition, bounds.top() + kThumbInset, knob, knob));
}

void TSlideSwitch::keyPressEvent(QKeyEvent* aEvent)
{
    // Return and Enter click on the press itself, whatever modifiers are held; other keys keep the
    // base class's handling.
    if (aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter) {
        click();
        aEvent->accept();
        return;
    }
    QAbstractButton::keyPressEvent(aEvent);
}

void TSlideSwitch::enterEvent(QEnterEvent* aEvent)
{
    FHot = true;
    update();
    QAbstractButton::enterEvent(aEvent);
}

void TSlideSwitch::leaveEvent(QEvent* aEvent)
{
    FHot = false;
    update();
    QAbstractButton::leaveEvent(aEvent);
}

TButtonColors TButtonColors::light()
{
    return {palette::kWhite, palette::kLightButtonSelected, palette::kLightButtonHover,
            palette::kLightButtonPressed, palette::kBlack};
}

TButtonColors TButtonColors::dark()
{
    return {palette::kDarkBackground, palette::kDarkButtonSelected, palette::kDarkButtonHover,
            palette::kDarkButtonPressed, palette::kWhite};
}

TThemedButton::TThemedButton(QWidget* aParent) : QAbstractButton(aParent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    resize(sizeHint());
}

void TThemedButton::setDark(bool aDark)
{
    FDark = aDark;
    update();
}

void TThemedButton::setRemove(bool aRemove)
{
    FRemove = aRemove;
    update();
}

// The first match wins: pressed, then under the pointer, then focused, then resting. A remove
// button turns red only in the first two, so at rest or merely focused it looks like any other.
TColor TThemedButton::fillColor() const
{
    const TButtonColors colors = FDark ? TButtonColors::dark() : TButtonColors::light();
    if (isDown())
        return FRemove ? palette::kDarkRed : colors.Pressed;
    if (underMouse())
        return FRemove ? palette::kRed : colors.Hover;
    if (hasFocus())
        return colors.Selected;
    return colors.None;
}

void TThemedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TColor fill = fillColor();
    painter.fillRect(rect(), toQColor(fill));
    // A resting light button would vanish on a white frame: a hairline keeps its shape.
    if (!FDark && fill == palette::kWhite) {
        painter.setPen(toQColor(palette::kLightButtonPressed));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so without
        // the -1 its right and bottom edges would fall outside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    const TButtonColors colors = FDark ? TButtonColors::dark() : TButtonColors::light();
    // White text replaces the theme's colour only on the red fills, where a light button would
    // otherwise show black.
    const bool onRed = FRemove && (fill == palette::kRed || fill == palette::kDarkRed);
    painter.setPen(toQColor(onRed ? palette::kWhite : colors.Text));
    // Set after the fill, so a disabled button fades its text and not its background.
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void TThemedButton::keyPressEvent(QKeyEvent* aEvent)
{
    if (aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter) {
        click();
        aEvent->accept();
        return;
    }
    QAbstractButton::keyPressEvent(aEvent);
}

int checkedLanguage(const TLanguageSwitches& aSwitches)
{
    // The lowest index wins if several are on.
    for (size_t i = 0; i < aSwitches.size(); ++i)
        if (aSwitches[i]->isChecked())
            return int(i);
    return -1;
}

void keepOneLanguage(const TLanguageSwitches& aSwitches, int aChanged)
{
    // Turning a switch off leaves the others alone, which is how no language at all can be chosen.
    if (!aSwitches[size_t(aChanged)]->isChecked())
        return;
    // With 0 on and 2 just turned on, 0 goes off. That emits its toggled signal, so a caller
    // listening to it must expect to be called back here.
    for (size_t i = 0; i < aSwitches.size(); ++i)
        if (int(i) != aChanged)
            aSwitches[i]->setChecked(false);
}

} // namespace qv
