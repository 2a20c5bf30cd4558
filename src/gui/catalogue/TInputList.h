#pragma once

#include "catalogue/FieldPositions.h"
#include "catalogue/TFieldIcon.h"
#include "catalogue/TOrderedItems.h"

#include <QPoint>

namespace qv {

class TLevelList;

// The field column's icons (cMenu): drag to reorder, click to show or hide
// a field; the state is kept in the positions file.
class TInputList : public TOrderedItems {
    Q_OBJECT
public:
    TInputList(QWidget* aParent, TFieldListHooks aHooks);

    void setLevelList(TLevelList* aLevels) { FLevels = aLevels; }
    // Takes every field icon of the parent in its child order.
    void updateList();
    // Attaches the handlers and loads the saved state from aFile (writing it
    // anew when it is missing or invalid).
    void hookAllControls(const TPositionsFile& aFile);
    // Writes the current state into the positions file.
    bool savePositions() const;

    int getChecked() const;
    TFieldIcon* icon(int aIndex) const { return static_cast<TFieldIcon*>(getItem(aIndex)); }
    TFieldIcon* iconOf(int aItem) const;
    int getItemIndex(const QWidget* aIcon) const;

    int sortDirection() const { return FSortDirection; }
    void setSortDirection(int aDirection) { FSortDirection = aDirection; }
    // The whole state as the record query and the file see it.
    TFieldPositions positions() const;

    // Colours of the two states, after a theme change.
    void restyle();
    // All icons but the Employee icon dimmed and disabled (the name-order
    // panel is open), or back to normal.
    void dimForNamePanel(bool aDim);

    // The drag steps (also driven by tests with synthetic mouse events).
    void startMoving(TFieldIcon* aIcon, int aScreenY);
    void moveControl(TFieldIcon* aIcon, int aScreenY);
    void stopMoving(TFieldIcon* aIcon);
    // A click on an icon: shows or hides its field (the only shown field stays).
    void toggle(TFieldIcon* aIcon);
    // Moves an icon one place up (-1) or down (+1) from the keyboard.
    void step(TFieldIcon* aIcon, int aDirection);

    // The icon's grab square: 14 … 34 on both axes, inclusive.
    static bool inGrabSquare(const QPoint& aPoint);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    bool sameFlags(const QList<QWidget*>& aBefore) const override;
    void lineUpdated(bool aChanged, bool aFlagsChanged) override;

private:
    TColumnColors colors() const;
    TColor shownColor() const;
    TColor hiddenColor() const;
    TColor hoverHiddenColor() const;
    void normalLook(TFieldIcon* aIcon);
    void showChevrons(TFieldIcon* aIcon);
    void applyState(const TFieldPositions& aState);
    void columnResized();

    TFieldListHooks FHooks;
    TLevelList* FLevels = nullptr;
    TPositionsFile FFile{QString(), false, 0};
    int FSortDirection = 0;
    bool FPressedOnSquare = false;
    QPoint FPressPoint; // within the icon
    int FPressScreenY = 0;
    TColor FSavedColor = 0;
    QList<bool> FFlagsBefore;
};

} // namespace qv
