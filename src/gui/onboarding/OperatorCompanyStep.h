#pragma once

#include "onboarding/OperatorStep.h"

class QLabel;

namespace qv {

class TFlatButton;
struct TOperatorProfile;

// The organisation's name and address, asked for after the operator's
// record when the downloaded directory names no organisation yet.
class TOperatorCompanyStep : public TOperatorStep {
    Q_OBJECT
public:
    TOperatorCompanyStep(IFrameHost& aHost, QWidget* aParent);

    void localize() override;
    TUEdit* firstEdit() const override { return oViewLayout3CompanyEntryEdit; }
    void enter();
    // The organisation as entered.
    void fill(TOperatorProfile& aProfile) const;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void setEditable(bool aEditable);
    void textChange(TUEdit* aEdit);
    void keyDown();
    void goOn();

    QList<QWidget*> FRows; // name, address, Continue
    TUEdit* oViewLayout3CompanyEntryEdit;
    QLabel* oViewLayout3CompanyHeaderLabel;
    TUEdit* oViewLayout3AddressEntryEdit;
    QLabel* oViewLayout3AddressHeaderLabel;
    TFlatButton* oViewLayout3Next;
};

} // namespace qv
