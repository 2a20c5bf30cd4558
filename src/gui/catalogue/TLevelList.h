#pragma once

#include "catalogue/TOrderedItems.h"

#include <QLabel>
#include <QStringList>

#include <array>

namespace qv {

class TInputList;

// One label of the name-order panel and the name part it stands for.
class TNameLabel : public QLabel {
    Q_OBJECT
public:
    TNameLabel(int aPart, QWidget* aParent);
    int part() const { return FPart; }

private:
    int FPart;
};

// The name-order panel's three labels (cLevelName): dragged sideways into
// the order in which names are written and sorted.
class TLevelList : public TOrderedItems {
    Q_OBJECT
public:
    TLevelList(QWidget* aParent, TFieldListHooks aHooks);

    void setInputList(TInputList* aInputs) { FInputs = aInputs; }
    void updateList();
    // Attaches the handlers; the saved order is applied by the input list's load.
    void hookAllControls();
    // The part numbers from left to right.
    std::array<int, 3> nameOrder() const;
    void setNameOrder(const std::array<int, 3>& aOrder);
    // The panel's width: the labels, a gap before each and one after.
    int panelWidth() const;
    // Re-texts and re-measures the labels.
    void relabel(const QStringList& aCaptions);

    void startMoving(TNameLabel* aLabel, int aScreenX);
    void moveControl(TNameLabel* aLabel, int aScreenX);
    void stopMoving(TNameLabel* aLabel);
    // Moves a label one place left (-1) or right (+1) from the keyboard.
    void step(TNameLabel* aLabel, int aDirection);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void lineUpdated(bool aChanged, bool aFlagsChanged) override;

private:
    void colourLabels(const TNameLabel* aDragged);

    TFieldListHooks FHooks;
    TInputList* FInputs = nullptr;
};

} // namespace qv
