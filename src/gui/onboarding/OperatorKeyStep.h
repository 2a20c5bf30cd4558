#pragma once

#include "onboarding/OperatorOnboarding.h"
#include "platform/CancelableTask.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;

namespace qv {

class TFlatButton;
class TNewSVG;

// The first step of the operator's first run: the key-file picture, the hint
// that carries a file onto it in a loop, and the button of the file dialog.
// It takes key files while it is entered and not yet left; the frame reads
// them, whether dropped on it or chosen here.
class TOperatorKeyStep : public QWidget {
    Q_OBJECT
public:
    explicit TOperatorKeyStep(QWidget* aParent);

    void localize();
    // Stands from half of what the picture leaves of a view of size aView
    // to its bottom.
    void place(const QSize& aView);
    // The picture comes up; once it is in place the hint begins.
    void enter();
    // The hint stops and the block slides down out of sight; left() follows.
    void leave();
    bool accepting() const { return FAccepting; }
    // Runs the hint's next step now and schedules the one after it; the
    // step that finds the hint stopped takes its pictures away.
    void animationStep();
    // Where the hint is in its loop.
    const TKeyFileHint& hint() const { return FHint; }

Q_SIGNALS:
    // Files chosen in the file dialog, to be read as the key file.
    void chosen(const QStringList& aPaths);
    void left();

private:
    void choose();
    void placeHint();
    void fadePicture(TNewSVG* aPicture, int aOpacity, int aDuration, std::function<void()> aDone = {});

    TNewSVG* oViewLayout1SVGa;
    // The hint's key file, pointer, holding pointer and drop mark.
    TNewSVG* oViewLayout1SVGb;
    TNewSVG* oViewLayout1SVGc;
    TNewSVG* oViewLayout1SVGn;
    TNewSVG* oViewLayout1SVGx;
    QLabel* oViewLayout1Hint;
    TFlatButton* oViewLayout1Choose;
    TKeyFileHint FHint;
    TCancelableTask FHintLater;
    bool FAccepting = false;
};

} // namespace qv
