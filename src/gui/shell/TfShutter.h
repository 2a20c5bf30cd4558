#pragma once

#include "shell/Overlay.h"
#include "shell/ShellTypes.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace qv {

class IFrameHost;
class TActivityBar;
class TNewLabel;

// The overlay: a black child window that dims the main view (or one row of
// the catalogue), blocks the controls below it, optionally shows an activity
// indicator and a label, and closes on a click unless it is blocked.
class TfShutter : public QWidget, public IOverlay {
    Q_OBJECT
public:
    TfShutter(QWidget* aWindow, IFrameHost& aHost);

    // Dims the view, highlights one row (aRow, in the window's coordinates)
    // or hides. Ignored while a show or hide is under way.
    void setVisibility(TOverlayLevel aLevel, int aDuration, bool aActivity, bool aBlocked,
                       const QRect& aRow = {}) override;
    void setLabel(const QString& aText, bool aCenter, bool aVisible) override;
    void hideActivity() override;
    // A left click at the overlay's origin, as a user's click would be.
    void doFake() override;
    // IOverlay: the widget's own visibility, its moves and its signals.
    bool isVisible() const override { return QWidget::isVisible(); }
    void finishMoves() override;
    void onClosing(QObject* aContext, std::function<void()> aDone) override;
    void onVisibilityChanged(QObject* aContext, std::function<void()> aDone) override;

    int alpha() const { return FAlpha; }
    bool inTransition() const override { return FTransition; }
    bool blocked() const { return FBlocked; }
    void setBlocked(bool aBlocked) override { FBlocked = aBlocked; }
    bool activityRunning() const override;
    // True while the overlay highlights one row of the catalogue.
    bool rowMode() const { return FRowMode; }
    // Hides the overlay without animation.
    void hideAtOnce();
    void stopActivity();
    // The label shown again in the current language.
    void relocalize();
    // While set, hiding leaves the focus where it is (the idle lock moves it).
    void setKeepFocus(bool aKeep) override { FKeepFocus = aKeep; }
    // The control that takes the focus when the overlay closes, whatever had
    // it before (a step's field that came in under the overlay); nullptr
    // forgets it.
    void setRefocus(QWidget* aControl) override { FRefocus = aControl; }
    QWidget* refocus() const { return FRefocus; }
    // Gives the focus to the control named for it, else to the one that had
    // it before the overlay, else to the first control Tab reaches in the
    // view: never to the window's close button or to nothing.
    void giveFocusBack();
    // setBusy changed the cursor.
    void cursorChanged();
    TNewLabel* label() const { return sLabel; }

Q_SIGNALS:
    // The overlay starts to go: what lies over it (banner, side panels) goes too.
    void closing();
    // A click on the dimmed view closes the side panels over it.
    void clickedAway();
    // A click while the overlay is blocked.
    void blockedClick();
    // Shown or hidden: the window's size rules may have changed.
    void visibilityChanged();

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;

private:
    // The name a screen reader says for the overlay.
    void nameForReaders();
    struct TSavedStop {
        QPointer<QWidget> Control;
        Qt::FocusPolicy Policy;
    };
    void setAlpha(int aAlpha);
    void takeTabStops();
    void giveTabStopsBack();
    void placeLabel();
    void placeBar();

    IFrameHost& FHost;
    TActivityBar* sBar;
    TNewLabel* sLabel;
    QGraphicsOpacityEffect* FOpacity;
    int FAlpha = 0;
    bool FTransition = false;
    bool FBlocked = false;
    bool FRowMode = false;
    bool FKeepFocus = false;
    QString FHint; // the label text when it was given as a localized string
    QList<TSavedStop> FTabStops;
    QPointer<QWidget> FFocus;
    QPointer<QWidget> FRefocus;
    int FCaret = 0, FSelectionStart = -1, FSelectionLength = 0;
    QPoint FWindowAtPress, FMouseAtPress;
    bool FPressed = false;
};

} // namespace qv
