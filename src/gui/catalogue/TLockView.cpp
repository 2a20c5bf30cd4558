/*
 * Builds and runs the panel at the bottom of the lock view: a masked code field with its switch,
 * and two links that open QR codes above the panel. showPanel slides the panel up and only at the
 * end lets the field take input; from then on each non-empty change of the text goes out as
 * codeChanged, and the caller answers with shake, setAccepting, hidePanel or slidePanelAway.
 * FPanelUp, FPanelHeight and FOpenCode hold the state from which alignLayout, placeLinks and
 * placeCodes work out every position, so they are set before anything is placed.
 */
#include "catalogue/TLockView.h"

#include "catalogue/CatalogIcons.h"
#include "catalogue/CatalogRules.h"
#include "catalogue/CatalogTexts.h"
#include "platform/Colors.h"
#include "qr/QRD2D.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/ReaderRoles.h"
#include "shell/TNewSVG.h"
#include "shell/TUEdit.h"
#include "text/LocalizedText.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int kCodeWidth = 194;
constexpr int kEntryHeight = 32;
constexpr int kCaptionHeight = 16;
constexpr int kSwitchWidth = 32;
constexpr int kLinkGap = 16;
// The store links slide up in these times once the code panel is up.
constexpr int kLinkSlide = 600;
// Added to the second link's duration, which makes it 900 ms against 600 for the first.
constexpr int kLinkSlideLag = 300;
constexpr int kQRGap = 12;
// White mixed into the dark blue: idle links are dimmer than hot ones yet
// still read (4.5:1).
constexpr int kLinkIdleWeight = 170;
constexpr int kLinkHotWeight = 230;
// The code field's edge, a light accent blue: 4.6:1 on the dark blue.
constexpr TColor kFieldEdge = 0x00FFC387;

QColor linkColor(int aWeight)
{
    return toQColor(blend(palette::kWhite, palette::kDarkBlue, aWeight));
}

void setTextColor(QLabel* aLabel, const QColor& aColor)
{
    QPalette colours = aLabel->palette();
    colours.setColor(QPalette::WindowText, aColor);
    aLabel->setPalette(colours);
}

} // namespace

// Members are initialised in the order the header declares them, and several take an earlier one
// as their parent. FLayout, FCode, FEntry and FHeader must therefore stay declared ahead of the
// widgets placed in them.
TLockView::TLockView(QWidget* aParent)
    : QWidget(aParent), FLayout(new QWidget(this)), FCode(new QWidget(FLayout)), FEntry(new QWidget(FCode)),
      FHeader(new QWidget(FCode)), FCaption(new QLabel(FHeader)), FEdit(new TUEdit(FEntry)),
      FSwitch(new TNewSVG(FEntry)), FLink1(new QLabel(FLayout)), FLink2(new QLabel(FLayout)),
      FQR1(new TQRD2D(this)), FQR2(new TQRD2D(this))
{
    setObjectName(QStringLiteral("cView"));
    FLayout->setObjectName(QStringLiteral("cViewLayout"));
    FCode->setObjectName(QStringLiteral("cViewLayoutCode"));
    FEntry->setObjectName(QStringLiteral("cViewLayoutCodeEntry"));
    FHeader->setObjectName(QStringLiteral("cViewLayoutCodeHeader"));
    FEdit->setObjectName(QStringLiteral("cViewLayoutCodeEntryEdit"));
    FSwitch->setObjectName(QStringLiteral("cViewLayoutCodeEntrySwitchView"));
    FLink1->setObjectName(QStringLiteral("cViewLink1"));
    FLink2->setObjectName(QStringLiteral("cViewLink2"));
    FQR1->setObjectName(QStringLiteral("cQRView1"));
    FQR2->setObjectName(QStringLiteral("cQRView2"));
    setBackground(this, toQColor(palette::kDarkBlue));
    setBackground(FLayout, toQColor(palette::kDarkBlue));

    // The floating header: the entry first, then the panel with its caption.
    FCode->resize(kCodeWidth, kCaptionHeight + kEntryHeight);
    FEntry->setGeometry(0, kCaptionHeight, kCodeWidth, kEntryHeight);
    FHeader->setGeometry(0, kCaptionHeight, kCodeWidth, kEntryHeight);
    // The caption panel covers the same rectangle as the entry, so clicks have to pass through it
    // to reach the field.
    FHeader->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The caption fills its panel, which the field raises above itself while focused.
    auto* captionLayout = new QVBoxLayout(FHeader);
    // The right margin keeps the caption clear of the switch.
    captionLayout->setContentsMargins(8, 0, kSwitchWidth, 0);
    captionLayout->addWidget(FCaption);
    FCaption->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    QFont captionFont = FCaption->font();
    captionFont.setPointSize(11);
    FCaption->setFont(captionFont);
    setTextColor(FCaption, toQColor(palette::kSilver));
    // 194 - 8 - 32 leaves the field 154 pixels, ending where the switch begins.
    FEdit->setGeometry(8, 0, kCodeWidth - 8 - kSwitchWidth, kEntryHeight);
    FEdit->EscapeProtected = true;
    FEdit->CodeField = true;
    FEdit->setMaxLength(51);
    // Stays read-only until showPanel has finished its slide.
    FEdit->setReadOnly(true);
    FEdit->installEventFilter(this);
    FSwitch->setGeometry(kCodeWidth - kSwitchWidth, 0, kSwitchWidth, kEntryHeight);
    // The field's ground would need 3:1 with its white dots and 3:1 with
    // the dark blue around it, but white and that blue are only 8.6:1
    // apart: no ground does both, so a light edge shows where the field lies.
    auto* edge = new QFrame(FEntry);
    edge->setObjectName(QStringLiteral("cViewLayoutCodeEntryEdge"));
    edge->setFrameStyle(QFrame::Box | QFrame::Plain);
    edge->setLineWidth(1);
    edge->setGeometry(FEntry->rect());
    // The edge spans the whole entry and would otherwise catch the clicks meant for the field and
    // the switch.
    edge->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette edgeColors = edge->palette();
    edgeColors.setColor(QPalette::WindowText, toQColor(kFieldEdge));
    edge->setPalette(edgeColors);
    FSwitch->setFocusPolicy(Qt::TabFocus);
    setSwitchForReaders(FSwitch, false);
    FSwitch->installEventFilter(this);
    FEdit->UpdateTheme();
    setMasked(FEdit, true);
    setMaskedLook(true);
    connect(FEdit, &QLineEdit::textChanged, this, [this](const QString& aText) {
        // Emptying the field is no attempt at a code and is not passed on.
        if (!aText.isEmpty())
            Q_EMIT codeChanged(aText);
    });

    for (QLabel* link : {FLink1, FLink2}) {
        QFont linkFont = link->font();
        linkFont.setPointSize(9);
        link->setFont(linkFont);
        setTextColor(link, linkColor(kLinkIdleWeight));
        link->setCursor(Qt::PointingHandCursor);
        link->setFocusPolicy(Qt::TabFocus);
        link->installEventFilter(this);
        link->hide();
    }
    for (TQRD2D* code : {FQR1, FQR2}) {
        code->hide();
        code->setEnabled(false);
    }
    FCode->hide();
    localize(false);
}

void TLockView::localize(bool aWizard)
{
    FCaption->setText(localizeText(aWizard ? catalogtexts::kEnterLockCode : catalogtexts::kLockCode));
    FEdit->setAccessibleName(FCaption->text());
    FSwitch->setAccessibleName(localizeText(catalogtexts::kShowCode));
    FSwitch->setToolTip(FSwitch->accessibleName());
    FLink1->setText(catalogtexts::kAppStore);
    FLink2->setText(catalogtexts::kGooglePlay);
    for (QLabel* link : {FLink1, FLink2}) {
        link->setAccessibleName(link->text());
        link->adjustSize();
    }
    // New texts change the widths of the links, and their places are counted from the right edge.
    placeLinks();
}

void TLockView::loadLinks(const QString& aFirst, const QString& aSecond)
{
    FQR1->Load(aFirst);
    FQR2->Load(aSecond);
    FQR1->setToolTip(aFirst);
    FQR2->setToolTip(aSecond);
    placeCodes();
}

void TLockView::alignLayout(bool aMaximized)
{
    FPanelHeight = catalogrules::lockPanelHeight(aMaximized);
    // A running slide keeps control of the panel's geometry. At rest in a view 600 high, a panel
    // of 93 stands at 507 when up and at 600, just out of sight, when down.
    if (!isAnimating(FLayout))
        FLayout->setGeometry(0, FPanelUp ? height() - FPanelHeight : height(), width(), FPanelHeight);
    FCode->move((width() - kCodeWidth) / 2, (FPanelHeight - FCode->height()) / 2);
    placeLinks();
    placeCodes();
}

void TLockView::placeLinks()
{
    const int right = FLayout->width() - kLinkGap;
    const int y = FPanelHeight - kLinkGap - FLink2->height();
    // A link on its way up lands where the layout now puts it.
    for (QLabel* link : {FLink1, FLink2})
        finishAnimations(link);
    // The second link goes first, because the first is placed from its x.
    FLink2->move(right - FLink2->width(), y);
    FLink1->move(FLink2->x() - kLinkGap - FLink1->width(), y);
}

// An open code stands 16 pixels from the right edge, a closed one just beyond it at x = width().
// In a view 600 high with a panel of 93, the codes' lower edge is at 600 - 93 - 12 = 495. A code
// that is still sliding is left alone.
void TLockView::placeCodes()
{
    const int bottom = height() - FPanelHeight - kQRGap;
    for (int i = 0; i < 2; ++i) {
        TQRD2D* code = qrView(i);
        const int left = i == FOpenCode ? width() - kLinkGap - code->width() : width();
        if (!isAnimating(code))
            code->move(left, bottom - code->height());
    }
}

void TLockView::resizeEvent(QResizeEvent* aEvent)
{
    QWidget::resizeEvent(aEvent);
    alignLayout(window()->isMaximized());
}

void TLockView::showPanel(int aDuration, std::function<void()> aDone)
{
    FPanelUp = true;
    FCode->show();
    FEdit->setFocus();
    // An earlier slide is ended before the panel is put at its starting place, so that it cannot
    // go on moving it.
    finishAnimations(FLayout);
    FLayout->setGeometry(0, height(), width(), FPanelHeight);
    FLayout->show();
    animateBounds(FLayout, false, 0, height() - FPanelHeight, width(), FPanelHeight, aDuration, 0,
                  TEase::InInverted, [this, aDone]() {
                      // Input opens only when the panel has arrived.
                      setAccepting(true);
                      FEdit->setFocus();
                      slideLinksIn();
                      if (aDone)
                          aDone();
                  });
}

void TLockView::slideLinksIn()
{
    // Puts the links at their final places, which the loop reads as targets before it moves each
    // link down to the panel's lower edge.
    placeLinks();
    // From below the panel's edge up into the corner, the second a little later.
    const std::pair<QLabel*, int> slides[] = {{FLink1, kLinkSlide}, {FLink2, kLinkSlide + kLinkSlideLag}};
    for (const auto& [link, duration] : slides) {
        const QPoint place = link->pos();
        link->move(place.x(), FPanelHeight);
        link->show();
        animateBounds(link, false, place.x(), place.y(), link->width(), link->height(), duration, 0,
                      TEase::InInverted);
    }
}

void TLockView::hidePanel()
{
    // Comes first, so that whatever the end of a slide switches on, such as input, is overridden
    // by the lines below.
    finishAnimations(FLayout);
    FPanelUp = false;
    FEdit->setReadOnly(true);
    {
        // Clearing the field would otherwise emit textChanged to everything connected to it.
        const QSignalBlocker quiet(FEdit);
        FEdit->clear();
    }
    FEdit->UpdateTheme();
    FLink1->hide();
    FLink2->hide();
    FOpenCode = -1;
    FQR1->hide();
    FQR2->hide();
    FLayout->setGeometry(0, height(), width(), FPanelHeight);
}

// Unlike hidePanel this leaves the typed text in the field. FPanelUp is cleared before the slide,
// so a later alignLayout keeps the panel below the view.
void TLockView::slidePanelAway(int aDuration)
{
    FPanelUp = false;
    FEdit->setReadOnly(true);
    animateBounds(FLayout, false, 0, height(), width(), FPanelHeight, aDuration);
}

void TLockView::shake()
{
    shakeControl(FCode);
    FEdit->setFocus();
    alignLayout(window()->isMaximized());
}

void TLockView::setAccepting(bool aAccepting)
{
    FEdit->setReadOnly(!aAccepting);
}

// With code 0 open, toggleCode(1) slides 0 out and 1 in; a second toggleCode(1) finds closing
// equal to aIndex, sets FOpenCode to -1 and only slides 1 out.
void TLockView::toggleCode(int aIndex)
{
    const int closing = FOpenCode;
    FOpenCode = closing == aIndex ? -1 : aIndex;
    const int bottom = height() - FPanelHeight - kQRGap;
    for (int i = 0; i < 2; ++i) {
        TQRD2D* code = qrView(i);
        const bool open = i == FOpenCode;
        // A code that was closed and stays closed needs no animation.
        if (!open && i != closing)
            continue;
        code->show();
        code->raise();
        const int left = open ? width() - kLinkGap - code->width() : width();
        animateBounds(code, true, left, bottom - code->height(), code->width(), code->height(), 300);
        setTextColor(link(i), open ? QColor(Qt::white) : linkColor(kLinkIdleWeight));
    }
}

// Changes only the switch and FMasked; the field's own masking is done by setMasked, so callers
// must do both.
void TLockView::setMaskedLook(bool aMasked)
{
    FMasked = aMasked;
    FSwitch->setSVGText(catalogicons::eyeIcon(palette::kWhite, aMasked));
    // On: the code shows.
    setSwitchForReaders(FSwitch, !aMasked);
}

void TLockView::mouseDoubleClickEvent(QMouseEvent* aEvent)
{
    // A double click anywhere wakes a panel that was left read-only.
    shake();
    // A panel that is down or still sliding must not start taking input here.
    if (FPanelUp && !isAnimating(FLayout))
        setAccepting(true);
    QWidget::mouseDoubleClickEvent(aEvent);
}

bool TLockView::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == FEdit && aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(aEvent)->key();
        // The code is handed on as it is typed, so there is no key to confirm it: these keys only
        // shake the panel and never reach the field.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            shake();
            return true;
        }
        return false;
    }
    // A press of any mouse button counts, as do Space, Return and Enter for keyboard users.
    const bool activate = aEvent->type() == QEvent::MouseButtonPress
                          || (aEvent->type() == QEvent::KeyPress
                              && (static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Space
                                  || static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Return
                                  || static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Enter));
    if (aWatched == FSwitch && activate) {
        // Flips FMasked first, since the next line reads the new value.
        setMaskedLook(!FMasked);
        setMasked(FEdit, FMasked);
        return true;
    }
    for (int i = 0; i < 2; ++i) {
        if (aWatched != link(i))
            continue;
        if (activate) {
            toggleCode(i);
            return true;
        }
        // The link of an open code stays white whatever the pointer does. Enter and Leave are not
        // consumed, so the label still receives them.
        if (aEvent->type() == QEvent::Enter && FOpenCode != i)
            setTextColor(link(i), linkColor(kLinkHotWeight));
        else if (aEvent->type() == QEvent::Leave && FOpenCode != i)
            setTextColor(link(i), linkColor(kLinkIdleWeight));
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

} // namespace qv
