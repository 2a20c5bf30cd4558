#pragma once

#include "catalogue/CatalogImport.h"
#include "catalogue/CatalogueList.h"
#include "catalogue/RecordMarkup.h"
#include "platform/BackgroundTask.h"
#include "shell/TFrame.h"

#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

class QLabel;

namespace qv {

class TFieldIcon;
class TFilterSwitch;
class THeaderButton;
class TInputList;
class TLevelList;
class TLockView;
class TRecordList;
class TUEdit;

// The catalogue: the header with the search box, the record counter and
// the update and lock buttons; the field column with its icons; the record
// list; the filter and name-order panels; and the lock view that covers it
// all while the program is locked. It opens locked; the first right code
// reads the settings, asks the server what changed and shows the list.
class TfCatalog : public TFrame, public ILockScreen, public IStartFrame, public IKeyPreview {
    Q_OBJECT
public:
    TfCatalog(IFrameHost& aHost, QWidget* aParent);
    ~TfCatalog() override;

    void runFrame() override;
    void localize() override;

    // ILockScreen.
    bool lockScreenShown() const override { return FLocked; }
    void shakeIt() override;
    // IStartFrame: the first lock of the run slides its code panel in.
    void startReady(std::function<void()> aDone) override;
    // IKeyPreview: Ctrl+F search, L lock, M field column, S sort, U update.
    bool previewKey(QKeyEvent* aEvent) override;

    // Presses the lock button.
    void lockNow();
    // The record query with the current view and search; the list keeps
    // its previous rows when it fails.
    void setQuery();
    // The query again, keeping the selected (or top) record where it stood.
    void updateBase();
    // The update button: download for a user, synchronisation for the operator.
    void getUpdate();
    // The operator's marker on the update button follows the directory:
    // the update icon while everything is published, the red dot while
    // something is not.
    void setAttention();
    // The card of a row in the banner (Enter, double click); nothing while
    // the overlay is still moving.
    void openCard(int aRow);
    // The PIN of the record whose card shows last (empty before the first).
    const QString& cardPin() const { return FCardPin; }
    // The selected record's contacts (Ctrl+C) or the card's full contacts.
    void getContacts(bool aFull);
    // The vCard of the record with this PIN on the clipboard.
    void copyVCard(const QString& aPin);
    // The right mouse button on a row (-1: outside every item).
    void listContext(int aRow);
    // The list's context menu (the menu key, Shift+F10).
    void showListMenu();
    // The information banner: operator, data source, versions, records.
    void showInformation();
    // The daily birthday check and the operator's missing record.
    void showToday();
    // The minute check of the frame's clock: a new day brings its birthdays.
    void dayTick();
    // Files and folders dropped on the list (the operator's import): the
    // dropped-file checks, then the import on the frame's task with its
    // progress on the overlay. True when an import started.
    bool dropFiles(const QStringList& aPaths);
    // The last import's result, once it has ended (for the window's tests).
    const catalogimport::TImportEnd* lastImport() const { return FLastImport ? &*FLastImport : nullptr; }
    // True while a flow of the frame runs (unlocking, loading, updating).
    bool busy() const { return FTask.running(); }
    bool loaded() const { return FLoaded; }

    // Controls, for the window's tests and the screenshot option.
    const TCatalogueList& catalogue() const { return *FCatalogue; }
    TRecordList* list() const { return FList; }
    TLockView* lockView() const { return FView; }
    TUEdit* searchEdit() const { return FSearch; }
    QLabel* counter() const { return FCounter; }
    TInputList* inputList() const { return FInputs; }
    TLevelList* levelList() const { return FLevels; }
    QWidget* searchBox() const { return FEntry; }
    THeaderButton* updateButton() const { return FUpdate; }
    THeaderButton* lockButton() const { return FLock; }
    QWidget* fieldColumn() const { return FMenu; }
    bool columnOpen() const { return FColumnOpen; }
    void setColumnOpen(bool aOpen);
    bool namePanelOpen() const { return FNamePanelOpen; }
    void setNamePanelOpen(bool aOpen);

Q_SIGNALS:
    // The import's progress as the overlay shows it (0 … 100, rising).
    void importProgress(int aPercent);

protected:
    void resizeEvent(QResizeEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void focusInEvent(QFocusEvent* aEvent) override;

private:
    void buildHeader();
    void buildColumn();
    void buildFilters();
    void buildLists();
    void layoutFrame();
    void applyTheme();
    void restyleCounter();
    // The order Tab walks the frame's controls in.
    void orderTabStops();
    // Takes the controls under the lock view out of reach (aCovered) or back.
    void coverMainView(bool aCovered);

    TCatalogueView currentView() const;
    TRecordMarkup compose(int aRow, bool aSelected) const;
    void topItemDrawn(int aRow, const QString& aText);
    void setCaption(const TIndexCaption& aCaption);
    QString pinOf(int aRow) const;
    int rowOfPin(const QString& aPin) const;

    void searchChanged(const QString& aText);
    void searchSettled();
    bool searchKey(QKeyEvent* aEvent);
    // What Escape does before an open panel of the frame closes; true when used.
    bool escapeFirst();
    void showFilters(bool aShow);
    void filterSwitched();
    void toggleSort();
    void contextAction(int aItem);
    void updateMove(bool aStart);

    void lockRequested();
    void screenLock(bool aIntro);
    void codeChanged(const QString& aCode);
    void unlock(const QString& aCode);
    void restartWith(TBannerKind aKind, const QString& aMessage);
    void firstLoad(const QString& aCode);
    // The user or operator frame that handed over to the catalogue, while it
    // exists (the first start after onboarding).
    IFirstRunFrame* firstRunFrame(bool* aOperator = nullptr) const;
    void finishOnboarding(const QString& aCode, bool aOperator);
    void startFlow();
    void setNext();
    void loadTable();
    void setStop(TBannerKind aKind, const QString& aText);
    void delayedExit();
    bool listKey(QKeyEvent* aEvent);
    void prepareBackground();
    void dimForBanner();
    void showCard();
    void flashOverlay();
    QByteArray vCardOf(int aRow);
    void showOverlay(const QString& aLabel);
    bool acceptsDrops() const;
    void checkFiles(const QStringList& aFiles);
    void showProgress(int aPercent);
    void importEnded(const catalogimport::TImportEnd& aResult);
    void hideOverlay();

    // Header.
    QWidget* FHeader;
    THeaderButton* FAlphabet;
    THeaderButton* FSort;
    QWidget* FEntry;
    TUEdit* FSearch;
    QLabel* FBack;
    QLabel* FCounter;
    THeaderButton* FUpdate;
    THeaderButton* FLock;
    // Field column, list and panels.
    QWidget* FMenu;
    THeaderButton* FMenuButton;
    TRecordList* FList;
    QWidget* FLevelPanel;
    QWidget* FFilterCase;
    QWidget* FFilterWord;
    TFilterSwitch* FCaseSwitch;
    TFilterSwitch* FWordSwitch;
    QLabel* FCaseLabel;
    QLabel* FWordLabel;
    TLockView* FView;
    TInputList* FInputs = nullptr;
    TLevelList* FLevels = nullptr;

    std::unique_ptr<TCatalogueList> FCatalogue;
    TRecordContext FRecordContext;
    TIndexCaption FCaption;
    TBackgroundTask FTask;
    QTimer FTyping;
    QString FTyped;         // the search text the typing timer waits for
    QString FRememberedPin; // kept through an icon drag
    QString FExpectedSheet; // the clear-all confirmation's sheet name
    QString FCardPin;       // the record of the card last shown
    std::optional<catalogimport::TImportEnd> FLastImport;
    QTimer FDayTimer;
    qint64 FDay = 0;    // the day (Julian day number) of the last birthday check
    QTimer FIdleMirror; // the idle time for the import's worker, while it runs
    std::shared_ptr<std::atomic<qint64>> FIdle = std::make_shared<std::atomic<qint64>>(0);
    bool FLocked = true;
    bool FLoaded = false;    // the directory was loaded in this run
    bool FShownOnce = false; // the list was shown after loading
    bool FUnlocking = false;
    // The key store failed: no code opens the catalogue, and the lock button
    // stays out of sight until one does.
    bool FLockAway = false;
    bool FColumnOpen = false;
    bool FNamePanelOpen = false;
    bool FFiltersOpen = false;
    bool FOwnRecordMissing = false;
    bool FIconDrag = false;
};

} // namespace qv
