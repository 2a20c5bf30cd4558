#pragma once

#include "onboarding/OnboardingControls.h"
#include "platform/BackgroundTask.h"
#include "shell/TFrame.h"

#include <QStringList>

namespace qv {

class TOperatorCompanyStep;
class TOperatorKeyStep;
class TOperatorLockStep;
class TOperatorRecordStep;
struct TOperatorDownload;

// Operator onboarding: the key file issued by the administrator (dropped on
// the window or chosen in a file dialog) downloads the directory; then the
// operator's own record, the organisation when the directory names none
// yet, and the lock code, each a step of its own; then the catalogue takes
// over, and its first load has this frame store the account and the
// organisation.
class TfOperator : public TFrame, public IFirstRunFrame {
    Q_OBJECT
public:
    TfOperator(IFrameHost& aHost, QWidget* aParent);
    // A download still running is asked to stop: nothing is applied after the frame went.
    ~TfOperator() override { OITask.cancel(); }

    void runFrame() override;
    void localize() override;

    // IFirstRunFrame: the catalogue's lock screen asks for the code again,
    // and its first load stores the operator's account.
    bool lockCodeMatches(const QString& aCode) const override;
    bool updateBase() override;
    bool operatorRun() const override { return true; }

protected:
    void resizeEvent(QResizeEvent* aEvent) override;
    void dragEnterEvent(QDragEnterEvent* aEvent) override;
    void dropEvent(QDropEvent* aEvent) override;

private:
    // Step 1: waiting for the key file.
    void addressLoad();
    // Reads dropped or chosen files as the key file; on success the
    // download starts.
    void loadKeyFiles(const QStringList& aPaths);
    void loadNext();
    void downloadDone(const TOperatorDownload& aResult);
    // The steps after the download: the operator's record, the
    // organisation, the lock code.
    void reload2();
    void reload3();
    void reload4();
    // Read-only while the close button is held (aState), writable again after.
    void freezeFrame(bool aState);
    void showError(const QString& aText, bool aLimited);
    void oViewResize();

    QWidget* oView;
    TOperatorKeyStep* FKey;
    TOperatorRecordStep* FRecord;
    TOperatorCompanyStep* FCompany;
    TOperatorLockStep* FLock;
    TBackgroundTask OITask;
    bool OFirst = false; // the downloaded directory has no employees yet
    bool FHasOrganisation = false;
    QString FOperatorCode;
    TFrozenEdits FFrozen;
};

} // namespace qv
