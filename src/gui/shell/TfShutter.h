#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace qv {

class TActivityBar;
class TNewLabel;
class TfQuorvista;

// The overlay: a black child window that dims the main view (or one row of
// the catalogue), blocks the controls below it, optionally shows an activity
// indicator and a label, and closes on a click unless it is blocked.
class TfShutter : public QWidget {
    Q_OBJECT
public:
    explicit TfShutter(TfQuorvista* aMain);

    // aValue 200 dims the view, 100 highlights the catalogue's selected row,
    // 0 hides. Ignored while a show or hide is under way.
    void setVisibility(int aValue, int aDuration, bool aActivity, bool aBlocked);
    void setLabel(const QString& aText, bool aCenter, bool aVisible);
    void hideActivity();
    // A left click at the overlay's origin, as a user's click would be.
    void doFake();

    int alpha() const { return FAlpha; }
    bool inTransition() const { return FTransition; }
    bool blocked() const { return FBlocked; }
    void setBlocked(bool aBlocked) { FBlocked = aBlocked; }
    bool activityRunning() const;
    // True while the overlay highlights one row of the catalogue.
    bool rowMode() const { return FRowMode; }
    // Hides the overlay without animation.
    void hideAtOnce();
    void stopActivity();
    // The label shown again in the current language.
    void relocalize();
    // setBusy changed the cursor.
    void cursorChanged();
    TNewLabel* label() const { return sLabel; }

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;

private:
    struct TSavedStop {
        QPointer<QWidget> Control;
        Qt::FocusPolicy Policy;
    };
    void setAlpha(int aAlpha);
    void takeTabStops();
    void giveTabStopsBack();
    void placeLabel();
    void placeBar();

    TfQuorvista* FMain;
    TActivityBar* sBar;
    TNewLabel* sLabel;
    QGraphicsOpacityEffect* FOpacity;
    int FAlpha = 0;
    bool FTransition = false;
    bool FBlocked = false;
    bool FRowMode = false;
    QString FHint; // the label text when it was given as a localized string
    QList<TSavedStop> FTabStops;
    QPointer<QWidget> FFocus;
    int FCaret = 0, FSelectionStart = -1, FSelectionLength = 0;
    QPoint FWindowAtPress, FMouseAtPress;
    bool FPressed = false;
};

} // namespace qv
