#pragma once

#include "onboarding/OnboardingControls.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace qv {

class IFrameHost;
class TUEdit;

// A block of rows of the operator's first run after the key file (the
// operator's record, the organisation, the lock code). It stands centred at
// the bottom of the frame's view; its rows slide in from below one after
// another, and out again when the user goes on.
class TOperatorStep : public QWidget {
    Q_OBJECT
public:
    TOperatorStep(IFrameHost& aHost, const QString& aName, const QSize& aSize, QWidget* aParent);

    virtual void localize() = 0;
    // The field the step starts in; a held close button freezes it.
    virtual TUEdit* firstEdit() const = 0;
    // Puts the block in its place on a view of size aView.
    void place(const QSize& aView);

Q_SIGNALS:
    // The user went on and the rows have left.
    void finished();

protected:
    IFrameHost& host() const { return FHost; }
    // A field group of the block whose text holds at most aMaxLength characters.
    TFieldGroup field(const QString& aName, int aWidth, int aMaxLength);
    // The rows come to rest at aTops from below the block, each in its time
    // of aDurations; aFirstIn runs once the first has arrived.
    void slideRowsIn(const QList<QWidget*>& aRows, const int* aTops, const int* aDurations,
                     std::function<void()> aFirstIn);
    // The rows slide down out of the block; finished() follows once the
    // first (the slowest) has left.
    void slideRowsOut(const QList<QWidget*>& aRows, const int* aTops, const int* aDurations);
    // The view dims and the banner says what the step asks for.
    void askOverDimmedView(const QString& aText) const;

private:
    IFrameHost& FHost;
};

// The operator's first run tells what went wrong in an error banner;
// aLimited: it goes by itself after a while.
void showOperatorError(IFrameHost& aHost, const QString& aText, bool aLimited);

} // namespace qv
