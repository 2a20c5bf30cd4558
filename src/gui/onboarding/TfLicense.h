#pragma once

#include "shell/TFrame.h"

class QScrollArea;

namespace qv {

class TFlatButton;
class TNewLabel;
enum class TChosenRole;

// The agreement before the first run and the notice of the chosen role
// before its frame: a long text in a panel that slides up from the bottom,
// with two buttons that become usable only once the text has been scrolled
// to its end. Declining ends the program; aborting the administrator's
// notice goes back to the address entry.
class TfLicense : public TFrame {
    Q_OBJECT
public:
    enum class TMode { Agreement = 0, Notice = 1 };

    TfLicense(IFrameHost& aHost, QWidget* aParent);

    // The mode and, in notice mode, whose notice.
    void setMode(TMode aMode, TChosenRole aRole);
    TMode mode() const { return FMode; }
    TChosenRole role() const { return FRole; }

    // Prepares the panel for the mode (hidden).
    void runFrame() override;
    void localize() override;
    // Slides in with the mode's text, or out.
    void setVisibility(bool aVisible);
    void changeTheme();

    void lViewAcceptClick();
    void lViewDeclineClick();

    // How far the text is scrolled, and the scroll position from which the
    // buttons are usable.
    int scrollPosition() const;
    int scrollEnd() const;
    // The shown text (a localized string).
    QString textShown() const { return FText; }

Q_SIGNALS:
    // Accepted: the agreement (the intro follows) or the notice (the role's
    // frame follows). Emitted when the panel has left.
    void accepted();
    // The administrator's notice was aborted; the panel has left.
    void aborted();

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;

private:
    // The text panel's name and description for screen readers.
    void nameText();
    void placeAndEnable();
    void scrollBy(int aPixels);
    void leave(std::function<void()> aDone);
    void relocalize();

    QScrollArea* lViewList;
    QWidget* FItem;
    TNewLabel* lViewText;
    QWidget* FFooter; // the strip under the buttons; the text scrolls beneath it
    TFlatButton* lViewAccept;
    TFlatButton* lViewDecline;
    TMode FMode = TMode::Agreement;
    TChosenRole FRole;
    QString FText;
    bool FShown = false;
    bool FEndSeen = false; // the end of the text has been in sight
    bool FLeaving = false;
};

} // namespace qv
