#pragma once

#include "onboarding/OperatorStep.h"

class QLabel;

namespace qv {

class TDateFields;
class TFlatButton;
struct TOperatorProfile;

// The operator's own record, the step after the key file: first and last
// name, position, hire and birth date. Names and positions are tidied as
// they are typed and when a field is left; Continue takes only dates that
// make sense together.
class TOperatorRecordStep : public TOperatorStep {
    Q_OBJECT
public:
    TOperatorRecordStep(IFrameHost& aHost, QWidget* aParent);

    void localize() override;
    TUEdit* firstEdit() const override { return oViewLayout2FirstEntryEdit; }
    // The rows come in under the first account's warning.
    void enter();
    // The record as entered.
    void fill(TOperatorProfile& aProfile) const;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void setEditable(bool aEditable);
    void nameChange(TUEdit* aEdit);
    void positionChange(TUEdit* aEdit);
    void changed();
    void keyDown();
    void goOn();

    QList<QWidget*> FRows; // first name, last name, position, hire date, birth date, Continue
    TUEdit* oViewLayout2FirstEntryEdit;
    QLabel* oViewLayout2FirstHeaderLabel;
    TUEdit* oViewLayout2LastEntryEdit;
    QLabel* oViewLayout2LastHeaderLabel;
    TUEdit* oViewLayout2PositionEntryEdit;
    QLabel* oViewLayout2PositionHeaderLabel;
    TDateFields* oViewLayout2Hire;
    TDateFields* oViewLayout2Birth;
    TFlatButton* oViewLayout2Next;
};

} // namespace qv
