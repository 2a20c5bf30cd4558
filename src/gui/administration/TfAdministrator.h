#pragma once

#include "platform/BackgroundTask.h"
#include "shell/TFrame.h"

#include <array>

class QCheckBox;
class QLabel;

namespace qv {

class TThemedButton;
class TUEdit;

// Administrator setup: opened by the first-run wizard when the website has
// no server script yet. The administrator types the operator's identifier,
// receives the key file and the server folder, uploads and protects it step
// by step, and lets the program check the whole chain by publishing an
// empty directory and downloading it back. Nothing of the pass stays.
class TfAdministrator : public TFrame {
    Q_OBJECT
public:
    TfAdministrator(IFrameHost& aHost, QWidget* aParent);
    ~TfAdministrator() override;

    void runFrame() override;
    void localize() override;

    // Which of the three layouts shows: identity, the five steps, the check.
    enum class TStage { Identity, Steps, Check, Done };
    TStage stage() const { return FStage; }
    bool busy() const { return FTask.running(); }
    // Controls, for the window's tests.
    TUEdit* identifierEdit() const { return FIdentifier; }
    TThemedButton* continueButton() const { return FContinue; }
    QCheckBox* stepBox(int aStep) const { return FSteps[size_t(aStep)].Box; }
    bool stepDone(int aStep) const { return FSteps[size_t(aStep)].Done; }
    TUEdit* checkEdit() const { return FCheckIdentifier; }
    TThemedButton* checkButton() const { return FCheck; }
    TThemedButton* completeButton() const { return FExit; }

protected:
    void resizeEvent(QResizeEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    struct TStepPanel {
        QWidget* Panel = nullptr;
        QCheckBox* Box = nullptr;
        QLabel* Header = nullptr;
        QLabel* Text = nullptr;
        bool Done = false;
    };
    QWidget* makeIdentifier(QWidget* aParent, const QString& aName, TUEdit*& aEdit, QLabel*& aHeader);
    void layoutFrame();
    void applyTheme();
    void showStage(TStage aStage);

    void identifierChanged(TUEdit* aEdit);
    void continueClick();
    void stepChecked(int aStep);
    void stepDoneAt(int aStep);
    void stepFailed(int aStep, const QString& aMessage);
    void showError(const QString& aMessage);
    void checkClick();
    void checkFailed(const QString& aMessage);
    void showInFolder(const QString& aPath);
    QString website() const;

    QWidget* FLayout1;
    QLabel* FAddressHeader = nullptr;
    QLabel* FAddress = nullptr;
    QLabel* FIdentifierHeader = nullptr;
    TUEdit* FIdentifier = nullptr;
    TThemedButton* FContinue = nullptr;
    QWidget* FLayout2;
    std::array<TStepPanel, 5> FSteps;
    QWidget* FLayout3;
    QLabel* FCheckHeader = nullptr;
    TUEdit* FCheckIdentifier = nullptr;
    TThemedButton* FCheck = nullptr;
    TThemedButton* FExit = nullptr;

    TStage FStage = TStage::Identity;
    QString FScriptText;
    QString FKeyFileText;
    QString FOperatorCode;
    QString FSessionTag; // keys the verification database of this run
    int FRobots = 0;     // the robots check of the upload step, for the rights step
    TBackgroundTask FTask;
};

} // namespace qv
