#pragma once

#include "catalogue/RecordMarkup.h"

#include <QObject>
#include <QTimer>

#include <functional>

class QLabel;

namespace qv {

class IFrameHost;
class TFilterSwitch;
class THeaderButton;
class TUEdit;
struct TCatalogParts;
struct TCatalogState;

// The catalogue's header: the alphabet button (the field column), the sort
// button, the search box with its record counter and its two filter panels,
// the update button with the operator's marker, and the lock button, which
// lies on the frame itself so that it stays above the lock view.
class TCatalogHeader : public QObject {
    Q_OBJECT
public:
    explicit TCatalogHeader(const TCatalogParts& aParts);

    void build();
    void layout();
    void localize();
    // The counter's look follows the search and the operator's missing record.
    void restyleCounter();
    // The index letter of the top row, large while the column is closed.
    void setCaption(const TIndexCaption& aCaption, bool aColumnOpen);
    const TIndexCaption& caption() const { return FCaption; }
    // The field column opens or closes: the alphabet button and the sort button follow.
    void columnOpened(bool aOpen);
    // The sort button's arrow: down for a descending order.
    void setSortDown(bool aDown);

    void showFilters(bool aShow);
    bool filtersOpen() const { return FFiltersOpen; }
    // The key store failed: the lock button leaves the header (aAway) until a
    // code opens the catalogue again.
    void slideLockAway(bool aAway);
    bool lockAway() const { return FLockAway; }
    // The operator's marker on the update button follows the directory: the
    // update icon while everything is published, the red dot while something
    // is not.
    void setAttention();

    // What Escape does before an open panel closes (set by the frame).
    std::function<bool()> EscapeFirst;

    QWidget* header() const { return FHeader; }
    QWidget* searchBox() const { return FEntry; }
    TUEdit* searchEdit() const { return FSearch; }
    QLabel* counter() const { return FCounter; }
    THeaderButton* alphabetButton() const { return FAlphabet; }
    THeaderButton* sortButton() const { return FSort; }
    THeaderButton* updateButton() const { return FUpdate; }
    THeaderButton* lockButton() const { return FLock; }
    TFilterSwitch* caseSwitch() const { return FCaseSwitch; }
    TFilterSwitch* wordSwitch() const { return FWordSwitch; }
    QWidget* casePanel() const { return FFilterCase; }
    QWidget* wordPanel() const { return FFilterWord; }

Q_SIGNALS:
    void columnToggled();
    void sortToggled();
    void updateClicked();
    void lockClicked();
    // The search text changed (the list goes to its top); the query waits for
    // searchSettled, when the typing pauses.
    void searchEdited();
    void searchSettled();
    void filterSwitched();
    // The filter panels came up under the search box.
    void filtersOpening();
    // The update button's marker changed: its hint with it.
    void markerChanged();

private:
    void searchChanged(const QString& aText);

    QWidget* FFrame;
    IFrameHost& FHost;
    TCatalogState& FState;
    QWidget* FHeader;
    THeaderButton* FAlphabet;
    THeaderButton* FSort;
    QWidget* FEntry;
    TUEdit* FSearch;
    QLabel* FBack;
    QLabel* FCounter;
    THeaderButton* FUpdate;
    THeaderButton* FLock;
    QWidget* FFilterCase;
    QWidget* FFilterWord;
    TFilterSwitch* FCaseSwitch = nullptr;
    TFilterSwitch* FWordSwitch = nullptr;
    QLabel* FCaseLabel = nullptr;
    QLabel* FWordLabel = nullptr;
    TIndexCaption FCaption;
    QTimer FTyping;
    QString FTyped; // the search text the typing timer waits for
    bool FFiltersOpen = false;
    bool FLockAway = false;
};

} // namespace qv
