#pragma once

#include "shell/WindowDecor.h"

#include <QPointer>
#include <QRect>

#include <functional>

class QWidget;

namespace qv {

class TWindowChrome;

// The window's decoration as frames move it, carried out on its chrome: the
// emblem's dots (kept faint over a setup step's panel), the name banner, the
// close button and the window's icon. The intro belongs to the start
// sequence, which the window names.
class TChromeDecor : public IWindowDecor {
public:
    TChromeDecor(QWidget& aWindow, TWindowChrome& aChrome, std::function<void()> aIntro);

    void playIntro() override;
    void replaceName(bool aAway) override;
    void updateLogo(bool aIntro, bool aLocked) override;
    void alignLogo(bool aForcibly) override;
    void setImageEnabled(bool aState) override;
    void setImageAlpha(int aAlpha, int aDuration) override;
    void setEmblemDimPanel(const QWidget* aPanel) override;
    void slideCloseButton(bool aAway, int aDuration) override;
    void setWindowMark(TWindowMark aMark) override;

private:
    // Where the setup panel that dims the emblem lies on the window; empty
    // when there is none to dim.
    QRect dimPanelArea() const;

    QWidget& FWindow;
    TWindowChrome& FChrome;
    std::function<void()> FIntro;
    // The setup panel the emblem's dots stay faint over, taken where it lies
    // whenever the dots move: a panel hidden or gone dims nothing.
    QPointer<const QWidget> FDimPanel;
};

} // namespace qv
