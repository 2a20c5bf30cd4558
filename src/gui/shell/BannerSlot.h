#pragma once

#include "shell/ShellTypes.h"

#include <QPointer>

class QWidget;

namespace qv {

class IBannerHost;
class TfMessage;
class TfShutter;

// The window's message banner: made over the window at its first use and
// freed when it goes (banners over the settings frame are made anew each
// time); it follows the overlay, the theme, the language and the window's
// size.
class TBannerSlot {
public:
    TBannerSlot(QWidget& aWindow, IBannerHost& aHost, TfShutter& aOverlay);

    TfMessage* banner() const { return FMessage; }
    // Shows aOptions, a banner in sight replaced at once; the overlay stops
    // its activity and takes the banner's block.
    void show(const TBannerOptions& aOptions);
    void free();
    // In sight and not on its way out.
    bool shown() const;
    // Goes as the auto-hide does.
    void dismiss();
    // The overlay closes: a banner in sight slides out with it.
    void overlayClosing();
    void themeChanged();
    void languageChanged();
    // The window's size changed: a banner at rest takes its place again.
    void windowResized();

private:
    QWidget& FWindow;
    IBannerHost& FHost;
    TfShutter& FOverlay;
    QPointer<TfMessage> FMessage;
};

} // namespace qv
