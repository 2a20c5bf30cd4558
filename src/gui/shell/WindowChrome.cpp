/*
 * Builds, places and animates what surrounds the main window's frames, and draws the window's icon
 * and top border line. The constructor makes everything except the name banner, which comes with
 * setImageName() or loadIntro(); until then the methods that move or colour it skip it. The close
 * button starts hidden with its icon above its upper edge, so showing it takes a slide of the icon
 * as well. Slides run through animateBounds, and code that places the close button ends a running
 * slide first. The ink flag is shared by the close cross and the banner.
 */
#include "shell/WindowChrome.h"

#include "platform/Colors.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/ShellTexts.h"
#include "shell/TCaptionButton.h"
#include "shell/TCaptionView.h"
#include "shell/TEmblem.h"
#include "shell/TNameBanner.h"
#include "shell/TNewSVG.h"
#include "shell/Theme.h"
#include "text/LocalizedText.h"

#include "services/ProductIcon.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace qv {

namespace {

// Slides are in milliseconds and sizes in pixels; kCloseIconSize matches the width and height
// written into the SVG of closeIcon().
constexpr int kIntroSlide = 600;
constexpr int kCloseWidth = 48;
constexpr int kCloseHeight = 32;
constexpr int kCloseIconSize = 10;
constexpr int kNameSlide = 300;

// The close icon: a diagonal cross on a wider, faint one, in the chrome's
// ink; pressed, the same cross without its outer corner pixels.
QString closeIcon(bool aPressed, bool aDarkInk)
{
    const QString ink = aDarkInk ? QStringLiteral("#1A1A1A") : QStringLiteral("#FFF");
    const QString path = aPressed ? QStringLiteral("M1.5 1.5L8.5 8.5M8.5 1.5L1.5 8.5")
                                  : QStringLiteral("M0.5 0.5L9.5 9.5M9.5 0.5L0.5 9.5");
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
               "<path d=\"%1\" stroke=\"%2\" stroke-opacity=\"0.2\" stroke-width=\"3\"/>"
               "<path d=\"%1\" stroke=\"%2\" stroke-width=\"1.2\"/></svg>")
        .arg(path, ink);
}

} // namespace

TWindowChrome::TWindowChrome(QWidget* aWindow)
    : QObject(aWindow), FWindow(aWindow), FEmblem(new TEmblem(aWindow))
{
    tView = new TCaptionView(aWindow);
    tViewButton = new TCaptionButton(aWindow);
    tViewButton->setObjectName(QStringLiteral("tViewButton"));
    tViewButton->NoneColor = palette::kAccentDeep;
    tViewButton->NoneTransparent = true;
    tViewButton->HoverColor = palette::kRed;
    tViewButton->PressedColor = palette::kDarkRed;
    tViewButton->resize(kCloseWidth, kCloseHeight);
    tViewButton->icon()->setCentered(false);
    tViewButton->icon()->setSVGText(closeIcon(false, FDarkInk));
    // The icon waits centred but just above the button: x is (48 - 10) / 2 = 19 and y is -10.
    // slideCloseIcon() later brings it down to y = (32 - 10) / 2 = 11.
    tViewButton->icon()->setGeometry((kCloseWidth - kCloseIconSize) / 2, -kCloseIconSize, kCloseIconSize,
                                     kCloseIconSize);
    tViewButton->hide();
    connect(tViewButton, &TCaptionButton::clicked, this, &TWindowChrome::closeClicked);
    connect(tViewButton, &TCaptionButton::pressed, this, [this]() {
        Q_EMIT closeButtonHeld(true);
        // The ink is read at the moment of the press, so a setDarkInk() call made after
        // construction counts here too.
        tViewButton->icon()->setSVGText(closeIcon(true, FDarkInk));
    });
    connect(tViewButton, &TCaptionButton::released, this, [this]() {
        Q_EMIT closeButtonHeld(false);
        tViewButton->icon()->setSVGText(closeIcon(false, FDarkInk));
    });
    setViewColor(toQColor(palette::kAccentDeep));
    setWindowMark(TWindowMark::None);
    localize();
    relayout();
}

void TWindowChrome::setWindowMark(TWindowMark aMark)
{
    FMark = aMark;
    QSvgRenderer picture(productIconSvg().toUtf8());
    QIcon icon;
    // The picture is rendered afresh at each size instead of being scaled from one pixmap, which
    // keeps small icons sharp.
    for (const int side : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        picture.render(&painter, QRectF(0, 0, side, side));
        if (aMark != TWindowMark::None) {
            // The mark fills the lower right quarter, as the task bar's
            // overlay icon does on the button.
            const int mark = side / 2;
            // For a 48 pixel icon the mark is 24 pixels wide and starts at (24, 24). Unpublished
            // selects one form of the logo, every other mark the other form.
            painter.drawImage(
                QPoint(side - mark, side - mark),
                TEmblem::drawLogo(aMark == TWindowMark::Unpublished, toQColor(palette::kRed), mark));
        }
        // Painting ends before the icon takes the pixmap, so that it gets the finished picture.
        painter.end();
        icon.addPixmap(pixmap);
    }
    FWindow->setWindowIcon(icon);
}

void TWindowChrome::setDarkInk(bool aDark)
{
    FDarkInk = aDark;
    tViewButton->icon()->setSVGText(closeIcon(false, aDark));
    // The dark value here repeats the #1A1A1A of closeIcon(); change both together or the cross
    // and the banner differ. Without a banner the flag is kept, and setImageName() applies it
    // later.
    if (FNameBanner)
        FNameBanner->setInk(aDark ? QColor(0x1A, 0x1A, 0x1A) : QColor(Qt::white));
}

void TWindowChrome::localize()
{
    tViewButton->setAccessibleName(localizeText(shelltexts::kClose));
}

int TWindowChrome::topPadding() const
{
    return FWindow->isMaximized() || FWindow->isFullScreen() ? 0 : 1;
}

int TWindowChrome::viewHeight() const
{
    const int padding = topPadding();
    // The result is the window's height plus 1 in both cases: a height of 700 gives 701 with the
    // border line (padding 1) and without it (padding 0).
    return FWindow->height() + padding + (padding == 0 ? 1 : 0);
}

void TWindowChrome::setViewColor(const QColor& aColor)
{
    // The window needs the colour as well, because the view leaves the top pixel row free while
    // there is a border line.
    setBackground(FWindow, aColor);
    setBackground(tView, aColor);
}

void TWindowChrome::setImageName()
{
    if (FNameBanner)
        return;
    FNameBanner = new TNameBanner(FWindow);
    // Earlier calls of setDarkInk() had no banner to colour, so the new one takes the current ink
    // here.
    setDarkInk(FDarkInk);
    FNameBanner->move(-FNameBanner->width(), (viewHeight() - FNameBanner->height()) / 2);
    FNameBanner->hide();
}

void TWindowChrome::loadIntro(bool aShowClose, std::function<void()> aDone)
{
    // Marks the banner as in place, so that a later replaceName(true) is not taken for a repeat.
    FNameAway = false;
    if (aShowClose)
        showCloseButton(kIntroSlide);
    setImageName();
    // setImageName() does nothing when the banner exists already, so the start position is set
    // again here for the window's present height.
    FNameBanner->move(-FNameBanner->width(), (viewHeight() - FNameBanner->height()) / 2);
    FNameBanner->show();
    FNameBanner->raise();
    animateBounds(FNameBanner, true, -2, FNameBanner->y(), FNameBanner->width(), FNameBanner->height(),
                  kIntroSlide, 0, TEase::InInverted, std::move(aDone));
}

void TWindowChrome::replaceName(bool aAway)
{
    if (!FNameBanner || aAway == FNameAway)
        return;
    // The flag holds where the banner is heading, not where it is: a second call for the same
    // direction during a slide is ignored, while one for the opposite direction goes through.
    FNameAway = aAway;
    if (aAway) {
        animateBounds(FNameBanner, true, -FNameBanner->width(), FNameBanner->y(), FNameBanner->width(),
                      FNameBanner->height(), kNameSlide);
        return;
    }
    // The way in begins fully outside the left edge, with the height worked out anew, even if the
    // banner had not finished leaving.
    FNameBanner->move(-FNameBanner->width(), (viewHeight() - FNameBanner->height()) / 2);
    FNameBanner->show();
    FNameBanner->raise();
    animateBounds(FNameBanner, true, -2, FNameBanner->y(), FNameBanner->width(), FNameBanner->height(),
                  kNameSlide);
}

void TWindowChrome::playEmblem(std::function<void()> aIntro)
{
    FEmblem->setImageLogo(true, viewHeight(), std::move(aIntro));
}

void TWindowChrome::setImageLogo()
{
    FEmblem->setImageLogo(false, viewHeight());
}

void TWindowChrome::showCloseButton(int aDuration, std::function<void()> aDone)
{
    tViewButton->show();
    tViewButton->raise();
    slideCloseIcon(aDuration, std::move(aDone));
}

void TWindowChrome::raiseCloseButton()
{
    tViewButton->raise();
}

bool TWindowChrome::closeButtonHidden() const
{
    return tViewButton->isHidden();
}

void TWindowChrome::slideCloseIcon(int aDuration, std::function<void()> aDone)
{
    TNewSVG* icon = tViewButton->icon();
    animateBounds(icon, true, icon->x(), (tViewButton->height() - icon->height()) / 2, icon->width(),
                  icon->height(), aDuration, 0, TEase::InInverted, std::move(aDone));
}

void TWindowChrome::slideCloseButton(bool aAway, int aDuration)
{
    // A slide on its way ends first: the button is then either hidden or in
    // its corner.
    finishAnimations(tViewButton);
    // Hidden stands for away, so equal values mean the button is already where it should go.
    if (aAway == tViewButton->isHidden())
        return;
    const int width = tViewButton->width(), height = tViewButton->height();
    if (aAway) {
        // The guarded pointer turns null if the button is destroyed, so the callback cannot touch
        // a deleted widget. Hiding waits for the end of the slide, otherwise the movement would
        // not be seen.
        QPointer<TCaptionButton> button(tViewButton);
        animateBounds(tViewButton, false, FWindow->width(), 0, width, height, aDuration, 0, TEase::InInverted,
                      [button]() {
                          if (button)
                              button->hide();
                      });
        return;
    }
    tViewButton->move(FWindow->width(), 0);
    tViewButton->show();
    tViewButton->raise();
    // The icon may still be at its first place above the button if showCloseButton() never ran; it
    // is centred here so that the button does not slide in without its cross.
    slideCloseIcon(0);
    animateBounds(tViewButton, false, FWindow->width() - width, 0, width, height, aDuration);
}

void TWindowChrome::relayout()
{
    const int padding = topPadding();
    tView->setGeometry(0, padding, FWindow->width(), FWindow->height() - padding);
    // A slide of the close button lands before the button takes its corner.
    finishAnimations(tViewButton);
    // A button hidden at the side is moved to the corner too but stays hidden; slideCloseButton()
    // puts it back past the edge before showing it.
    tViewButton->move(FWindow->width() - tViewButton->width(), 0);
    // Only the height is corrected. Keeping x leaves a banner that slid out where it is, and a
    // banner in motion is left to its animation.
    if (FNameBanner && FNameBanner->isVisible() && !isAnimating(FNameBanner))
        FNameBanner->move(FNameBanner->x(), (viewHeight() - FNameBanner->height()) / 2);
}

void TWindowChrome::paintBorder(QPainter& aPainter, bool aDark) const
{
    TBorderLook look;
    look.Themed = true;
    look.Active = FWindow->isActiveWindow();
    look.Dark = aDark;
    // getTheme() answers false for this query, so what varies in the look is whether the window is
    // active and whether it is dark.
    look.AccentOnBorders = getTheme(TThemeQuery::AccentOnBorders);
    aPainter.fillRect(0, 0, FWindow->width(), 1, toQColor(borderLineColor(look)));
}

} // namespace qv
