#pragma once

#include "catalogue/CatalogueList.h"
#include "catalogue/RecordMarkup.h"

#include <QDate>
#include <QObject>

#include <functional>
#include <memory>

namespace qv {

class IFrameHost;
class TCatalogHeader;
class THeaderButton;
class TInputList;
class TLevelList;
class TRecordList;
struct TBirthdayRows;
struct TCatalogParts;
struct TCatalogState;

// The record list and what shapes it: the query with the header's search
// and filters, the order and the shown fields of the field column, the name
// order panel beside it, and where the user stands in the list when it is
// queried again.
class TRecordListController : public QObject {
    Q_OBJECT
public:
    // Made after the header.
    explicit TRecordListController(const TCatalogParts& aParts);

    void build();
    // The field lists follow once the frame stands.
    void buildLists();
    void layout();
    void localize();
    void applyTheme();
    // The desktop's formats changed: the dates and the order follow.
    void formatsChanged();

    // The record query with the current view and search; the list keeps
    // its previous rows when it fails.
    void setQuery();
    // The first list of the run, read off the UI thread while the lock view
    // still covers it: a list of its own with the current view, search and
    // regional format, whose run() reads the rows, and today's birthdays
    // for the first birthday check. Once adopted its rows are the ones
    // setQuery() finds current; a list made before the formats changed is
    // not adopted.
    struct TReadAhead {
        std::shared_ptr<TCatalogueList> List;
        TCatalogueView View;
        TSearch Search;
        int Formats = 0;
        TmDatamodule* Module = nullptr;
        QDate Today;
        std::shared_ptr<TBirthdayRows> Birthdays;

        void run() const;
    };
    TReadAhead readAhead() const;
    void adoptReadAhead(const TReadAhead& aAhead);
    // The query again, keeping the selected (or top) record where it stood.
    void updateBase();
    void toggleSort();
    bool columnOpen() const { return FColumnOpen; }
    void setColumnOpen(bool aOpen);
    bool namePanelOpen() const { return FNamePanelOpen; }
    void setNamePanelOpen(bool aOpen);

    TCatalogueView currentView() const;
    bool operatorView() const { return currentView().Operator; }
    // The PIN of a row (empty outside the rows) and the row of a PIN (-1).
    QString pinOf(int aRow) const;
    int rowOfPin(const QString& aPin) const;
    // The selected row, else -1.
    int selected() const;
    const TDisplayLocale& locale() const { return FCatalogue->locale(); }

    // What Escape does before an open panel closes (set by the frame).
    std::function<bool()> EscapeFirst;

    const TCatalogueList& catalogue() const { return *FCatalogue; }
    TRecordList* list() const { return FList; }
    QWidget* fieldColumn() const { return FMenu; }
    QWidget* settingsButton() const;
    QWidget* levelPanel() const { return FLevelPanel; }
    TInputList* inputList() const { return FInputs; }
    TLevelList* levelList() const { return FLevels; }

Q_SIGNALS:
    // The field icons or name labels changed their order.
    void tabOrderChanged();
    // A date icon's right click: the desktop's regional settings are wanted.
    void regionalSettingsWanted();

private:
    TSearch currentSearch() const;
    TRecordMarkup compose(int aRow, bool aSelected) const;
    void topItemDrawn(int aRow, const QString& aText);
    void setCaption(const TIndexCaption& aCaption);
    void updateMove(bool aStart);
    void contextAction(int aItem);

    QWidget* FFrame;
    IFrameHost& FHost;
    TCatalogState& FState;
    TCatalogHeader& FHeader;
    QWidget* FMenu;
    THeaderButton* FMenuButton;
    TRecordList* FList;
    QWidget* FLevelPanel;
    TInputList* FInputs = nullptr;
    TLevelList* FLevels = nullptr;
    std::unique_ptr<TCatalogueList> FCatalogue;
    TRecordContext FRecordContext;
    QString FRememberedPin; // kept through an icon drag
    bool FColumnOpen = false;
    bool FNamePanelOpen = false;
    bool FIconDrag = false;
    int FFormats = 0; // counts the changes of the regional format
};

} // namespace qv
