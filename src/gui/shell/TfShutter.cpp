/*
 * Lays a black sheet over the view, or over one row of it, and dims what is below by animating the
 * sheet's opacity. setVisibility is the main way in and out: showing takes the Tab stops and the
 * focus from the view, hiding normally gives them back, emits closing and fades. Requests that
 * arrive during a fade are dropped. A label or a running activity can be placed on the sheet, and
 * a running activity keeps a click from hiding it. The mouse handlers share the state noted at the
 * press to tell a click from a drag of the window, and doFake sends a made-up click down the same
 * path.
 */
#include "shell/TfShutter.h"

#include "shell/Animations.h"
#include "shell/IFrameHost.h"
#include "shell/ShellEvents.h"
#include "shell/ShellTexts.h"
#include "shell/TActivityBar.h"
#include "shell/TNewLabel.h"
#include "text/LocalizedText.h"
#include "text/Markup.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace qv {

namespace {
// placeLabel recognizes a centered label by this font size, so it must differ from the size below
// the bar.
constexpr int kCenteredSize = 15;
constexpr int kBelowBarSize = 11;
// Alpha runs to 255. Below 200 the mouse handlers do nothing, so a sheet early in its fade takes
// no clicks: 199 ignores one, 200 accepts it.
constexpr int kAlphaShade = 200;
} // namespace

TfShutter::TfShutter(QWidget* aWindow, IFrameHost& aHost) : QWidget(aWindow), FHost(aHost)
{
    setObjectName(QStringLiteral("fShutter"));
    // It takes the focus when it shows (keys then reach the window's rules
    // and not the controls under it), but Tab never stops on it.
    setFocusPolicy(Qt::ClickFocus);
    QFont overlayFont(QStringLiteral("Segoe UI"));
    overlayFont.setPointSize(9);
    setFont(overlayFont);
    FOpacity = new QGraphicsOpacityEffect(this);
    FOpacity->setOpacity(0);
    setGraphicsEffect(FOpacity);

    sBar = new TActivityBar(this);
    sBar->hide();
    sLabel = new TNewLabel(this);
    sLabel->setAlignH(true);
    sLabel->setTextColor(Qt::white);
    // Clicks on the text reach the overlay itself.
    sLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    sLabel->setEnabled(false);
    sLabel->hide();
    hide();
    connect(&FHost.events(), &TShellEvents::languageChanged, this, &TfShutter::relocalize);
}

// Turns 0 to 255 into the effect's 0 to 1: 204 gives 0.8. The painting stays solid black, so the
// dimming comes from this effect.
void TfShutter::setAlpha(int aAlpha)
{
    FAlpha = aAlpha;
    FOpacity->setOpacity(aAlpha / 255.0);
}

bool TfShutter::activityRunning() const
{
    return sBar->running();
}

void TfShutter::stopActivity()
{
    sBar->stop();
    sBar->hide();
}

void TfShutter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void TfShutter::setVisibility(TOverlayLevel aLevel, int aDuration, bool aActivity, bool aBlocked,
                              const QRect& aRow)
{
    const int value = int(aLevel);
    // A request during a fade is dropped, not queued. The flag is cleared at the end of the fade
    // or by hideAtOnce.
    if (FTransition)
        return;
    FTransition = true;
    FBlocked = aBlocked;
    finishAnimations(this);
    // The animation's callbacks may outlive the overlay, so they hold a guarded pointer and test
    // it.
    QPointer<TfShutter> self(this);

    if (value <= 0) {
        // With FKeepFocus set, the Tab stops and the focus are not returned at this point.
        if (!FKeepFocus)
            giveTabStopsBack();
        // Sent before the fade; visibilityChanged follows after it, once the sheet is really
        // hidden.
        Q_EMIT closing();
        FHost.setBusy(false);
        animateValue(
            this, false, FAlpha, 0, aDuration, 0, TEase::Linear,
            [self](const QVariant& aValue) {
                if (self)
                    self->setAlpha(aValue.toInt());
            },
            [self]() {
                if (!self)
                    return;
                self->FTransition = false;
                self->stopActivity();
                self->sLabel->setText(QString());
                self->FHint.clear();
                self->hide();
                Q_EMIT self->visibilityChanged();
            });
        return;
    }

    // Must come before the overlay shows and takes the focus, because it notes which control had
    // it.
    takeTabStops();
    setAlpha(1);
    FRowMode = aLevel == TOverlayLevel::Row;
    if (FRowMode)
        setGeometry(aRow);
    else
        setGeometry(0, FHost.topPadding(), parentWidget()->width(), FHost.viewHeight());
    show();
    raise();
    repaint();
    // Showing clears away an earlier label, so a caller that wants one calls setLabel after this
    // method.
    sLabel->hide();
    setFocus();
    if (aActivity) {
        FHost.setBusy(true);
        // hideActivity fades the bar to black, so its color is set anew before each start.
        sBar->setPointColor(sLabel->textColor());
        placeBar();
        sBar->show();
        sBar->start();
    }
    nameForReaders();
    // Goes out at the start of the fade-in, when the sheet already counts as visible but is hardly
    // seen.
    Q_EMIT visibilityChanged();
    animateValue(
        this, false, 1, value, aDuration, 0, TEase::Linear,
        [self](const QVariant& aValue) {
            if (self)
                self->setAlpha(aValue.toInt());
        },
        [self]() {
            if (self)
                self->FTransition = false;
        });
}

// The way out without a fade, possible in the middle of one. The flag is cleared by hand, or the
// next setVisibility would be dropped.
void TfShutter::hideAtOnce()
{
    finishAnimations(this);
    FTransition = false;
    setAlpha(0);
    stopActivity();
    hide();
    giveTabStopsBack();
    Q_EMIT visibilityChanged();
}

void TfShutter::takeTabStops()
{
    FTabStops.clear();
    QWidget* view = FHost.view();
    for (QWidget* control : view->findChildren<QWidget*>()) {
        if (control->focusPolicy() & Qt::TabFocus) {
            FTabStops.append({control, control->focusPolicy()});
            // Just the Tab bit goes: a control with StrongFocus still takes the focus by a click.
            // The full policy is saved for giveTabStopsBack.
            control->setFocusPolicy(Qt::FocusPolicy(control->focusPolicy() & ~Qt::TabFocus));
        }
    }
    FFocus = QApplication::focusWidget();
    // A focus in another window is not the overlay's to give back.
    if (FFocus && FFocus->window() != window())
        FFocus = nullptr;
    // -1 stands for no selection; giveFocusBack then restores the caret alone.
    FSelectionStart = -1;
    if (auto* edit = qobject_cast<QLineEdit*>(FFocus.data())) {
        FCaret = edit->cursorPosition();
        FSelectionStart = edit->hasSelectedText() ? edit->selectionStart() : -1;
        FSelectionLength = int(edit->selectedText().size());
    }
}

void TfShutter::giveTabStopsBack()
{
    // The policies come back before the focus, because giveFocusBack looks at them to judge which
    // control can take it.
    for (const TSavedStop& saved : FTabStops)
        if (saved.Control)
            saved.Control->setFocusPolicy(saved.Policy);
    FTabStops.clear();
    giveFocusBack();
}

namespace {

bool canTakeFocus(const QWidget* aControl)
{
    return aControl && aControl->isVisible() && aControl->isEnabled()
           && aControl->focusPolicy() != Qt::NoFocus;
}

// The first control of aView that Tab reaches, in the focus chain's order.
QWidget* firstTabStop(QWidget* aView)
{
    // The focus chain is a ring through the whole window, so the walk ends on coming back to aView
    // and skips controls outside it.
    for (QWidget* each = aView->nextInFocusChain(); each && each != aView; each = each->nextInFocusChain())
        if (aView->isAncestorOf(each) && canTakeFocus(each) && (each->focusPolicy() & Qt::TabFocus))
            return each;
    return nullptr;
}

} // namespace

// Tries FRefocus first, then the control that had the focus before, then the view's first Tab
// stop. FFocus is cleared at once, so an old control is not used a second time.
void TfShutter::giveFocusBack()
{
    QPointer<QWidget> before = FFocus;
    FFocus = nullptr;
    if (canTakeFocus(FRefocus)) {
        FRefocus->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (before && before->isVisible() && before->isEnabled()) {
        before->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(before.data())) {
            if (FSelectionStart < 0) {
                edit->setCursorPosition(FCaret);
            } else if (FCaret > FSelectionStart) {
                // Start 2, length 3 and caret 5 mean a forward selection, and setSelection leaves
                // the caret at its end.
                edit->setSelection(FSelectionStart, FSelectionLength);
            } else {
                // The caret stood at the start: select backwards.
                edit->setCursorPosition(FSelectionStart + FSelectionLength);
                // With the same selection but the caret at 2, the cursor goes to 5 and steps back
                // 3 while marking, so that it ends at 2 again.
                edit->cursorBackward(true, FSelectionLength);
            }
        }
        return;
    }
    // What had the focus is gone or hidden: the focus stays in the view,
    // where the user works, not on the window's buttons or on nothing.
    QWidget* now = QApplication::focusWidget();
    QWidget* view = FHost.view();
    if (now && view->isAncestorOf(now) && now->isVisible())
        return;
    if (QWidget* first = firstTabStop(view))
        first->setFocus(Qt::TabFocusReason);
}

void TfShutter::setLabel(const QString& aText, bool aCenter, bool aVisible)
{
    QString shown = aText;
    if (isLocalized(aText)) {
        // The unlocalized form is kept so that relocalize can show it in a new language; plain
        // text has no such form.
        FHint = aText;
        shown = localizeText(aText);
    } else {
        FHint.clear();
    }
    sLabel->setVisible(aVisible);
    if (aVisible) {
        const int size = aCenter ? kCenteredSize : kBelowBarSize;
        if (sLabel->font().pointSize() != size) {
            QFont labelFont = sLabel->font();
            labelFont.setPointSize(size);
            sLabel->setFont(labelFont);
        }
        // Remembers the layout for relocalize, which calls this method again with it.
        sLabel->setProperty("qvCentered", aCenter);
    }
    sLabel->setText(shown);
    placeLabel();
    nameForReaders();
}

// labelHeight already includes the leading. In a sheet 600 high, a labelHeight of 40 with a
// leading of 10 puts a centered label at 280 - 5 = 275 and one below the bar at 280 + 96 = 376.
void TfShutter::placeLabel()
{
    const int leading = TNewLabel::getTotal(sLabel->font(), true);
    const int labelWidth = width();
    const int labelHeight = sLabel->getHeight(sLabel->text(), labelWidth) + leading;
    int top = 0;
    if (sLabel->font().pointSize() == kCenteredSize)
        top = (height() - labelHeight) / 2 - leading / 2;
    else
        top = (height() - labelHeight) / 2 + 96; // below the indicator
    sLabel->setGeometry(0, top, labelWidth, labelHeight);
}

void TfShutter::placeBar()
{
    // The bar sits above the middle by the top padding, or by 1 where there is none: a bar 20 high
    // in a sheet of 600 with padding 30 stands at 260.
    const int padding = FHost.topPadding() == 0 ? 1 : FHost.topPadding();
    sBar->move((width() - sBar->width()) / 2, (height() - sBar->height()) / 2 - padding);
}

void TfShutter::resizeEvent(QResizeEvent*)
{
    placeLabel();
    placeBar();
    sBar->setVisible(sBar->running());
}

// The bar counts as running until its color has faded, so a click before that still does not hide
// the sheet.
void TfShutter::hideActivity()
{
    if (!sBar->running())
        return;
    QPointer<TfShutter> self(this);
    QPointer<TActivityBar> bar(sBar);
    animateValue(
        sBar, true, sBar->pointColor(), QColor(Qt::black), 300, 0, TEase::Linear,
        [bar](const QVariant& aValue) {
            if (bar)
                bar->setPointColor(aValue.value<QColor>());
        },
        [self]() {
            if (self)
                self->stopActivity();
        });
}

void TfShutter::relocalize()
{
    // Without a localizable label, the spoken name may still be the localized word for closing, so
    // it is set again.
    if (!FHint.isEmpty() && sLabel->isVisible())
        setLabel(FHint, sLabel->property("qvCentered").toBool(), true);
    else
        nameForReaders();
}

void TfShutter::nameForReaders()
{
    // The overlay takes the focus while it shows: a screen reader says what
    // it says, else what a click on it does, else whose window it dims.
    const QString label = sLabel->isVisible() ? removeMarkup(sLabel->text()).simplified() : QString();
    if (!label.isEmpty())
        setAccessibleName(label);
    else if (!FBlocked)
        setAccessibleName(localizeText(shelltexts::kClose));
    else
        setAccessibleName(window()->windowTitle());
}

void TfShutter::cursorChanged()
{
    setCursor(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
}

// Calls the handlers directly, so the rules of a real click hold: a light sheet ignores it and a
// blocked one answers with blockedClick. Press and release share one position, so it is not taken
// for a drag.
void TfShutter::doFake()
{
    const QPointF origin(0, 0);
    const QPointF global = mapToGlobal(origin);
    QMouseEvent press(QEvent::MouseButtonPress, origin, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    mousePressEvent(&press);
    QMouseEvent release(QEvent::MouseButtonRelease, origin, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    mouseReleaseEvent(&release);
}

void TfShutter::mousePressEvent(QMouseEvent* aEvent)
{
    // Cleared first, so a press that is turned away also cancels an earlier one: pressing the
    // right button while the left is down makes the left's release count for nothing.
    FPressed = false;
    if (FAlpha < kAlphaShade)
        return;
    if (aEvent->button() == Qt::RightButton && (aEvent->buttons() & Qt::LeftButton))
        return;
    FPressed = true;
    FWindowAtPress = window()->pos();
    FMouseAtPress = aEvent->globalPosition().toPoint();
}

void TfShutter::mouseMoveEvent(QMouseEvent* aEvent)
{
    if (!FPressed || !(aEvent->buttons() & Qt::LeftButton) || FAlpha < kAlphaShade)
        return;
    // The dimmed view drags the window.
    window()->move(FWindowAtPress + aEvent->globalPosition().toPoint() - FMouseAtPress);
}

void TfShutter::mouseReleaseEvent(QMouseEvent* aEvent)
{
    const bool pressed = FPressed;
    FPressed = false;
    // A window that stands elsewhere than at the press was dragged, so the release is no click.
    if (!pressed || FAlpha < kAlphaShade || window()->pos() != FWindowAtPress)
        return;
    if (aEvent->button() == Qt::RightButton && (aEvent->buttons() & Qt::LeftButton))
        return;
    if (FBlocked) {
        Q_EMIT blockedClick();
        return;
    }
    Q_EMIT clickedAway();
    // Asked after the signal, so a listener that starts an activity on this click keeps the sheet
    // up.
    if (!activityRunning())
        setVisibility(TOverlayLevel::Hidden, 300, false, false);
}

void TfShutter::finishMoves()
{
    finishAnimations(this);
}

// aDone runs at every closing, not just the next one, until aContext is destroyed; connecting
// again adds another call.
void TfShutter::onClosing(QObject* aContext, std::function<void()> aDone)
{
    connect(this, &TfShutter::closing, aContext, std::move(aDone));
}

void TfShutter::onVisibilityChanged(QObject* aContext, std::function<void()> aDone)
{
    connect(this, &TfShutter::visibilityChanged, aContext, std::move(aDone));
}

} // namespace qv
