#include "shell/ChromeDecor.h"

#include "shell/TEmblem.h"
#include "shell/WindowChrome.h"

#include <QWidget>

namespace qv {

TChromeDecor::TChromeDecor(QWidget& aWindow, TWindowChrome& aChrome, std::function<void()> aIntro)
    : FWindow(aWindow), FChrome(aChrome), FIntro(std::move(aIntro))
{}

void TChromeDecor::playIntro()
{
    FIntro();
}

void TChromeDecor::replaceName(bool aAway)
{
    FChrome.replaceName(aAway);
}

void TChromeDecor::updateLogo(bool aIntro, bool aLocked)
{
    if (!FChrome.emblem()->made())
        return;
    FChrome.emblem()->setDimPanel(dimPanelArea());
    FChrome.emblem()->updateLogo(aIntro, aLocked, FChrome.viewHeight());
}

QRect TChromeDecor::dimPanelArea() const
{
    // The dots lie on the window: the panel is taken where it lies on it.
    return FDimPanel && FDimPanel->isVisible()
               ? QRect(FDimPanel->mapTo(&FWindow, QPoint()), FDimPanel->size())
               : QRect();
}

void TChromeDecor::alignLogo(bool aForcibly)
{
    FChrome.emblem()->alignLogo(aForcibly, FChrome.viewHeight());
}

void TChromeDecor::setImageEnabled(bool aState)
{
    FChrome.emblem()->setImageEnabled(aState);
}

void TChromeDecor::setImageAlpha(int aAlpha, int aDuration)
{
    FChrome.emblem()->setImageAlpha(aAlpha, aDuration);
}

void TChromeDecor::setEmblemDimPanel(const QWidget* aPanel)
{
    FDimPanel = aPanel;
    const QRect panel = dimPanelArea();
    TEmblem* emblem = FChrome.emblem();
    if (panel == emblem->dimPanel())
        return;
    emblem->setDimPanel(panel);
    // A new panel dims the dots under it at once; without one, the frame
    // fades them back itself.
    if (!panel.isEmpty())
        updateLogo(false, false);
}

void TChromeDecor::slideCloseButton(bool aAway, int aDuration)
{
    FChrome.slideCloseButton(aAway, aDuration);
}

void TChromeDecor::setWindowMark(TWindowMark aMark)
{
    FChrome.setWindowMark(aMark);
}

} // namespace qv
