#pragma once

#include "onboarding/OnboardingControls.h"
#include "platform/BackgroundTask.h"
#include "shell/TFrame.h"

class QLabel;

namespace qv {

class TFlatButton;
class TToggleSwitch;
class TUEdit;
struct TSignInResult;

// User sign-in: the PIN and the password, checked by downloading the
// published directory and installing it, then the lock code that will
// guard it here; then the catalogue takes over. On the demonstration site
// the demonstration account is filled in by itself.
class TfUser : public TFrame, public IFirstRunFrame {
    Q_OBJECT
public:
    TfUser(IFrameHost& aHost, QWidget* aParent);
    // A sign-in still running is asked to stop: nothing is applied after the frame went.
    ~TfUser() override { UITask.cancel(); }

    void runFrame() override;
    void localize() override;
    // Brings step 1 (PIN and password) in.
    void addressLoad();
    // Step 2: the lock code.
    void reload2();
    // Read-only while the close button is held (aState), writable again after.
    void freezeFrame(bool aState);

    // IFirstRunFrame: the catalogue's lock screen asks for the code again.
    bool lockCodeMatches(const QString& aCode) const override;

    // The website address shown (and, on the demonstration site, rewritten).
    QString websiteAddress() const;
    bool signingIn() const { return UITask.running(); }

    void uViewLayout1NextClick();
    void uViewLayout2NextClick();

protected:
    void resizeEvent(QResizeEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void uViewLayout1LoginPINEntryEditChange();
    void uViewLayout1LoginPasswordEntryEditChange();
    void uViewLayout2LockEntryEditChange();
    void keyDown1();
    void signInDone(const TSignInResult& aResult);
    void uViewResize();
    void setCredentialsWritable(bool aWritable);

    QWidget* uView;
    QWidget* uViewLayout1;
    QWidget* uViewLayout1Address;
    QLabel* uViewLayout1AddressEntryLabel;
    QLabel* uViewLayout1AddressHeaderLabel;
    QWidget* uViewLayout1Login;
    QWidget* uViewLayout1LoginPINHeader;
    QLabel* uViewLayout1LoginPINHeaderLabel;
    TUEdit* uViewLayout1LoginPINEntryEdit;
    QWidget* uViewLayout1LoginPasswordEntry;
    QWidget* uViewLayout1LoginPasswordHeader;
    QLabel* uViewLayout1LoginPasswordHeaderLabel;
    TUEdit* uViewLayout1LoginPasswordEntryEdit;
    TToggleSwitch* uViewLayout1LoginPasswordEntrySwitchView;
    TFlatButton* uViewLayout1Next;
    QWidget* uViewLayout2;
    QWidget* uViewLayout2Lock;
    QWidget* uViewLayout2LockEntry;
    QWidget* uViewLayout2LockHeader;
    QLabel* uViewLayout2LockHeaderLabel;
    TUEdit* uViewLayout2LockEntryEdit;
    TToggleSwitch* uViewLayout2LockEntrySwitchView;
    TFlatButton* uViewLayout2Next;
    TBackgroundTask UITask;

    int FDemoLength = -1; // the address's length on the demonstration site
    TFrozenEdits FFrozen;
};

} // namespace qv
