/*
 * Joins the header's search and the field column's layout into one query, runs it on the catalogue
 * list and hands the row count to the list widget, whose rows are composed from the module's
 * records. Changes in the two field lists come back through hooks to updateBase(), which wraps
 * setQuery() so that the user keeps their place. FRecordContext is the shared state: the queries,
 * the theme, the locale and the drags write to it, and compose() and the captions read it. build()
 * makes the icons and labels that buildLists() then hooks up; until buildLists() has run, FInputs
 * and FLevels are null, and updateBase() does nothing before the catalogue is loaded.
 */
#include "catalogue/RecordListController.h"

#include "catalogue/Birthdays.h"
#include "catalogue/CatalogControls.h"
#include "catalogue/CatalogHeader.h"
#include "catalogue/CatalogIcons.h"
#include "catalogue/CatalogParts.h"
#include "catalogue/CatalogRules.h"
#include "catalogue/CatalogState.h"
#include "catalogue/CatalogTexts.h"
#include "catalogue/TInputList.h"
#include "catalogue/TLevelList.h"
#include "catalogue/TRecordList.h"
#include "files/DataFolder.h"
#include "files/ThemeFlags.h"
#include "platform/Clock.h"
#include "platform/ShellState.h"
#include "services/AppContext.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/IFrameHost.h"
#include "shell/Navigator.h"
#include "shell/ShellEvents.h"
#include "shell/SlideTime.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "text/LocalizedText.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>

namespace qv {

using namespace catalogrules;

// The header is dereferenced here, so it has to exist already. FMenu is declared before
// FMenuButton in the class, and that order matters because the button takes FMenu as its parent.
TRecordListController::TRecordListController(const TCatalogParts& aParts)
    : QObject(aParts.Frame), FFrame(aParts.Frame), FHost(aParts.Host), FState(aParts.State),
      FHeader(*aParts.Header), FMenu(new QWidget(aParts.Frame)), FMenuButton(new THeaderButton(FMenu)),
      FList(new TRecordList(aParts.Frame)), FLevelPanel(new QWidget(aParts.Frame))
{
    FCatalogue = std::make_unique<TCatalogueList>(FHost.context().module());
    // The context's locale has to match the list's own; formatsChanged() renews the pair in the
    // same way.
    FRecordContext.Locale = FCatalogue->locale();
}

void TRecordListController::build()
{
    FMenu->setObjectName(QStringLiteral("cMenu"));
    static const char* const kIconNames[12] = {"cMenuNameSVG",        "cMenuPositionSVG", "cMenuPhoneSVG",
                                               "cMenuFaxSVG",         "cMenuMobileSVG",   "cMenuEmailSVG",
                                               "cMenuSubdivisionSVG", "cMenuLocationSVG", "cMenuDateHiredSVG",
                                               "cMenuDateBirthSVG",   "cMenuStatusSVG",   "cMenuChangedSVG"};
    // An icon's item number is its index plus kFirstItem, and localize() subtracts kFirstItem
    // again to find its hint. The name table has twelve entries, so a larger kFieldCount needs
    // more names here.
    for (int i = 0; i < TFieldPositions::kFieldCount; ++i) {
        auto* icon = new TFieldIcon(TFieldPositions::kFirstItem + i, FMenu);
        icon->setObjectName(QString::fromLatin1(kIconNames[i]));
        icon->move(0, kIconSide * i);
    }
    FMenuButton->setObjectName(QStringLiteral("cMenuButton"));
    // The button sits at the foot of the column, where a low frame makes it overlap the icons;
    // raised, it stays on top of them.
    FMenuButton->raise();
    connect(FMenuButton, &QAbstractButton::clicked, this,
            [this]() { Q_EMIT FHost.navigation().settingsRequested(); });
    FLevelPanel->setObjectName(QStringLiteral("cLevelName"));
    setBackground(FLevelPanel, toQColor(palette::kDarkBlue));
    for (int part = 0; part < 3; ++part) {
        auto* label = new TNameLabel(part, FLevelPanel);
        label->move(0, 0);
    }

    FList->setComposer([this](int aRow, bool aSelected) { return compose(aRow, aSelected); });
    connect(FList, &TRecordList::topItemDrawn, this, &TRecordListController::topItemDrawn);
    connect(FList, &TRecordList::emptyDrawn, this, [this]() { setCaption(TIndexCaption{}); });
    FList->setContextMenuPolicy(Qt::NoContextMenu);
    FList->setAccessibleName(localizeText(catalogtexts::kRecordList));
    FList->hide();
    FMenu->hide();
    FLevelPanel->hide();
}

// Both lists get copies of one set of hooks, through which they act on the record list without
// knowing this class. The icons and name labels must exist by now, so build() comes first.
void TRecordListController::buildLists()
{
    TFieldListHooks hooks;
    hooks.ListColor = [this]() { return FRecordContext.Colors.List; };
    hooks.ListVisible = [this]() { return FList->isVisible(); };
    hooks.UpdateBase = [this]() { updateBase(); };
    hooks.UpdateMove = [this](bool aStart) { updateMove(aStart); };
    // Item 0 means that no icon is being dragged. FIconDrag makes updateBase() follow the PIN
    // remembered at the start of the drag.
    hooks.DraggedField = [this](int aItem) {
        FRecordContext.Drag.DraggedField = aItem;
        FIconDrag = aItem != 0;
    };
    hooks.DraggedNamePart = [this](int aPart) { FRecordContext.Drag.DraggedNamePart = aPart; };
    hooks.Repaint = [this]() { FList->viewport()->update(); };
    hooks.NamePanelOpen = [this]() { return FNamePanelOpen; };
    hooks.CloseNamePanel = [this]() { setNamePanelOpen(false); };
    hooks.ContextAction = [this](int aItem) { contextAction(aItem); };

    // Each list needs a pointer to the other, so both are made before they are linked.
    FLevels = new TLevelList(FLevelPanel, hooks);
    FInputs = new TInputList(FMenu, hooks);
    FLevels->setInputList(FInputs);
    FInputs->setLevelList(FLevels);
    QStringList captions;
    for (const QString& part : catalogtexts::kNameParts)
        captions.append(localizeText(part));
    FLevels->updateList();
    FLevels->relabel(captions);
    FLevels->hookAllControls();
    FInputs->updateList();
    const bool isOperator = !FHost.context().shell().OperatorSecret.isEmpty();
    // The count stays 0 when the database is closed or the query fails.
    int records = 0;
    if (FHost.context().module().isOpen())
        if (const TDbResult<qint64> count = FHost.context().module().getNumber(QStringLiteral("a5")))
            records = int(count.Value);
    FInputs->hookAllControls(TPositionsFile(localFile(kPositionsFile), isOperator, records));
    // The direction comes from the input list once it has been given the positions file, so the
    // header's arrow is set after that. 1 stands for down.
    FHeader.setSortDown(FInputs->sortDirection() == 1);
    FInputs->OnChangeOrder = [this]() { Q_EMIT tabOrderChanged(); };
    FLevels->OnChangeOrder = [this]() { Q_EMIT tabOrderChanged(); };
}

QWidget* TRecordListController::settingsButton() const
{
    return FMenuButton;
}

// A widget that is sliding is left alone, since its animation is setting the same bounds. With the
// column closed its width is 0 and the list takes the whole frame; open, the list starts at
// kColumnWidth and is narrower by that much. The settings button is placed by the column's height,
// so it comes after the column.
void TRecordListController::layout()
{
    const int w = FFrame->width(), h = FFrame->height();
    const int column = FColumnOpen ? kColumnWidth : 0;
    if (!isAnimating(FMenu))
        FMenu->setGeometry(0, kHeaderHeight, column, h - kHeaderHeight);
    FMenuButton->setGeometry(0, FMenu->height() - kIconSide, kIconSide, kIconSide);
    if (!isAnimating(FList))
        FList->setGeometry(column, kHeaderHeight, w - column, h - kHeaderHeight);
}

void TRecordListController::localize()
{
    FMenuButton->setToolTip(localizeText(catalogtexts::kSettings));
    FMenuButton->setAccessibleName(FMenuButton->toolTip());
    for (TFieldIcon* icon : FMenu->findChildren<TFieldIcon*>()) {
        const int index = icon->item() - TFieldPositions::kFirstItem;
        icon->setAccessibleName(localizeText(catalogtexts::kFieldHints[index]));
    }
    if (FLevels) {
        QStringList captions;
        for (const QString& part : catalogtexts::kNameParts)
            captions.append(localizeText(part));
        FLevels->relabel(captions);
    }
}

// May run before buildLists(), hence the check on FInputs. The colours go both to the list and to
// the context, and the field column's colours are derived from the list's, so the two change
// together.
void TRecordListController::applyTheme()
{
    const bool dark = FHost.darkTheme();
    const TListColors colors =
        themeListColors(dark, TThemeFlags::parse(FHost.context().settings().ThemeSettings).WhiteText);
    FRecordContext.Colors = colors;
    FList->setColors(colors);
    const TColumnColors column = columnColors(colors.List);
    setBackground(FMenu, toQColor(column.Ground));
    FMenuButton->setPicture(catalogicons::settingsIcon(column.Shown));
    FMenuButton->setFocusColor(column.Ring);
    if (FInputs)
        FInputs->restyle();
}

void TRecordListController::formatsChanged()
{
    // Makes a read-ahead that is already under way stale: one taken at count 0 no longer matches
    // count 1, and adoptReadAhead() drops it.
    ++FFormats;
    FCatalogue->setLocale(TDisplayLocale::system());
    FRecordContext.Locale = FCatalogue->locale();
    if (FState.Loaded)
        updateBase();
}

// Before the field lists exist, the positions come from the context, which holds those of the last
// successful query or the defaults.
TCatalogueView TRecordListController::currentView() const
{
    TCatalogueView view;
    view.Operator = !FHost.context().shell().OperatorSecret.isEmpty();
    if (FInputs)
        view.Positions = FInputs->positions();
    else
        view.Positions = FRecordContext.View.Positions;
    return view;
}

TRecordMarkup TRecordListController::compose(int aRow, bool aSelected) const
{
    TmDatamodule& module = FHost.context().module();
    return composeRecord(module.records(), aRow, module.snapshot(), FCatalogue->snapshotIndex(),
                         FRecordContext, aSelected);
}

void TRecordListController::topItemDrawn(int aRow, const QString& aText)
{
    setCaption(indexCaption(aText, FHost.context().module().records(), aRow, FRecordContext));
}

void TRecordListController::setCaption(const TIndexCaption& aCaption)
{
    FHeader.setCaption(aCaption, FColumnOpen);
}

QString TRecordListController::pinOf(int aRow) const
{
    const TRecordSet& records = FHost.context().module().records();
    return aRow >= 0 && aRow < records.rowCount() ? records.text(aRow, u"pc") : QString();
}

// Searches row by row and returns the first match. An empty PIN gives -1 at once, so callers can
// pass on what pinOf() returned for a row outside the list.
int TRecordListController::rowOfPin(const QString& aPin) const
{
    if (aPin.isEmpty())
        return -1;
    const TRecordSet& records = FHost.context().module().records();
    const int column = records.columnIndex(u"pc");
    for (int row = 0; row < records.rowCount(); ++row)
        if (records.value(row, column).toText() == aPin)
            return row;
    return -1;
}

int TRecordListController::selected() const
{
    return FList->selected();
}

TSearch TRecordListController::currentSearch() const
{
    TSearch search;
    search.Text = FHeader.searchEdit()->text();
    search.CaseSensitive = FHeader.caseSwitch()->isChecked();
    search.WholeWords = FHeader.wordSwitch()->isChecked();
    return search;
}

// Call it on the UI thread, as it reads the header's edit and switches. Everything run() needs is
// gathered here, so run() touches neither the widgets nor this controller's own list.
TRecordListController::TReadAhead TRecordListController::readAhead() const
{
    TAppContext& context = FHost.context();
    return {std::make_shared<TCatalogueList>(context.module(), FCatalogue->locale()),
            currentView(),
            currentSearch(),
            FFormats,
            &context.module(),
            localDate(clock().nowLocalSeconds()),
            std::make_shared<TBirthdayRows>()};
}

// It can be const because the results go into the objects behind the shared pointers. A copy of
// the struct taken to another thread therefore fills the same list and birthdays that the caller's
// copy holds.
void TRecordListController::TReadAhead::run() const
{
    // The birthdays first: their scan brings the directory's pages into the
    // cache, where the list's read finds them, instead of two scans on the UI
    // thread after the list. A failed read leaves no day: the check reads.
    if (TDbResult<TBirthdayRows> read = readBirthdays(Module->connection(), Today, View.Positions.NameOrder))
        *Birthdays = std::move(read.Value);
    List->setQuery(View, Search);
}

// Call it only after run() has ended: the list is moved out, and aAhead's list is not to be used
// afterwards. Only FCatalogue is replaced; the context, the counter and the list widget follow
// with the next setQuery().
void TRecordListController::adoptReadAhead(const TReadAhead& aAhead)
{
    if (aAhead.List && aAhead.Formats == FFormats)
        FCatalogue = std::make_unique<TCatalogueList>(std::move(*aAhead.List));
}

// The context takes the new view and search only after the query succeeds. On failure it returns
// before that, so the context still describes the rows on screen.
void TRecordListController::setQuery()
{
    const TCatalogueView view = currentView();
    const TSearch search = currentSearch();
    const TDbStatus status = FCatalogue->setQuery(view, search);
    if (!status) {
        // The list keeps what it showed.
        FHost.showBanner(banner(TBannerKind::Error, status.Message));
        return;
    }
    FRecordContext.View = view;
    FRecordContext.Search = search;
    // The seconds already carry the local offset, so they are read as UTC to keep it from being
    // added twice. At 23:30 local time two hours ahead of UTC, reading them as local time would
    // give 01:30 and the next day's date.
    FRecordContext.Today = QDateTime::fromSecsSinceEpoch(clock().nowLocalSeconds(), Qt::UTC).date();
    FList->setLines(view.Positions.shownCount());
    FList->setCount(FCatalogue->count());
    FHeader.counter()->setText(QString::number(FCatalogue->count()));
    if (FCatalogue->count() == 0)
        setCaption(TIndexCaption{});
    FHeader.restyleCounter();
    FList->viewport()->update();
}

// The place is noted before the query, because row numbers mean nothing afterwards and only the
// PIN finds the record again. Say rows are 60 pixels high and the record stands 120 below the top
// of the view: if it is row 3 after the query, the list scrolls to 3 * 60 - 120 = 60, and the
// record stands at 180 - 60 = 120 again.
void TRecordListController::updateBase()
{
    if (!FState.Loaded || !FHost.context().module().isOpen())
        return;
    // Where the user is: the selected record, else the top one, and how far
    // from the top of the view it stands.
    const int selected = FList->selected();
    const int anchorRow = selected >= 0 ? selected : FList->firstVisible();
    // During an icon drag updateMove() may have dropped the selection, and the PIN it remembered
    // then stands in for it.
    const QString pin = FIconDrag && !FRememberedPin.isEmpty() ? FRememberedPin : pinOf(anchorRow);
    const int offset = anchorRow >= 0 ? FList->rowOffset(anchorRow) : 0;
    const double proportion = FList->verticalScrollBar()->maximum() > 0
                                  ? double(FList->scrollPosition()) / FList->verticalScrollBar()->maximum()
                                  : 0.0;
    setQuery();
    const int row = rowOfPin(pin);
    // The record is no longer among the rows, for instance because the search excludes it. The
    // list then keeps its relative position: 300 of 1200 is 0.25, which becomes 100 of 400.
    if (row < 0) {
        FList->setSelected(-1, false);
        FList->setScrollPosition(int(proportion * FList->verticalScrollBar()->maximum()));
        return;
    }
    // A top record that served only as the anchor must not become selected.
    if (selected >= 0)
        FList->setSelected(row, false);
    FList->setScrollPosition(row * FList->itemHeight() - offset);
}

// Called with true when a move starts and with false when it ends. The start drops a selection
// that is out of view and remembers its PIN; the end selects that record again wherever it now
// stands.
void TRecordListController::updateMove(bool aStart)
{
    if (aStart) {
        FRememberedPin.clear();
        const int scroll = FList->scrollPosition();
        const int partial = FList->itemHeight() > 0 ? scroll % FList->itemHeight() : 0;
        // Evens out a top row that is cut off by less than 8 pixels. With rows of 60, a scroll of
        // 125 goes back to 120, while 130 stays.
        if (partial > 0 && partial < 8)
            FList->setScrollPosition(scroll - partial);
        const int selected = FList->selected();
        if (selected >= 0) {
            const int offset = FList->rowOffset(selected);
            // A negative offset also covers a row whose upper edge is just above the view, so a
            // partly visible record at the top counts as out of view.
            if (offset < 0 || offset >= FList->viewport()->height()) {
                FRememberedPin = pinOf(selected);
                FList->setSelected(-1, false);
            }
        }
        return;
    }
    FIconDrag = false;
    if (!FRememberedPin.isEmpty()) {
        // The scroll position is put back after selecting, so that the list stays where the move
        // left it. A PIN that is no longer found gives -1, which leaves nothing selected.
        const int scroll = FList->scrollPosition();
        FList->setSelected(rowOfPin(FRememberedPin), false);
        FList->setScrollPosition(scroll);
        FRememberedPin.clear();
    }
}

void TRecordListController::toggleSort()
{
    if (!FInputs)
        return;
    const int selected = FList->selected();
    // A selected record in view keeps its place through updateBase(). One out of view is dropped
    // and the list goes to its start, so the user isn't carried along with a record they couldn't
    // see.
    if (selected >= 0) {
        const int offset = FList->rowOffset(selected);
        if (offset < 0 || offset >= FList->viewport()->height()) {
            FList->setSelected(-1, false);
            FList->setScrollPosition(0);
        }
    }
    FInputs->setSortDirection(FInputs->sortDirection() == 1 ? 0 : 1);
    updateBase();
    FInputs->savePositions();
    FHeader.setSortDown(FInputs->sortDirection() == 1);
}

// Asking for the current state does nothing unless a slide is running. Running slides are finished
// first, so the new ones start from settled bounds. Closing takes the name panel along, since it
// stands at the column's edge, and leaves the column at width 0 rather than hidden.
void TRecordListController::setColumnOpen(bool aOpen)
{
    if (aOpen == FColumnOpen && !isAnimating(FMenu))
        return;
    FColumnOpen = aOpen;
    if (!aOpen && FNamePanelOpen)
        setNamePanelOpen(false);
    finishAnimations(FMenu);
    finishAnimations(FList);
    const int column = aOpen ? kColumnWidth : 0;
    FMenu->show();
    FHeader.columnOpened(aOpen);
    const int w = FFrame->width(), h = FFrame->height();
    animateBounds(FMenu, false, 0, kHeaderHeight, column, h - kHeaderHeight, kSlide);
    animateBounds(FList, false, column, kHeaderHeight, w - column, h - kHeaderHeight, kSlide);
    // While the column is open, Escape first offers the key to EscapeFirst and closes the column
    // only if that declines. A false result means there was nothing to close here.
    if (aOpen)
        FHost.escapes().push(FMenu, [this]() {
            if (!FColumnOpen)
                return false;
            if (EscapeFirst && EscapeFirst())
                return true;
            setColumnOpen(false);
            return true;
        });
    else
        FHost.escapes().remove(FMenu);
}

// Does nothing before buildLists(). The flag is copied into the context, so the rows are repainted
// at the end to be composed with it.
void TRecordListController::setNamePanelOpen(bool aOpen)
{
    if (aOpen == FNamePanelOpen || !FLevels)
        return;
    FNamePanelOpen = aOpen;
    FRecordContext.Drag.NamePanelOpen = aOpen;
    FInputs->dimForNamePanel(aOpen);
    TFieldIcon* employee = FInputs->iconOf(field::kEmployee);
    if (aOpen) {
        const int selected = FList->selected();
        if (selected >= 0
            && (FList->rowOffset(selected) < 0 || FList->rowOffset(selected) >= FList->viewport()->height()))
            FList->setSelected(-1, false);
        // The panel is a child of the frame while the icon's position is relative to the column,
        // so the header's height is added to bring the panel level with the employee icon.
        const int top = kHeaderHeight + (employee ? employee->y() : 0);
        FLevelPanel->setGeometry(kColumnWidth, top, 0, kIconSide);
        FLevelPanel->show();
        FLevelPanel->raise();
        animateBounds(FLevelPanel, true, kColumnWidth, top, FLevels->panelWidth(), kIconSide, kSlide);
        FHost.escapes().push(FLevelPanel, [this]() {
            if (!FNamePanelOpen)
                return false;
            if (EscapeFirst && EscapeFirst())
                return true;
            setNamePanelOpen(false);
            return true;
        });
    } else {
        FHost.escapes().remove(FLevelPanel);
        // The focus goes back to the list unless the user is typing a search, which closing the
        // panel must not interrupt.
        if (!FHeader.searchEdit()->hasFocus())
            FList->setFocus();
        QPointer<QWidget> panel(FLevelPanel);
        // The panel is hidden only when the slide has ended. It may have been opened again by
        // then, so the flag is checked once more; otherwise the old slide's end would hide the
        // reopened panel.
        animateBounds(FLevelPanel, true, kColumnWidth, FLevelPanel->y(), 0, kIconSide, kSlide, 0,
                      TEase::InInverted, [panel, this]() {
                          if (panel && !FNamePanelOpen)
                              panel->hide();
                      });
    }
    FList->viewport()->update();
}

// The employee icon toggles the name panel and the three date icons ask for the regional settings;
// other items are ignored.
void TRecordListController::contextAction(int aItem)
{
    if (aItem == field::kEmployee) {
        setNamePanelOpen(!FNamePanelOpen);
        return;
    }
    // Dates follow the desktop's regional format: their icons lead there.
    if (aItem == field::kHireDate || aItem == field::kBirthDate || aItem == field::kChanged)
        Q_EMIT regionalSettingsWanted();
}

} // namespace qv
