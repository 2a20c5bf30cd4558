#pragma once

#include <QLabel>
#include <QWidget>

#include <functional>

namespace qv {

class TNewSVG;
class TQRD2D;
class TUEdit;

// The lock view (cView): covers the catalogue while it is locked. At its
// bottom the code panel (cViewLayout) holds the lock-code entry with its
// floating caption and show/hide switch, and the two store links whose QR
// codes slide in above the panel.
class TLockView : public QWidget {
    Q_OBJECT
public:
    explicit TLockView(QWidget* aParent);

    TUEdit* codeEdit() const { return FEdit; }
    QWidget* codePanel() const { return FLayout; }
    TQRD2D* qrView(int aIndex) const { return aIndex == 0 ? FQR1 : FQR2; }
    QLabel* link(int aIndex) const { return aIndex == 0 ? FLink1 : FLink2; }

    // Texts in the current language; the caption asks for the code to be
    // chosen while the first-run wizard runs.
    void localize(bool aWizard);
    // Loads the two store links into the QR views.
    void loadLinks(const QString& aFirst, const QString& aSecond);
    // The code panel at the bottom: 100 pixels high on a maximised window, else 93.
    void alignLayout(bool aMaximized);

    // The panel slides up (aDuration ms) and takes input; the links follow;
    // then aDone runs.
    void showPanel(int aDuration, std::function<void()> aDone = {});
    // The panel and links are hidden at once; the field is emptied and read-only.
    void hidePanel();
    // The panel slides down out of sight (unlocking).
    void slidePanelAway(int aDuration);
    // The refusal: the code panel shakes and the field takes the focus.
    void shake();
    // Input accepted or not (read-only while an overlay is up or a code is checked).
    void setAccepting(bool aAccepting);
    // Opens or closes the QR code of a link (the other one closes).
    void toggleCode(int aIndex);
    int openCode() const { return FOpenCode; }

Q_SIGNALS:
    // The typed code changed (never empty).
    void codeChanged(const QString& aCode);

protected:
    void resizeEvent(QResizeEvent* aEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void placeLinks();
    void slideLinksIn();
    void placeCodes();
    void setMaskedLook(bool aMasked);

    QWidget* FLayout; // cViewLayout
    QWidget* FCode;   // cViewLayoutCode
    QWidget* FEntry;  // cViewLayoutCodeEntry
    QWidget* FHeader; // the caption panel of the floating header
    QLabel* FCaption;
    TUEdit* FEdit;    // cViewLayoutCodeEntryEdit
    TNewSVG* FSwitch; // cViewLayoutCodeEntrySwitchView
    QLabel* FLink1;
    QLabel* FLink2;
    TQRD2D* FQR1;
    TQRD2D* FQR2;
    int FPanelHeight = 93;
    int FOpenCode = -1;
    bool FMasked = true;
    bool FPanelUp = false;
};

} // namespace qv
