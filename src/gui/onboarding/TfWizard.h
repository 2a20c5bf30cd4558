#pragma once

#include "onboarding/WizardRules.h"
#include "platform/BackgroundTask.h"
#include "shell/TFrame.h"

#include <QPointer>

class QLabel;

namespace qv {

class TFlatButton;
class TToggleSwitch;
class TUEdit;
class TfLicense;

// The first-run wizard: the agreement, then the website address, the check
// of the site and of its server script, and from the server's reply the
// role of this installation, whose notice and frame follow. A switch puts
// the demonstration site in place of the typed address.
class TfWizard : public TFrame, public IStartFrame, public IAgreementOwner {
    Q_OBJECT
public:
    TfWizard(IFrameHost& aHost, QWidget* aParent);
    // A check still running is asked to stop.
    ~TfWizard() override { WITask.cancel(); }

    // Shows the agreement over the dimmed window.
    void runFrame() override;
    void localize() override;
    // The window's intro has ended: the address block comes in.
    void introDone() override { addressLoad(); }
    // IAgreementOwner.
    void takeAgreement(TFrame* aFrame) override;
    void addressLoad();
    // Ends a request: a role goes on to its notice, Refused shows aText.
    void loadRole(TChosenRole aRole, const QString& aText);
    // Read-only while the close button is held (aState), writable again after.
    void freezeFrame(bool aState);

    TChosenRole chosenRole() const { return FRole; }
    // True while the check of the website runs.
    bool checking() const { return WITask.running(); }

    void wViewLayoutNextClick();

protected:
    void resizeEvent(QResizeEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void wViewLayoutAddressEntryEditChange();
    void wViewLayoutAddressEntrySwitchViewChange(bool aOn);
    void wViewResize();
    void widenPrefix(bool aWide);
    TfLicense* license() const { return FLicense; }
    void agreementAccepted();
    void noticeAccepted();
    void noticeAborted();
    void slideAddressIn(std::function<void()> aDone);

    QWidget* wView;
    QWidget* wViewLayout;
    QWidget* wViewLayoutAddress;
    QWidget* wViewLayoutAddressEntry;
    QLabel* wViewLayoutAddressEntryLabel;
    TUEdit* wViewLayoutAddressEntryEdit;
    TToggleSwitch* wViewLayoutAddressEntrySwitchView;
    QWidget* wViewLayoutAddressHeader;
    QLabel* wViewLayoutAddressHeaderLabel;
    TFlatButton* wViewLayoutNext;
    TBackgroundTask WITask;

    TChosenRole FRole = TChosenRole::None;
    QString FPutAside; // the typed address while the demo switch is on
    bool FFiltering = false;
    bool FFrozen = false; // the close button holds the field read-only
    QPointer<TfLicense> FLicense;
};

} // namespace qv
