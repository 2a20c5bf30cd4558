/*
 * Slides a message banner up from the bottom edge of its window and takes it away after a click, a
 * key or a time limit. showOptions stores the options and builds the side widget, then slideIn
 * composes the label, measures it and starts the animation. Dismissing either slides the banner
 * out directly or asks the overlay to hide; slideOut ends in afterHidden, which closes or restarts
 * the program or hides the banner. FHiding keeps a second slide-out from starting, and FShowings
 * lets a delayed dismissal notice that the banner has been shown anew.
 */
#include "shell/TfMessage.h"

#include "platform/CancelableTask.h"
#include "platform/Colors.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/ShellTexts.h"
#include "shell/SlideTime.h"
#include "shell/TNewLabel.h"
#include "shell/TfShutter.h"
#include "text/DiagnosticHeader.h"
#include "text/LocalizedText.h"
#include "text/Markup.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace qv {

namespace {

constexpr int kWidth = 800;
constexpr int kAsideGap = 16;
// How often a dismissal asked for during the overlay's fade looks again.
constexpr int kFadeCheck = 40;

// Held outside the banner, so the name outlives a banner that is freed and made again.
QString& suggestedSheetName()
{
    static QString name;
    return name;
}

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

} // namespace

TfMessage::TfMessage(QWidget* aWindow, IBannerHost& aHost) : QWidget(aWindow), FHost(aHost)
{
    setObjectName(QStringLiteral("fMessage"));
    setFocusPolicy(Qt::StrongFocus);
    QFont bannerFont(QStringLiteral("Segoe UI"));
    bannerFont.setPixelSize(16);
    setFont(bannerFont);
    // The height is just a start value; relayout works out the real one from the text.
    resize(kWidth, 48);
    mViewMessage = new TNewLabel(this);
    mViewMessage->setObjectName(QStringLiteral("mViewMessage"));
    hide();
}

void TfMessage::runFrame()
{
    mViewMessage->setEnabled(false);
    mViewMessage->setAttribute(Qt::WA_TransparentForMouseEvents); // clicks reach the banner
    mViewMessage->setWordWrap(true);
}

// Type 0 and unlisted types have no title, and composeLabel then shows the text alone.
QString TfMessage::titleOf(int aType)
{
    using namespace shelltexts;
    switch (aType) {
    case 1: return kTitleError;
    case 2:
    case 7: return kTitleAttention;
    case 3: return kTitleDone;
    case 4: return kTitleBase;
    case 5: return kTitleEmployee;
    case 6: return kTitleToday;
    case 8: return kTitleProduct;
    default: return {};
    }
}

QString TfMessage::composeLabel(int aType, const QString& aText)
{
    const QString title = displayText(titleOf(aType));
    if (title.isEmpty())
        return trimBlanks(kCrLf2 + aText);
    // Type 1 gets a red title, type 3 a green one and the other titled types the accent colour.
    const TColor color = aType == 1 ? palette::kRed : aType == 3 ? palette::kGreen : palette::kAccentDeep;
    return QStringLiteral("<c=") + colorLiteral(color) + QStringLiteral("><s=21><b>") + title
           + QStringLiteral("</b></s></c>") + kCrLf2 + aText;
}

// QMargins takes left, top, right, bottom, so aTopPadding goes into the bottom margin: with 10,
// type 2 gets 30 at the bottom and type 5 gets 25.
QMargins TfMessage::paddingOf(int aType, int aTopPadding)
{
    if (aType == 0)
        return {30, 25, 30, aTopPadding + 20};
    if (aType >= 1 && aType <= 3)
        return {28, 19, 28, aTopPadding + 20};
    return {28, 19, 28, aTopPadding + 15};
}

void TfMessage::setSuggestedSheetName(const QString& aName)
{
    suggestedSheetName() = aName;
}

QString TfMessage::labelText() const
{
    return mViewMessage->text();
}

// Uses FType, the label's text and FAside, so all three must be set before. The text width is what
// padding and side widget leave: type 2 has 800 - 56 = 744, and with a side widget 100 wide 744 -
// 116 = 628. The taller of text and side widget decides.
int TfMessage::bannerHeight() const
{
    const QMargins padding = paddingOf(FType, FHost.topPadding());
    const int aside = FAside ? FAside->width() + kAsideGap : 0;
    const int text =
        mViewMessage->getHeight(mViewMessage->text(), kWidth - padding.left() - padding.right() - aside)
        + TNewLabel::getTotal(font(), true);
    return std::max(text, FAside ? FAside->height() : 0) + padding.top() + padding.bottom();
}

void TfMessage::relayout()
{
    const QMargins padding = paddingOf(FType, FHost.topPadding());
    const int height = bannerHeight();
    // A hidden banner is placed just below the window's bottom edge, a visible one with its bottom
    // on that edge.
    const int top = isVisible() ? parentWidget()->height() - height : parentWidget()->height();
    const int aside = FAside ? FAside->width() + kAsideGap : 0;
    setGeometry((parentWidget()->width() - kWidth) / 2, top, kWidth, height);
    // This width must match the one measured in bannerHeight, or the text would wrap into a
    // different number of lines than the height allows for.
    mViewMessage->setGeometry(padding.left(), padding.top(),
                              kWidth - padding.left() - padding.right() - aside,
                              height - padding.top() - padding.bottom());
    if (FAside)
        FAside->move(kWidth - padding.right() - FAside->width(), padding.top());
}

void TfMessage::showOptions(const TBannerOptions& aOptions)
{
    FOptions = aOptions;
    // The old side widget goes and the new one is made before slideIn, because the banner's height
    // depends on it. A child added to a banner already on screen stays hidden until show() is
    // called.
    delete FAside;
    if (aOptions.Aside) {
        FAside = aOptions.Aside(this);
        if (FAside)
            FAside->show();
    }
    slideIn(int(aOptions.Kind), int(aOptions.Restart), displayText(aOptions.Text), aOptions.Limited);
}

void TfMessage::slideOut()
{
    if (FHiding)
        return;
    // Set until afterHidden or the next slideIn, so that further requests during the slide do not
    // restart it.
    FHiding = true;
    cancelDoLater();
    QPointer<TfMessage> self(this);
    animateBounds(this, true, x(), parentWidget()->height(), width(), height(), kSlide, 0, TEase::InInverted,
                  [self]() {
                      if (self)
                          self->afterHidden();
                  });
}

void TfMessage::slideIn(int aType, int aRestart, const QString& aText, bool aLimited)
{
    QPointer<TfMessage> self(this);
    FHiding = false;
    // Forgets a key pressed during an earlier showing, so that its release does not dismiss this
    // one.
    FKeyDown = false;
    ++FShowings;
    FType = aType;
    FShown = aText;
    FLimited = aLimited;
    FRestart = aRestart;

    updateTheme();
    FHost.setBusy(false);
    mViewMessage->setText(composeLabel(aType, aText));
    // A screen reader says the banner as it reads: title and text, no tags.
    setAccessibleName(removeMarkup(mViewMessage->text()).simplified());

    // A banner may be shown again while still moving, so the old animation is finished before the
    // new position is set.
    finishAnimations(this);
    relayout();
    // relayout puts a visible banner at its resting place; moving it below the edge makes a
    // repeated showing slide in like a first one.
    move(x(), parentWidget()->height());
    show();
    raise();
    animateBounds(this, false, x(), parentWidget()->height() - height(), width(), height(), kSlide);
    if (!FHost.sidePanelShown())
        setFocus();
    if (aLimited) {
        // The banner may be gone when the time is up, hence the guarded pointer. While the overlay
        // runs an activity, the banner is left up.
        doLater(FHost.briefBanners() ? 3000 : 6000, [self]() {
            if (self && self->isVisible() && !self->FHost.overlay().activityRunning())
                self->dismiss();
        });
    }
}

// Closing and restarting return early, without hiding the banner or moving the focus. Otherwise
// the focus is given back before hide(), as Qt would move it on by itself once a focused widget is
// hidden. freeBanner comes last because nothing here may touch the banner after it.
void TfMessage::afterHidden()
{
    FHiding = false;
    if (FRestart == int(TRestartCode::Close)) {
        FHost.closeProgram();
        return;
    }
    if (FRestart == int(TRestartCode::Restart)) {
        FHost.reloadSelf(false, true);
        return;
    }
    // The focus does not fall to whatever comes next in the window (its
    // close button): it goes where the overlay gives it back.
    if (hasFocus() || isAncestorOf(QApplication::focusWidget()))
        FHost.overlay().giveFocusBack();
    hide();
    // Dismissed over the settings frame: made anew on next use.
    if (FHost.briefBanners())
        FHost.freeBanner();
}

void TfMessage::dismiss()
{
    if (FHost.sidePanelShown()) {
        slideOut();
        return;
    }
    TfShutter& overlay = FHost.overlay();
    if (overlay.inTransition()) {
        // The overlay is still fading in and would not start to go now; a
        // key pressed the moment the banner appears is still the user's
        // answer. The banner goes once the fade ends, unless another
        // banner has taken its place by then.
        QPointer<TfMessage> self(this);
        // The number is copied into the delayed call. If this is showing 3 and another banner
        // makes it 4, the call does nothing. Otherwise it enters dismiss again, which waits
        // another round while the overlay is still in transition.
        const int showing = FShowings;
        doLater(kFadeCheck, [self, showing]() {
            if (self && self->FShowings == showing && self->isVisible() && !self->FHiding)
                self->dismiss();
        });
        return;
    }
    overlay.setVisibility(TOverlayLevel::Hidden, 300, false, false);
}

QString TfMessage::clipboardText() const
{
    const QString label = labelText();
    // Checked first, so such a label is copied without the diagnostic header even if it contains
    // the sheet name. Titled labels open with a colour tag and do not match.
    if (label.startsWith(QLatin1String("<s=9>")))
        return removeMarkup(label);
    const QString sheet = suggestedSheetName();
    if (!sheet.isEmpty() && label.contains(sheet))
        return sheet;
    return diagnosticHeader() + removeMarkup(label);
}

// During onboarding a click copies nothing but can still dismiss. The banner's visibility is read
// after the copy callback, which may have changed it.
void TfMessage::mViewClick()
{
    if (!FHost.onboarding()) {
        if (FOptions.Copy)
            FOptions.Copy();
        else
            QGuiApplication::clipboard()->setText(clipboardText());
    }
    if (isVisible() && !FHost.overlay().activityRunning())
        dismiss();
}

void TfMessage::mousePressEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() == Qt::LeftButton)
        mViewClick();
}

QList<QWidget*> TfMessage::tabStops() const
{
    // The banner itself comes first, so the list is never empty and focusNextPrevChild can divide
    // by its size. The disabled text label is left out.
    QList<QWidget*> stops{const_cast<TfMessage*>(this)};
    for (QWidget* each : findChildren<QWidget*>())
        if (each->isVisible() && each->isEnabled() && (each->focusPolicy() & Qt::TabFocus))
            stops.append(each);
    return stops;
}

bool TfMessage::focusNextPrevChild(bool aNext)
{
    // Tab stays on the banner: round its own controls (a card's copy
    // button), never past it to the window's buttons or under the overlay.
    const QList<QWidget*> stops = tabStops();
    int at = int(stops.indexOf(QApplication::focusWidget()));
    // Adding the size keeps the remainder from going negative. With 3 stops, going back from 0
    // gives 2 and going forward from 2 gives 0. If the focus is on none of them, it goes to the
    // banner.
    at = (at < 0 ? 0 : at + (aNext ? 1 : -1) + int(stops.size())) % int(stops.size());
    stops.at(at)->setFocus(aNext ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool TfMessage::event(QEvent* aEvent)
{
    // Tab over a banner without controls of its own is a key like any other:
    // it dismisses the banner and does not carry the focus past it.
    if ((aEvent->type() == QEvent::KeyPress || aEvent->type() == QEvent::KeyRelease)
        && tabStops().size() < 2) {
        // QWidget::event would turn Tab into a focus move before keyPressEvent saw it, so both
        // halves of the key are passed on by hand.
        auto* key = static_cast<QKeyEvent*>(aEvent);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (aEvent->type() == QEvent::KeyPress)
                keyPressEvent(key);
            else
                keyReleaseEvent(key);
            return true;
        }
    }
    return QWidget::event(aEvent);
}

void TfMessage::keyPressEvent(QKeyEvent* aEvent)
{
    if (!aEvent->isAutoRepeat())
        FKeyDown = true;
    aEvent->accept();
}

void TfMessage::keyReleaseEvent(QKeyEvent* aEvent)
{
    // The banner acts on release, and only if the press also arrived here: the release of a key
    // that was pressed before the banner appeared does nothing.
    if (aEvent->isAutoRepeat() || !FKeyDown)
        return;
    // One press, one answer: after Ctrl+C the release of C clears this, and the later release of
    // Ctrl is ignored.
    FKeyDown = false;
    if (aEvent->key() == Qt::Key_C && (aEvent->modifiers() & Qt::ControlModifier)) {
        // Without an alternate copy, or during onboarding, Ctrl+Shift+C is handled like Ctrl+C.
        if ((aEvent->modifiers() & Qt::ShiftModifier) && FOptions.CopyAlternate && !FHost.onboarding()) {
            FOptions.CopyAlternate();
            if (isVisible() && !FHost.overlay().activityRunning())
                dismiss();
            return;
        }
        mViewClick();
        return;
    }
    if (isVisible() && !FHost.overlay().activityRunning())
        dismiss();
}

void TfMessage::languageChanged()
{
    if (!isVisible() || FHiding)
        return;
    // Repeat, where given, takes over showing the message again. Otherwise the stored options are
    // shown anew and their text passes through displayText again.
    if (FOptions.Repeat) {
        FOptions.Repeat();
        return;
    }
    // A copy, so that Blocked can follow the overlay's present state while the stored options stay
    // as they were given.
    TBannerOptions again = FOptions;
    again.Blocked = FHost.overlay().blocked();
    FHost.showBanner(again);
}

void TfMessage::updateTheme()
{
    const bool dark = FHost.darkTheme();
    // paintEvent fills the banner with this colour. slideIn calls updateTheme, so each showing
    // picks up the theme of that moment.
    FBack = dark ? toQColor(palette::kDarkBackground) : QColor(Qt::white);
    mViewMessage->setTextColor(dark ? Qt::white : Qt::black);
    update();
}

void TfMessage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), FBack);
}

} // namespace qv
