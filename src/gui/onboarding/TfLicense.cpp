#include "onboarding/TfLicense.h"

#include "onboarding/LicenseTexts.h"
#include "onboarding/OnboardingControls.h"
#include "onboarding/OnboardingTexts.h"
#include "onboarding/TSadFace.h"
#include "onboarding/WizardRules.h"
#include "platform/ShellState.h"
#include "services/AppContext.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/Overlay.h"
#include "shell/ReaderRoles.h"
#include "shell/ShellEvents.h"
#include "shell/TNewLabel.h"
#include "shell/WindowDecor.h"
#include "text/LocalizedText.h"
#include "text/Markup.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace qv {

namespace {

constexpr int kMaxWidth = 1280;
constexpr int kSideGap = 40;
constexpr int kMarginLeft = 18, kMarginTop = 9, kMarginRight = 18;
// The text ends this far above the item's end, so that its last lines
// scroll up clear of the buttons.
constexpr int kTail = 96;
// The buttons wake up this close to the end of the text.
constexpr int kEndSlack = 32;
constexpr int kButtonWidth = 181;
constexpr int kButtonGap = 16;
constexpr int kButtonBottom = 24;
// The footer under the text: the buttons with their margins.
constexpr int kFooterHeight = 32 + 2 * kButtonBottom;
constexpr int kSlideIn = 600;
constexpr int kSlideOut = 300;
constexpr int kOverlayAccept = 600;
constexpr int kOverlayDecline = 300;
constexpr TColor kTextLight = 0x00333333;
// The buttons stand out from the page by 3:1: the pale grey of the dark
// page is too pale on white, where a mid grey with a darker text (4.5:1 on
// it) takes its place.
constexpr TColor kButtonOnDark = 0x00D7D7D7;
constexpr TColor kButtonOnLight = 0x00949494;
constexpr TColor kButtonTextOnLight = 0x001A1A1A;

} // namespace

TfLicense::TfLicense(IFrameHost& aHost, QWidget* aParent) : TFrame(aHost, aParent), FRole(TChosenRole::None)
{
    lViewList = new QScrollArea(this);
    lViewList->setObjectName(QStringLiteral("lViewList"));
    lViewList->setFrameShape(QFrame::NoFrame);
    lViewList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lViewList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lViewList->setFocusPolicy(Qt::StrongFocus);
    setDocumentForReaders(lViewList);
    lViewList->installEventFilter(this);
    lViewList->viewport()->installEventFilter(this);
    FItem = new QWidget;
    FItem->setObjectName(QStringLiteral("lViewItem"));
    lViewText = new TNewLabel(FItem);
    lViewText->setObjectName(QStringLiteral("lViewText"));
    lViewText->setWordWrap(true);
    lViewList->setWidget(FItem);
    connect(lViewList->verticalScrollBar(), &QScrollBar::valueChanged, this, &TfLicense::placeAndEnable);

    FFooter = new QWidget(this);
    FFooter->setObjectName(QStringLiteral("lViewFooter"));
    FFooter->setAttribute(Qt::WA_TransparentForMouseEvents);
    lViewAccept = new TFlatButton(this);
    lViewAccept->setObjectName(QStringLiteral("lViewAccept"));
    lViewDecline = new TFlatButton(this);
    lViewDecline->setObjectName(QStringLiteral("lViewDecline"));
    for (TFlatButton* each : {lViewAccept, lViewDecline})
        each->setFixedSize(kButtonWidth, 32);
    connect(lViewAccept, &QPushButton::clicked, this, &TfLicense::lViewAcceptClick);
    connect(lViewDecline, &QPushButton::clicked, this, &TfLicense::lViewDeclineClick);

    // Escape while the panel shows is its decline (or abort).
    aHost.escapes().push(this, [this]() {
        if (!isVisible() || FLeaving)
            return false;
        lViewDeclineClick();
        return true;
    });
    connect(&aHost.events(), &TShellEvents::languageChanged, this, &TfLicense::relocalize);
    connect(&aHost.events(), &TShellEvents::themeChanged, this, &TfLicense::changeTheme);
    connect(&aHost.events(), &TShellEvents::windowResized, this, [this]() {
        if (isVisible() && !FLeaving && !isAnimating(this))
            move((parentWidget()->width() - width()) / 2, parentWidget()->height() - height());
    });
    hide();
}

void TfLicense::setMode(TMode aMode, TChosenRole aRole)
{
    FMode = aMode;
    FRole = aRole;
}

void TfLicense::runFrame()
{
    changeTheme();
    localize();
    lViewAccept->setEnabled(false);
    lViewDecline->setEnabled(false);
    hide();
}

void TfLicense::localize()
{
    using namespace onboardingtexts;
    lViewAccept->setText(localizeText(FMode == TMode::Notice ? kContinue : kAccept));
    QString decline = kDecline;
    if (FMode == TMode::Notice)
        decline = FRole == TChosenRole::Administrator ? kAbort : kComplete;
    lViewDecline->setText(localizeText(decline));
    lViewAccept->setAccessibleName(lViewAccept->text());
    lViewDecline->setAccessibleName(lViewDecline->text());
    if (!FText.isEmpty()) {
        lViewText->setText(localizeText(FText));
        nameText();
    }
}

void TfLicense::nameText()
{
    // The text's own heading names it for a screen reader, which can read
    // the whole text from its description.
    const QString plain = removeMarkup(lViewText->text());
    lViewList->setAccessibleName(plain.section(QLatin1Char('\n'), 0, 0).trimmed());
    lViewList->setAccessibleDescription(plain);
}

void TfLicense::relocalize()
{
    // A new language starts the text from the top, the buttons asleep again.
    if (!isVisible() || FLeaving)
        return;
    finishAnimations(this);
    runFrame();
    setVisibility(true);
}

void TfLicense::changeTheme()
{
    const bool dark = host().darkTheme();
    const QColor back = toQColor(dark ? palette::kDarkBackground : palette::kWhite);
    setBackground(this, back);
    setBackground(lViewList->viewport(), back);
    setBackground(FItem, back);
    setBackground(FFooter, back);
    lViewText->setTextColor(toQColor(dark ? palette::kWhite : kTextLight));
    for (TFlatButton* each : {lViewAccept, lViewDecline})
        each->setColors(toQColor(dark ? kButtonOnDark : kButtonOnLight),
                        toQColor(dark ? kTextLight : kButtonTextOnLight));
}

void TfLicense::setVisibility(bool aVisible)
{
    QWidget* window = parentWidget();
    if (!aVisible) {
        leave([]() {});
        return;
    }
    TShellState& shell = host().context().shell();
    shell.OnboardingBusy = true;
    FLeaving = false;
    FText = FMode == TMode::Agreement ? agreementText() : noticeText(FRole);

    const int frameWidth = std::min(window->width() - kSideGap, kMaxWidth);
    const int labelWidth = frameWidth - kMarginLeft - kMarginRight;
    const QString shown = localizeText(FText);
    lViewText->setText(shown);
    nameText();
    const int textHeight = lViewText->getHeight(shown, labelWidth);
    const int itemHeight = textHeight + kMarginTop + host().topPadding() + kTail;
    // A text that fits shows whole above the buttons, so it is read at once;
    // a longer one takes the height of the view and scrolls.
    const int tallest = host().viewHeight() - host().topPadding() - 20;
    const int whole = kMarginTop + textHeight + kFooterHeight;
    const int frameHeight = std::min(whole, tallest);

    resize(frameWidth, frameHeight);
    lViewList->setGeometry(0, 0, frameWidth, frameHeight);
    FItem->resize(frameWidth, itemHeight);
    lViewText->setGeometry(kMarginLeft, kMarginTop, labelWidth, textHeight);
    lViewList->verticalScrollBar()->setValue(0);
    lViewAccept->setEnabled(false);
    lViewDecline->setEnabled(false);
    FEndSeen = false;
    FShown = true;
    placeAndEnable();

    move((window->width() - frameWidth) / 2, window->height());
    show();
    raise();
    if (FMode == TMode::Agreement)
        host().holdWindowSize(this, true);
    // Busy while it moves: the window does not close under a sliding panel.
    QPointer<TfLicense> self(this);
    animateBounds(this, true, x(), window->height() - frameHeight, frameWidth, frameHeight, kSlideIn, 0,
                  TEase::InInverted, [self]() {
                      if (self && !self->FLeaving)
                          self->host().context().shell().OnboardingBusy = false;
                  });
    lViewList->setFocus();
}

int TfLicense::scrollPosition() const
{
    return lViewList->verticalScrollBar()->value();
}

int TfLicense::scrollEnd() const
{
    // The list has neither frame nor scroll bars: its viewport is its whole size.
    return FItem->height() - lViewList->height() - kEndSlack;
}

void TfLicense::placeAndEnable()
{
    const int top = height() - 32 - kButtonBottom;
    FFooter->setGeometry(0, height() - kFooterHeight, width(), kFooterHeight);
    FFooter->raise();
    lViewAccept->move(width() / 2 - kButtonGap - kButtonWidth, top);
    lViewDecline->move(width() / 2 + kButtonGap, top);
    lViewAccept->raise();
    lViewDecline->raise();
    if (FLeaving || !FShown)
        return;
    // Once seen, the end stays seen: scrolling back up to re-read a line
    // does not put the buttons to sleep again.
    FEndSeen = FEndSeen || scrollPosition() > scrollEnd()
               || textEndInSight(scrollPosition(), lViewList->height(), FFooter->height(),
                                 lViewText->geometry().bottom() + 1);
    lViewAccept->setEnabled(FEndSeen);
    lViewDecline->setEnabled(FEndSeen);
}

void TfLicense::scrollBy(int aPixels)
{
    QScrollBar* bar = lViewList->verticalScrollBar();
    bar->setValue(bar->value() + aPixels);
}

bool TfLicense::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == lViewList && aEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(aEvent);
        const int page = std::max(1, lViewList->viewport()->height() - 48);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left: scrollBy(-1); return true;
        case Qt::Key_Down:
        case Qt::Key_Right: scrollBy(1); return true;
        // Reading a long text one pixel at a time is slow: pages and ends too.
        case Qt::Key_PageUp: scrollBy(-page); return true;
        case Qt::Key_PageDown:
        case Qt::Key_Space: scrollBy(page); return true;
        case Qt::Key_Home: scrollBy(-FItem->height()); return true;
        case Qt::Key_End: scrollBy(FItem->height()); return true;
        default: break;
        }
    }
    return TFrame::eventFilter(aWatched, aEvent);
}

void TfLicense::resizeEvent(QResizeEvent* aEvent)
{
    TFrame::resizeEvent(aEvent);
    placeAndEnable();
}

void TfLicense::leave(std::function<void()> aDone)
{
    FLeaving = true;
    lViewList->setFocus();
    QPointer<TfLicense> self(this);
    animateBounds(this, true, x(), parentWidget()->height(), width(), height(), kSlideOut, 0, TEase::In,
                  [self, aDone]() {
                      if (!self)
                          return;
                      self->lViewAccept->setEnabled(false);
                      self->lViewDecline->setEnabled(false);
                      self->hide();
                      self->host().holdWindowSize(self, false);
                      aDone();
                  });
}

void TfLicense::lViewAcceptClick()
{
    if (!isVisible() || FLeaving || !lViewAccept->isEnabled())
        return;
    if (FMode == TMode::Notice)
        host().overlay().setVisibility(TOverlayLevel::Hidden, kOverlayAccept, false, false);
    QPointer<TfLicense> self(this);
    leave([self]() {
        if (!self)
            return;
        self->host().context().shell().OnboardingBusy = false;
        Q_EMIT self->accepted();
    });
}

void TfLicense::lViewDeclineClick()
{
    if (!isVisible() || FLeaving)
        return;
    TShellState& shell = host().context().shell();
    shell.OnboardingBusy = true;
    lViewList->setFocus();
    lViewAccept->setEnabled(false);
    lViewDecline->setEnabled(false);
    host().overlay().setVisibility(TOverlayLevel::Hidden, kOverlayDecline, false, false);
    QPointer<TfLicense> self(this);
    if (FMode == TMode::Notice && FRole == TChosenRole::Administrator) {
        // Abort: up and out of sight; the wizard takes the address again.
        FLeaving = true;
        animateBounds(this, true, x(), -height(), width(), height(), kSlideOut, 0, TEase::In, [self]() {
            if (!self)
                return;
            self->hide();
            self->FLeaving = false;
            Q_EMIT self->aborted();
        });
        return;
    }
    // Decline or complete: the program ends once the panel has left, and the
    // emblem's dots are gone before it; a sad face stays in their place.
    host().decor().setImageAlpha(0, 0);
    auto* face = new TSadFace(window());
    face->show();
    face->raise();
    leave([self]() {
        if (!self)
            return;
        self->host().context().shell().OnboardingBusy = false;
        self->host().reloadSelf(false, false);
    });
}

} // namespace qv
