#pragma once

#include "catalogue/CatalogState.h"
#include "shell/TFrame.h"

#include <memory>

namespace qv {

class TCardPresenter;
class TCatalogHeader;
class TImportController;
class TLockController;
class TRecordListController;

// The catalogue: the header with the search box, the record counter and
// the update and lock buttons; the field column with its icons; the record
// list; the filter and name-order panels; and the lock view that covers it
// all while the program is locked. It opens locked; the first right code
// reads the settings, asks the server what changed and shows the list.
// The frame lays its parts out and routes keys and mouse between them; each
// part does one job (see their headers).
class TfCatalog : public TFrame, public ILockScreen, public IStartFrame, public IKeyPreview {
    Q_OBJECT
public:
    TfCatalog(IFrameHost& aHost, QWidget* aParent);
    ~TfCatalog() override;

    void runFrame() override;
    void localize() override;

    // ILockScreen.
    bool lockScreenShown() const override { return FState.Locked; }
    void shakeIt() override;
    // IStartFrame: the first lock of the run slides its code panel in.
    void startReady(std::function<void()> aDone) override;
    // IKeyPreview: Ctrl+F search, L lock, M field column, S sort, U update.
    bool previewKey(QKeyEvent* aEvent) override;

    // Presses the lock button.
    void lockNow();
    // The update button: download for a user, synchronisation for the operator.
    void getUpdate();
    // True while a flow of the frame runs (unlocking, loading, updating, importing).
    bool busy() const { return FState.busy(); }

    // The parts.
    TCatalogHeader& header() const { return *FHeader; }
    TRecordListController& records() const { return *FRecords; }
    TLockController& lock() const { return *FLock; }
    TCardPresenter& cards() const { return *FCards; }
    TImportController& imports() const { return *FImports; }

protected:
    void resizeEvent(QResizeEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void focusInEvent(QFocusEvent* aEvent) override;

private:
    void connectParts();
    void layoutFrame();
    void applyTheme();
    // The order Tab walks the frame's controls in.
    void orderTabStops();
    // Takes the controls under the lock view out of reach (aCovered) or back.
    void coverMainView(bool aCovered);
    bool searchKey(QKeyEvent* aEvent);
    bool listKey(QKeyEvent* aEvent);
    bool listEvent(QEvent* aEvent);
    bool counterEvent(QEvent* aEvent);
    // What Escape does before an open panel of the frame closes; true when used.
    bool escapeFirst();
    void setStop(TBannerKind aKind, const QString& aText);

    TCatalogState FState;
    TCatalogHeader* FHeader;
    TRecordListController* FRecords;
    TCardPresenter* FCards;
    TLockController* FLock;
    TImportController* FImports;
};

} // namespace qv
