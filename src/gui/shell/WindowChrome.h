#pragma once

#include "shell/ShellTypes.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QColor;
class QPainter;
class QWidget;

namespace qv {

class TCaptionButton;
class TCaptionView;
class TEmblem;
class TNameBanner;

// What the main window draws around its frames: the caption view that holds
// them, the close button at the top right, the product name banner along the
// left edge with its intro slide, the nine-dot emblem, and the border line
// at the top.
class TWindowChrome : public QObject {
    Q_OBJECT
public:
    explicit TWindowChrome(QWidget* aWindow);

    TCaptionView* view() const { return tView; }
    TCaptionButton* closeButton() const { return tViewButton; }
    TEmblem* emblem() const { return FEmblem; }

    // 1 while the window has its border line at the top, else 0.
    int topPadding() const;
    int viewHeight() const;
    void setViewColor(const QColor& aColor);

    // The name banner is made (hidden, left of the window) once.
    void setImageName();
    // Slides the name banner in (and, with aShowClose, the close button's
    // icon down); aDone runs when the banner is in place.
    void loadIntro(bool aShowClose, std::function<void()> aDone);
    // Slides the name banner out to the left (aAway) or back in, in 300 ms;
    // nothing when it is already going that way.
    void replaceName(bool aAway);
    // The emblem's first flight into the grid: the first dot to arrive
    // starts aIntro.
    void playEmblem(std::function<void()> aIntro);
    // The dots fly into the grid at the start of the catalogue.
    void setImageLogo();
    // Shows the close button over everything and slides its icon to the
    // middle in aDuration ms.
    void showCloseButton(int aDuration, std::function<void()> aDone = {});
    void raiseCloseButton();
    bool closeButtonHidden() const;
    // Slides the close button's icon to the middle, shown or not.
    void slideCloseIcon(int aDuration, std::function<void()> aDone = {});
    // Slides the close button out past the right edge, where it is hidden
    // (aAway), or from there back into the top right corner with its icon
    // in the middle; nothing when it already is where it goes.
    void slideCloseButton(bool aAway, int aDuration);

    // The close cross and the name banner in dark ink (over a light frame)
    // or in white (over the blue window and dark frames).
    void setDarkInk(bool aDark);
    bool darkInk() const { return FDarkInk; }

    // The window's icon: the program's picture with aMark drawn in its
    // lower right quarter (the desktop's launcher entry has no overlay icon
    // of its own, so the window's icon carries it).
    void setWindowMark(TWindowMark aMark);
    TWindowMark windowMark() const { return FMark; }

    // The close button's name in the current language.
    void localize();
    // Lays the chrome out for the window's new size.
    void relayout();
    // The border line (active, dark, accent on borders).
    void paintBorder(QPainter& aPainter, bool aDark) const;

Q_SIGNALS:
    // The close button was pressed (true) or let go (false) before a click.
    void closeButtonHeld(bool aHeld);
    void closeClicked();

private:
    QWidget* FWindow;
    TCaptionView* tView;
    TCaptionButton* tViewButton;
    TNameBanner* FNameBanner = nullptr;
    TEmblem* FEmblem;
    bool FNameAway = false;
    bool FDarkInk = false;
    TWindowMark FMark = TWindowMark::None;
};

} // namespace qv
