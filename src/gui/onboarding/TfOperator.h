#pragma once

#include "onboarding/OnboardingControls.h"
#include "onboarding/OperatorOnboarding.h"
#include "platform/BackgroundTask.h"
#include "platform/CancelableTask.h"
#include "shell/TFrame.h"

#include <functional>

class QLabel;

namespace qv {

class TDateFields;
class TFlatButton;
class TNewSVG;
class TToggleSwitch;
class TUEdit;
struct TOperatorDownload;

// Operator onboarding: the key file issued by the administrator (dropped on
// the window or chosen in a file dialog) downloads the directory; then the
// operator's own record, the organisation when the directory names none
// yet, and the lock code; then the catalogue takes over, and its first
// load has this frame store the account and the organisation.
class TfOperator : public TFrame, public IFirstRunFrame {
    Q_OBJECT
public:
    TfOperator(IFrameHost& aHost, QWidget* aParent);
    // A download still running is asked to stop: nothing is applied after the frame went.
    ~TfOperator() override { OITask.cancel(); }

    void runFrame() override;
    void localize() override;
    // Step 1: waiting for the key file.
    void addressLoad();
    // The key-file hint: runs its next step now and schedules the one after
    // it; the step that finds the hint stopped takes its pictures away.
    void animationStep();
    THintStep hintStep() const { return FHint.current(); }
    // Leaves the key-file step: its hint stops and the block slides away;
    // the operator's own record comes next.
    void exitLayout();
    // Reads dropped or chosen files as the key file; on success the
    // download starts.
    void loadKeyFiles(const QStringList& aPaths);
    // The steps after the download: the operator's record, the
    // organisation, the lock code.
    void reload2();
    void reload3();
    void reload4();
    // Read-only while the close button is held (aState), writable again after.
    void freezeFrame(bool aState);

    // IFirstRunFrame: the catalogue's lock screen asks for the code again,
    // and its first load stores the operator's account.
    bool lockCodeMatches(const QString& aCode) const override;
    bool updateBase() override;
    bool operatorRun() const override { return true; }

    bool downloading() const { return OITask.running(); }
    // The step shown (1 to 4), 0 before the first.
    int step() const { return FStep; }

    void oViewLayout2NextClick();
    void oViewLayout3NextClick();
    void oViewLayout4NextClick();

protected:
    void resizeEvent(QResizeEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void dragEnterEvent(QDragEnterEvent* aEvent) override;
    void dropEvent(QDropEvent* aEvent) override;

private:
    void chooseKeyFile();
    void loadNext();
    void downloadDone(const TOperatorDownload& aResult);
    void placeHint();
    void fadePicture(TNewSVG* aPicture, int aOpacity, int aDuration, std::function<void()> aDone = {});
    void nameChange(TUEdit* aEdit);
    void positionChange(TUEdit* aEdit, bool aRemoveSeparator);
    void step2Changed();
    void step3Changed();
    void keyDown2();
    void keyDown3();
    void showError(const QString& aText, bool aLimited);
    void oViewResize();

    QWidget* oView;
    QWidget* oViewLayout1;
    TNewSVG* oViewLayout1SVGa;
    // The hint's key file, pointer, holding pointer and drop mark.
    TNewSVG* oViewLayout1SVGb;
    TNewSVG* oViewLayout1SVGc;
    TNewSVG* oViewLayout1SVGn;
    TNewSVG* oViewLayout1SVGx;
    QLabel* oViewLayout1Hint;
    TFlatButton* oViewLayout1Choose;
    QWidget* oViewLayout2;
    QList<QWidget*> FRows2; // first name, last name, position, hire date, birth date, Continue
    TUEdit* oViewLayout2FirstEntryEdit;
    QLabel* oViewLayout2FirstHeaderLabel;
    TUEdit* oViewLayout2LastEntryEdit;
    QLabel* oViewLayout2LastHeaderLabel;
    TUEdit* oViewLayout2PositionEntryEdit;
    QLabel* oViewLayout2PositionHeaderLabel;
    TDateFields* oViewLayout2Hire;
    TDateFields* oViewLayout2Birth;
    TFlatButton* oViewLayout2Next;
    QWidget* oViewLayout3;
    QList<QWidget*> FRows3;
    TUEdit* oViewLayout3CompanyEntryEdit;
    QLabel* oViewLayout3CompanyHeaderLabel;
    TUEdit* oViewLayout3AddressEntryEdit;
    QLabel* oViewLayout3AddressHeaderLabel;
    TFlatButton* oViewLayout3Next;
    QWidget* oViewLayout4;
    QWidget* oViewLayout4Lock;
    QWidget* oViewLayout4LockHeader;
    QLabel* oViewLayout4LockHeaderLabel;
    TUEdit* oViewLayout4LockEntryEdit;
    TToggleSwitch* oViewLayout4LockEntrySwitchView;
    TFlatButton* oViewLayout4Next;
    TBackgroundTask OITask;
    TKeyFileHint FHint;
    TCancelableTask FHintLater;

    int FStep = 0;
    bool FAccepting = false; // step 1 takes key files
    bool OFirst = false;     // the downloaded directory has no employees yet
    bool FHasOrganisation = false;
    QString FOperatorCode;
    TFrozenEdits FFrozen;
};

} // namespace qv
