#pragma once

#include "onboarding/OperatorStep.h"

class QLabel;

namespace qv {

class TFlatButton;
class TToggleSwitch;

// The last step of the operator's first run: the lock code, masked unless
// its switch says otherwise. The catalogue's lock view asks for it once more.
class TOperatorLockStep : public TOperatorStep {
    Q_OBJECT
public:
    TOperatorLockStep(IFrameHost& aHost, QWidget* aParent);

    void localize() override;
    TUEdit* firstEdit() const override { return oViewLayout4LockEntryEdit; }
    void enter();
    // Whether aCode is the code given here.
    bool codeMatches(const QString& aCode) const;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void goOn();

    QWidget* oViewLayout4Lock;
    QWidget* oViewLayout4LockHeader;
    QLabel* oViewLayout4LockHeaderLabel;
    TUEdit* oViewLayout4LockEntryEdit;
    TToggleSwitch* oViewLayout4LockEntrySwitchView;
    TFlatButton* oViewLayout4Next;
};

} // namespace qv
