/*
 * Ties the catalogue window's controllers together: header with search, record list, cards,
 * locking and imports share one FState, and this frame routes signals, keys and mouse events
 * between them. The constructor only creates the controllers; runFrame() builds their widgets,
 * connects them and, one event-loop turn later, fills in the slower lists. Input arrives through
 * eventFilter() or previewKey(), is reduced to a small state struct or a few flags where rules are
 * involved, is judged by functions of catalogrules and is then carried out here. The update button
 * runs a background task held in FState.Task, whose result comes back to the frame and ends in a
 * banner, a restart or nothing.
 */
#include "catalogue/TfCatalog.h"

#include "BuildSettings.h"
#include "catalogue/CardPresenter.h"
#include "catalogue/CatalogControls.h"
#include "catalogue/CatalogFlows.h"
#include "catalogue/CatalogHeader.h"
#include "catalogue/CatalogParts.h"
#include "catalogue/CatalogRules.h"
#include "catalogue/CatalogTexts.h"
#include "catalogue/ImportController.h"
#include "catalogue/LockController.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TInputList.h"
#include "catalogue/TLevelList.h"
#include "catalogue/TLockView.h"
#include "catalogue/TRecordList.h"
#include "exchange/ExchangeTexts.h"
#include "exchange/Publisher.h"
#include "import/ImportMessages.h"
#include "import/ImportState.h"
#include "platform/AccountIdentity.h"
#include "platform/RegionalSettings.h"
#include "platform/ShellState.h"
#include "services/AppContext.h"
#include "shell/Animations.h"
#include "shell/Overlay.h"
#include "shell/ShellEvents.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "text/LocalizedText.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

namespace qv {

using namespace catalogrules;

// The order of creation matters. parts is filled in on the way, so the list controller is handed a
// Header and the later ones a Header and a List, while FCards and FLock are dereferenced as
// constructor arguments and must exist by then.
TfCatalog::TfCatalog(IFrameHost& aHost, QWidget* aParent) : TFrame(aHost, aParent)
{
    setObjectName(QStringLiteral("TfCatalog"));
    TCatalogParts parts{this, aHost, FState};
    FHeader = new TCatalogHeader(parts);
    parts.Header = FHeader;
    FRecords = new TRecordListController(parts);
    parts.List = FRecords;
    FCards = new TCardPresenter(parts);
    FLock = new TLockController(parts, *FCards);
    FImports = new TImportController(parts, *FCards, *FLock);
    // Both controllers ask the same hook before they act on Escape themselves; true means that the
    // key is already used up.
    FHeader->EscapeFirst = [this]() { return escapeFirst(); };
    FRecords->EscapeFirst = [this]() { return escapeFirst(); };

    TShellEvents& events = host().events();
    connect(&events, &TShellEvents::lockRequested, FLock, &TLockController::lockRequested);
    connect(&events, &TShellEvents::languageChanged, this, &TfCatalog::localize);
    connect(&events, &TShellEvents::themeChanged, this, &TfCatalog::applyTheme);
    // The white-text flag comes with the settings file.
    connect(&events, &TShellEvents::settingsLoaded, this, &TfCatalog::applyTheme);
    connect(&events, &TShellEvents::formatsChanged, FRecords, &TRecordListController::formatsChanged);
    // The window goes: a running flow's result has nobody to go to.
    connect(&events, &TShellEvents::closing, this, [this]() { FState.Task.cancel(); });
    // Closes the filter panels as soon as the focus lands on a widget that is inside neither of
    // them. A null aNow means that no widget of the application has the focus, for example after a
    // switch to another program, and then the panels stay open.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* aNow) {
        if (FHeader->filtersOpen() && !FState.Locked && aNow && !FHeader->casePanel()->isAncestorOf(aNow)
            && !FHeader->wordPanel()->isAncestorOf(aNow))
            FHeader->showFilters(false);
    });
}

TfCatalog::~TfCatalog()
{
    // The task's completion handler uses this frame, so the task is cancelled before the members
    // go.
    FState.Task.cancel();
}

// Header and list are built first because connectParts() and the event filters below need their
// widgets. The lock view is built after connectParts(), so its covered signal already has a
// receiver.
void TfCatalog::runFrame()
{
    FHeader->build();
    FRecords->build();
    connectParts();
    TRecordList* list = FRecords->list();
    // Two filters for one list: key presses go to the list itself, whereas mouse and drag events
    // of a scroll area go to its viewport.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    FHeader->searchEdit()->installEventFilter(this);
    FHeader->counter()->installEventFilter(this);
    // Once the overlay has gone, the row under the mouse may look hot again.
    host().overlay().onVisibilityChanged(this, [this]() {
        if (!host().overlay().isVisible())
            FRecords->list()->setHotSuppressed(false);
    });
    // A clear-all confirmation names a sheet after the time the catalogue started.
    host().context().importState().renewExpectedSheetName();
    FCards->startDayTimer();
    applyTheme();

    // Locked from the start: the lock view covers the frame.
    FLock->build();
    host().holdWindowSize(this, true);
    show();
    layoutFrame();

    // The QR codes and the field lists follow once the frame stands.
    QPointer<TfCatalog> self(this);
    // A zero timer fires when control is back in the event loop, after this method has returned.
    // The guarded pointer turns null if the frame is destroyed in between.
    QTimer::singleShot(0, this, [self]() {
        if (!self)
            return;
        self->FLock->view()->loadLinks(QString::fromLatin1(build::kAppStoreLink),
                                       QString::fromLatin1(build::kGooglePlayLink));
        // buildLists() has to come before orderTabStops(), which walks the items it creates, and
        // localize() comes last so that the new items get their texts and the frame is laid out
        // again.
        self->FRecords->buildLists();
        self->orderTabStops();
        self->localize();
    });
}

// To be run once, after the header and the list are built. A second run would connect the lambdas
// twice, and one click on the column button would then open the column and close it again.
void TfCatalog::connectParts()
{
    connect(FHeader, &TCatalogHeader::columnToggled, this,
            [this]() { FRecords->setColumnOpen(!FRecords->columnOpen()); });
    connect(FHeader, &TCatalogHeader::sortToggled, FRecords, &TRecordListController::toggleSort);
    connect(FHeader, &TCatalogHeader::updateClicked, this, &TfCatalog::getUpdate);
    connect(FHeader, &TCatalogHeader::lockClicked, this, &TfCatalog::lockNow);
    connect(FHeader, &TCatalogHeader::markerChanged, this, &TfCatalog::localize);
    // While the user types, only the selection and the scroll position are reset, because the rows
    // are about to change. The query itself waits for searchSettled.
    connect(FHeader, &TCatalogHeader::searchEdited, this, [this]() {
        FRecords->list()->setSelected(-1, false);
        FRecords->list()->setScrollPosition(0);
    });
    connect(FHeader, &TCatalogHeader::searchSettled, this, [this]() {
        if (FState.Loaded)
            FRecords->setQuery();
    });
    // The filters only matter to a search: with an empty box, or before the records are loaded,
    // the rows stay as they are and just the counter is restyled.
    connect(FHeader, &TCatalogHeader::filterSwitched, this, [this]() {
        if (!FHeader->searchEdit()->text().isEmpty() && FState.Loaded)
            FRecords->setQuery();
        else
            FHeader->restyleCounter();
    });
    // Each raise() puts its widget on top of its siblings, so the button has to come after the
    // lock view to end up above it.
    connect(FHeader, &TCatalogHeader::filtersOpening, this, [this]() {
        FRecords->list()->setSelected(-1, false);
        FLock->view()->raise();
        FHeader->lockButton()->raise();
    });
    connect(FRecords, &TRecordListController::tabOrderChanged, this, &TfCatalog::orderTabStops);
    // The banner is the fallback for when the system's regional settings could not be opened.
    connect(FRecords, &TRecordListController::regionalSettingsWanted, this, [this]() {
        if (openRegionalSettings())
            return;
        FCards->dimForBanner();
        host().showBanner(banner(TBannerKind::Attention, catalogtexts::kNoRegionalSettings));
    });
    connect(FRecords->list(), &TRecordList::emptyDoubleClicked, FCards, &TCardPresenter::showInformation);
    connect(FLock, &TLockController::covered, this, &TfCatalog::coverMainView);
}

void TfCatalog::orderTabStops()
{
    // Tab follows the eye: the header from left to right with the filters
    // under the search box, then the list, the field icons from the top, the
    // settings button under them and the name-order labels.
    QList<QWidget*> order{FHeader->alphabetButton(), FHeader->sortButton(), FHeader->searchEdit(),
                          FHeader->caseSwitch(),     FHeader->wordSwitch(), FHeader->counter(),
                          FHeader->updateButton(),   FHeader->lockButton(), FRecords->list()};
    // Both lists may still be null if this runs before they are built; the loop conditions then
    // end at once and their items are left out.
    TInputList* inputs = FRecords->inputList();
    for (int i = 0; inputs && i < inputs->getCount(); ++i)
        order.append(inputs->getItem(i));
    order.append(FRecords->settingsButton());
    TLevelList* levels = FRecords->levelList();
    for (int i = 0; levels && i < levels->getCount(); ++i)
        order.append(levels->getItem(i));
    // The chain is set pair by pair, so each call relies on the one before it. With three fields
    // and two name-order labels there are 9 + 3 + 1 + 2 = 15 widgets and 14 calls.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Runs on the lock controller's covered signal. Covering and uncovering have to alternate: a
// second cover in a row would find the parts already hidden, note them as not shown, and the next
// uncover would leave them hidden.
void TfCatalog::coverMainView(bool aCovered)
{
    // What the lock view covers takes no focus, from Tab or otherwise; the
    // lock button stays above it.
    for (QWidget* part :
         std::initializer_list<QWidget*>{FHeader->header(), FRecords->fieldColumn(), FRecords->list(),
                                         FRecords->levelPanel(), FHeader->casePanel(), FHeader->wordPanel()})
        part->setEnabled(!aCovered);
    // Nor does a screen reader offer it to a locked desk: out of sight under
    // the lock view, it is hidden until the view opens again.
    static const char* const kShown = "qvShownUnderCover";
    for (QWidget* part :
         std::initializer_list<QWidget*>{FHeader->header(), FRecords->fieldColumn(), FRecords->list()}) {
        if (aCovered) {
            // Notes which parts were showing, so that a column the user had closed is not opened
            // by unlocking. isVisibleTo() is asked instead of isVisible() because it also gives
            // the right answer while the frame itself is not on the screen yet.
            part->setProperty(kShown, part->isVisibleTo(this));
            part->hide();
        } else if (part->property(kShown).toBool()) {
            // The note is used up here, so another uncover does not bring back a part that was
            // hidden for some other reason since.
            part->setProperty(kShown, false);
            part->show();
        }
    }
}

void TfCatalog::focusInEvent(QFocusEvent* aEvent)
{
    // The frame hands its focus on: to the lock code while locked, else to
    // the list. (A focus proxy would make the frame itself a stop in the
    // window's Tab chain that jumps over the header.)
    TFrame::focusInEvent(aEvent);
    // The cast gives both branches of the conditional one common type.
    QWidget* target = FState.Locked ? static_cast<QWidget*>(FLock->view()->codeEdit()) : FRecords->list();
    // A hidden or disabled target is passed over and the focus stays with the frame. Handing on
    // the reason lets the target tell Tab from a mouse click.
    if (target->isVisible() && target->isEnabled())
        target->setFocus(aEvent->reason());
}

void TfCatalog::localize()
{
    FHeader->localize();
    FRecords->localize();
    FLock->localize();
    // Laid out after all three parts have their new texts, since these can differ in length from
    // the old ones.
    layoutFrame();
    // The searched texts (dates) follow the language: filter again.
    if (!FHeader->searchEdit()->text().isEmpty() && FState.Loaded)
        FRecords->setQuery();
}

void TfCatalog::resizeEvent(QResizeEvent* aEvent)
{
    TFrame::resizeEvent(aEvent);
    // A column that is still sliding would end at the old size.
    finishAnimations(FRecords->fieldColumn());
    // The list is finished for the same reason as the column, and both before layoutFrame() sets
    // the final geometry.
    finishAnimations(FRecords->list());
    layoutFrame();
}

void TfCatalog::layoutFrame()
{
    FHeader->layout();
    FRecords->layout();
    FLock->layout();
}

void TfCatalog::applyTheme()
{
    FRecords->applyTheme();
}

// ---- keys and the mouse ----

bool TfCatalog::searchKey(QKeyEvent* aEvent)
{
    // Gathers what the rule needs, lets catalogrules::searchKey() decide and carries the decision
    // out. True keeps the key from the edit; false lets the edit handle it as ordinary typing.
    TUEdit* search = FHeader->searchEdit();
    TRecordList* list = FRecords->list();
    TSearchKeyState state;
    state.Key = aEvent->key();
    // Without the keypad flag, a key on the numeric pad counts the same as its twin on the main
    // keyboard. listKey() keeps the flag, as the list uses the numeric pad for zooming.
    state.Modifiers = aEvent->modifiers() & ~Qt::KeypadModifier;
    state.HasText = !search->text().isEmpty();
    state.ColumnOpen = FRecords->columnOpen();
    // An empty box counts as caret at the end too, since 0 equals 0.
    state.CaretAtEnd = search->cursorPosition() == search->text().size();
    state.ListHasItems = list->count() > 0;
    switch (catalogrules::searchKey(state)) {
    case TSearchKey::PassOn: return false;
    case TSearchKey::Swallow: return true;
    case TSearchKey::ClearText: search->clear(); return true;
    case TSearchKey::CloseColumn: FRecords->setColumnOpen(false); return true;
    case TSearchKey::FocusList: list->setFocus(); return true;
    case TSearchKey::SelectFirst:
        list->setFocus();
        list->setSelected(0);
        return true;
    case TSearchKey::OpenFilters: FHeader->showFilters(true); return true;
    case TSearchKey::Refuse: shakeControl(FHeader->searchBox()); return true;
    }
    return false;
}

bool TfCatalog::listKey(QKeyEvent* aEvent)
{
    // While locked no list shortcut applies and the key is passed on undecided.
    if (FState.Locked)
        return false;
    TRecordList* list = FRecords->list();
    TListKeyState state;
    state.Key = aEvent->key();
    state.Modifiers = aEvent->modifiers();
    state.Selected = list->selected();
    state.Count = list->count();
    state.ColumnOpen = FRecords->columnOpen();
    // Lets the rule know that the user is holding the scroll bar's slider with the mouse at this
    // moment.
    state.ScrollBarDragged = list->verticalScrollBar()->isSliderDown();
    switch (catalogrules::listKey(state)) {
    case TListKey::PassOn: return false;
    case TListKey::Swallow: return true;
    case TListKey::OpenCard: FCards->openCard(list->selected()); return true;
    case TListKey::ClearSelection: list->setSelected(-1, false); return true;
    case TListKey::CloseColumn: FRecords->setColumnOpen(false); return true;
    case TListKey::ToSearch:
        FHeader->searchEdit()->setFocus();
        // The caret goes behind the last character, with "abc" to position 3, so that typing
        // continues the search text.
        FHeader->searchEdit()->setCursorPosition(int(FHeader->searchEdit()->text().size()));
        return true;
    case TListKey::CopyContacts: FCards->getContacts(false); return true;
    case TListKey::CopyVCard: FCards->copyVCard(FRecords->pinOf(list->selected())); return true;
    case TListKey::Menu: FCards->showListMenu(); return true;
    }
    return false;
}

bool TfCatalog::escapeFirst()
{
    // Escape on the lock view refuses, as Enter does; in the search box it
    // empties the text before it closes anything.
    if (FState.Locked) {
        // The lock is tested before the search box, so Escape on a locked desk cannot empty a
        // search text left under the cover.
        FLock->view()->shake();
        return true;
    }
    TUEdit* search = FHeader->searchEdit();
    if (search->hasFocus() && !search->text().isEmpty()) {
        search->clear();
        return true;
    }
    return false;
}

// Receives the events of the list's viewport from eventFilter(). True means handled, and the
// list's own mouse handlers never see the event; false lets them run.
bool TfCatalog::listEvent(QEvent* aEvent)
{
    // Staff sheets dropped on the list; the right button and double clicks on rows.
    TRecordList* list = FRecords->list();
    // Qt's drag-enter and drag-move events both derive from QDropEvent, so one cast serves both.
    // Drags and drops are handled ahead of the lock test below, which leaves the decision to
    // acceptsDrops() alone.
    if (aEvent->type() == QEvent::DragEnter || aEvent->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDropEvent*>(aEvent);
        if (FImports->acceptsDrops() && drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    if (aEvent->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(aEvent);
        QStringList paths;
        // Only local files count. Two files dropped together with a web link give two paths; a
        // link alone gives none, and the drop is then not accepted.
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        // Asked again although the drag was already answered, because the state can change between
        // the last move and the drop.
        if (FImports->acceptsDrops() && !paths.isEmpty()) {
            drop->acceptProposedAction();
            FImports->dropFiles(paths);
        }
        return true;
    }
    if (FState.Locked)
        return false;
    if (aEvent->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(aEvent);
        if (press->button() == Qt::RightButton) {
            // The position is in viewport coordinates, which is what rowAt() expects. Outside
            // every item the row is -1 and is handed on as such.
            FCards->listContext(list->rowAt(press->position().toPoint()));
            return true;
        }
    } else if (aEvent->type() == QEvent::MouseButtonDblClick) {
        auto* click = static_cast<QMouseEvent*>(aEvent);
        const int row = list->rowAt(click->position().toPoint());
        // A double click outside the items falls through to the list, which reports it as
        // emptyDoubleClicked, and connectParts() sends that to showInformation().
        if (click->button() == Qt::LeftButton && row >= 0) {
            // Selected without scrolling: the row is under the mouse, and a row cut off at the
            // edge should not jump during the click.
            list->setSelected(row, false);
            FCards->openCard(row);
            return true;
        }
    }
    return false;
}

bool TfCatalog::counterEvent(QEvent* aEvent)
{
    // From the keyboard the counter answers Space or Enter as a left click
    // and the menu key as a right click.
    const auto leftClick = [this]() {
        // With the filters open, moving the focus to the search box takes it out of the panels,
        // and the focusChanged handler from the constructor closes them. A second click therefore
        // undoes the first.
        if (FHeader->filtersOpen())
            FHeader->searchEdit()->setFocus();
        else
            FHeader->showFilters(true);
    };
    switch (aEvent->type()) {
    case QEvent::ContextMenu:
        if (!FState.Locked)
            FCards->showInformation();
        return true;
    case QEvent::KeyPress: {
        // Qt reports the main Enter key as Key_Return and the one on the numeric pad as Key_Enter.
        // Other keys, Tab among them, go on to the counter's normal handling.
        const int key = static_cast<QKeyEvent*>(aEvent)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        leftClick();
        return true;
    }
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(aEvent)->button();
        if (button == Qt::RightButton && !FState.Locked)
            FCards->showInformation();
        if (button == Qt::LeftButton)
            leftClick();
        return true;
    }
    default: return false;
    }
}

// For key presses in the search box and the list the answer is final, even when it is false.
// Viewport and counter events that were not handled still go to the base class.
bool TfCatalog::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == FHeader->searchEdit() && aEvent->type() == QEvent::KeyPress)
        return searchKey(static_cast<QKeyEvent*>(aEvent));
    if (aWatched == FRecords->list() && aEvent->type() == QEvent::KeyPress)
        return listKey(static_cast<QKeyEvent*>(aEvent));
    if (aWatched == FRecords->list()->viewport() && listEvent(aEvent))
        return true;
    if (aWatched == FHeader->counter() && counterEvent(aEvent))
        return true;
    return TFrame::eventFilter(aWatched, aEvent);
}

bool TfCatalog::previewKey(QKeyEvent* aEvent)
{
    // Settings or an overlay in front of the catalogue are part of the question, so that
    // frameKey() can hold back shortcuts for what lies behind them.
    const bool panelShown = host().settingsInSight() || host().overlay().isVisible();
    switch (frameKey(aEvent->key(), aEvent->modifiers(), FState.Locked, panelShown)) {
    case TFrameKey::None: return false;
    case TFrameKey::Search:
        // Ctrl+F brings the focus to the search box; there it opens the filters.
        if (FHeader->searchEdit()->hasFocus())
            FHeader->showFilters(true);
        else
            FHeader->searchEdit()->setFocus();
        return true;
    case TFrameKey::Lock: lockNow(); return true;
    case TFrameKey::Column: FRecords->setColumnOpen(!FRecords->columnOpen()); return true;
    case TFrameKey::Sort: FRecords->toggleSort(); return true;
    case TFrameKey::Update: getUpdate(); return true;
    }
    return false;
}

// ---- locking ----

void TfCatalog::shakeIt()
{
    FLock->shakeIt();
}

void TfCatalog::startReady(std::function<void()> aDone)
{
    FLock->startReady(std::move(aDone));
}

void TfCatalog::lockNow()
{
    FLock->lockNow();
}

// ---- the update button ----

void TfCatalog::getUpdate()
{
    // Reached from the button and from the keyboard shortcut, so each condition is tested here and
    // not left to the button's state.
    if (FState.Locked)
        return;
    // A search text stops the update before it starts; the focus moves to the box to show what has
    // to be cleared first.
    if (!FHeader->searchEdit()->text().isEmpty()) {
        FHeader->searchEdit()->setFocus();
        return;
    }
    // One flow at a time: FState.Task holds a single task, and the overlay may belong to another
    // one.
    if (FState.busy() || host().overlay().isVisible())
        return;
    TAppContext& context = host().context();
    const bool isOperator = !context.shell().OperatorSecret.isEmpty();
    if (isOperator) {
        if (!catalogflows::operatorMayPublish(context.module())) {
            host().showBanner(banner(TBannerKind::Error, importtext::kAccountNotFound));
            return;
        }
        // Stops only on a definite no. If the query itself fails, changes tests false and the
        // synchronisation goes ahead, where an error can be reported.
        const TDbResult<bool> changes = context.module().hasUnpublishedChanges();
        if (changes && !changes.Value)
            return; // nothing to publish
    }
    FCards->showOverlay(isOperator ? texts::synchronizing() : texts::updating());
    context.shell().UpdateInProgress = true;
    // The account is worked out before the task starts and captured by value, so the job does not
    // depend on this method's locals. The context is captured as a pointer and has to outlive the
    // job.
    const TExchangeAccount account = catalogflows::exchangeAccount(context, currentSid());
    TAppContext* shared = &context;
    FState.Task = TBackgroundTask::run(
        this,
        [shared, account](const TStopFlag& aStop) {
            // The job works on a directory object of its own and gets the stop flag, through which
            // cancel() can reach it.
            TLocalDirectory local = shared->localDirectory();
            return synchronise(local, account, {}, aStop);
        },
        [this](TSyncResult aResult) {
            TAppContext& now = host().context();
            // Cleared first, so that no way out of the switch below can leave the flag set.
            now.shell().UpdateInProgress = false;
            const catalogrules::TSyncEnd end =
                catalogrules::syncEnd(aResult, !now.shell().OperatorSecret.isEmpty());
            // Reopening comes before the switch because updateBase() reads the records again and
            // needs the database open. Without a database file there is nothing to reopen.
            if (end.Reopen && QFile::exists(now.localDirectory().databasePath()))
                now.localDirectory().open();
            switch (end.Step) {
            case catalogrules::TSyncStep::Show:
                if (end.Refresh)
                    FRecords->updateBase();
                setStop(end.Kind, end.Text);
                if (end.Attention)
                    FHeader->setAttention();
                return;
            // The restarts do not go through setStop(), so the overlay stays up until the program
            // is replaced.
            case catalogrules::TSyncStep::Restart: host().reloadSelf(false, true); return;
            case catalogrules::TSyncStep::CleanRestart: host().reloadSelf(true, true); return;
            case catalogrules::TSyncStep::Nothing: return; // the window is going
            }
        });
}

// Common end of a flow that does not restart: cancels the task, clears the progress flag and the
// overlay's label, and releases the update button.
void TfCatalog::setStop(TBannerKind aKind, const QString& aText)
{
    FState.Task.cancel();
    host().context().shell().UpdateInProgress = false;
    host().overlay().setLabel(QString(), false, false);
    FHeader->updateButton()->setDown(false);
    // A text of blanks alone counts as none: the overlay is then simply taken away. With a real
    // text the banner is shown instead and the overlay is not hidden here.
    if (!aText.trimmed().isEmpty())
        host().showBanner(banner(aKind, aText));
    else
        FCards->hideOverlay();
}

} // namespace qv
