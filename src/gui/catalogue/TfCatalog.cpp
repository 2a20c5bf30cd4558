#include "catalogue/TfCatalog.h"

#include "BuildSettings.h"
#include "catalogue/Birthdays.h"
#include "catalogue/CardTexts.h"
#include "catalogue/CatalogControls.h"
#include "catalogue/CatalogFlows.h"
#include "catalogue/CatalogIcons.h"
#include "catalogue/CatalogRules.h"
#include "catalogue/CatalogTexts.h"
#include "catalogue/RecordCard.h"
#include "catalogue/TCardCode.h"
#include "catalogue/TFieldLists.h"
#include "catalogue/TLockView.h"
#include "catalogue/TRecordList.h"
#include "catalogue/VCard.h"
#include "database/DirectoryRevision.h"
#include "exchange/ExchangeTexts.h"
#include "exchange/Publisher.h"
#include "files/DataFolder.h"
#include "files/ProfileRescue.h"
#include "files/ThemeFlags.h"
#include "import/DroppedFiles.h"
#include "import/ImportMessages.h"
#include "import/ImportState.h"
#include "platform/AccountIdentity.h"
#include "platform/CancelableTask.h"
#include "platform/Clock.h"
#include "platform/ShellState.h"
#include "platform/VersionInfo.h"
#include "security/KeyStore.h"
#include "services/AppContext.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/LabelLook.h"
#include "shell/ShellEvents.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfShutter.h"
#include "text/DiagnosticHeader.h"
#include "text/LocalizedText.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QUrl>

namespace qv {

using namespace catalogrules;

namespace {

constexpr int kUpdateDimmed = 55;
constexpr int kSlide = 300;
constexpr int kLockGrow = 600;
constexpr int kIntroSlide = 600;
constexpr int kFilterHeight = 32;
constexpr int kCounterGap = 8;

// A filter panel: its caption at the left, its switch at the right.
QWidget* filterPanel(QWidget* aParent, const QString& aName, QLabel*& aLabel, TFilterSwitch*& aSwitch)
{
    auto* panel = new QWidget(aParent);
    panel->setObjectName(aName);
    setBackground(panel, toQColor(palette::kDarkBlue));
    aLabel = new QLabel(panel);
    aLabel->setObjectName(aName + QStringLiteral("Label"));
    setLabelColor(aLabel, Qt::white);
    aSwitch = new TFilterSwitch(panel);
    aSwitch->setObjectName(aName + QStringLiteral("Switch"));
    panel->hide();
    return panel;
}

} // namespace

TfCatalog::TfCatalog(IFrameHost& aHost, QWidget* aParent)
    : TFrame(aHost, TFrameKind::Catalog, aParent), FHeader(new QWidget(this)),
      FAlphabet(new THeaderButton(FHeader)), FSort(new THeaderButton(FHeader)), FEntry(new QWidget(FHeader)),
      FSearch(new TUEdit(FEntry)), FBack(new QLabel(FEntry)), FCounter(new QLabel(FEntry)),
      FUpdate(new THeaderButton(FHeader)), FLock(new THeaderButton(this)), FMenu(new QWidget(this)),
      FMenuButton(new THeaderButton(FMenu)), FList(new TRecordList(this)), FLevelPanel(new QWidget(this)),
      FView(new TLockView(this))
{
    setObjectName(QStringLiteral("TfCatalog"));
    FFilterCase = filterPanel(this, QStringLiteral("cFilterCase"), FCaseLabel, FCaseSwitch);
    FFilterWord = filterPanel(this, QStringLiteral("cFilterWord"), FWordLabel, FWordSwitch);
    FCatalogue = std::make_unique<TCatalogueList>(host().context().module());
    FRecordContext.Locale = FCatalogue->locale();
    FTyping.setSingleShot(true);
    FTyping.setInterval(kTypingDelay);
    connect(&FTyping, &QTimer::timeout, this, &TfCatalog::searchSettled);

    TShellEvents& events = host().events();
    connect(&events, &TShellEvents::lockRequested, this, &TfCatalog::lockRequested);
    connect(&events, &TShellEvents::languageChanged, this, &TfCatalog::localize);
    connect(&events, &TShellEvents::themeChanged, this, &TfCatalog::applyTheme);
    // The white-text flag comes with the settings file.
    connect(&events, &TShellEvents::settingsLoaded, this, &TfCatalog::applyTheme);
    connect(&events, &TShellEvents::formatsChanged, this, [this]() {
        FCatalogue->setLocale(TDisplayLocale::system());
        FRecordContext.Locale = FCatalogue->locale();
        if (FLoaded)
            updateBase();
    });
    connect(&events, &TShellEvents::windowStateChanged, this,
            [this]() { FView->alignLayout(window()->isMaximized()); });
    // The window goes: a running flow's result has nobody to go to.
    connect(&events, &TShellEvents::closing, this, [this]() { FTask.cancel(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* aNow) {
        if (FFiltersOpen && !FLocked && aNow && !FFilterCase->isAncestorOf(aNow)
            && !FFilterWord->isAncestorOf(aNow))
            showFilters(false);
    });
}

TfCatalog::~TfCatalog()
{
    FTask.cancel();
}

void TfCatalog::runFrame()
{
    buildHeader();
    buildColumn();
    buildFilters();
    FList->setComposer([this](int aRow, bool aSelected) { return compose(aRow, aSelected); });
    connect(FList, &TRecordList::topItemDrawn, this, &TfCatalog::topItemDrawn);
    connect(FList, &TRecordList::emptyDrawn, this, [this]() { setCaption(TIndexCaption{}); });
    connect(FList, &TRecordList::emptyDoubleClicked, this, &TfCatalog::showInformation);
    FList->installEventFilter(this);
    FList->viewport()->installEventFilter(this);
    FList->setContextMenuPolicy(Qt::NoContextMenu);
    FList->setAccessibleName(localizeText(catalogtexts::kRecordList));
    // Once the overlay has gone, the row under the mouse may look hot again.
    connect(&host().overlay(), &TfShutter::visibilityChanged, this, [this]() {
        if (!host().overlay().isVisible())
            FList->setHotSuppressed(false);
    });
    FList->hide();
    FMenu->hide();
    FLevelPanel->hide();
    FCounter->setText(QStringLiteral("0"));
    // A clear-all confirmation names a sheet after the time the catalogue started.
    FExpectedSheet = host().context().importState().renewExpectedSheetName();
    FDayTimer.setInterval(30000);
    connect(&FDayTimer, &QTimer::timeout, this, &TfCatalog::dayTick);
    FDayTimer.start();
    FIdleMirror.setInterval(250);
    connect(&FIdleMirror, &QTimer::timeout, this, [this]() { FIdle->store(host().idleSeconds()); });
    applyTheme();

    // Locked from the start: the lock view covers the frame.
    FView->setGeometry(rect());
    FView->show();
    FView->raise();
    FLock->raise();
    FSearch->setReadOnly(true);
    coverMainView(true);
    connect(FView, &TLockView::codeChanged, this, &TfCatalog::codeChanged);
    // While the lock view shows, a typed code moves the name banner away and
    // an empty field brings it back.
    connect(FView->codeEdit(), &QLineEdit::textChanged, this, [this](const QString& aText) {
        if (FLocked)
            host().replaceName(!aText.isEmpty());
    });
    host().holdWindowSize(this, true);
    show();
    layoutFrame();

    // The QR codes and the field lists follow once the frame stands.
    QPointer<TfCatalog> self(this);
    QTimer::singleShot(0, this, [self]() {
        if (!self)
            return;
        self->FView->loadLinks(QString::fromLatin1(build::kAppStoreLink),
                               QString::fromLatin1(build::kGooglePlayLink));
        self->buildLists();
        self->localize();
    });
}

void TfCatalog::buildHeader()
{
    FHeader->setObjectName(QStringLiteral("cHeader"));
    FAlphabet->setObjectName(QStringLiteral("cHeaderAlphabet"));
    FSort->setObjectName(QStringLiteral("cHeaderSort"));
    FEntry->setObjectName(QStringLiteral("cHeaderEntry"));
    FSearch->setObjectName(QStringLiteral("cHeaderEntryEdit"));
    FBack->setObjectName(QStringLiteral("cHeaderEntryBack"));
    FCounter->setObjectName(QStringLiteral("cHeaderEntryText"));
    FUpdate->setObjectName(QStringLiteral("cHeaderUpdate"));
    FLock->setObjectName(QStringLiteral("cButton"));

    FAlphabet->setCheckable(true);
    FAlphabet->setText(FCaption.Text);
    FAlphabet->setFont(pointFont(font(), FCaption.fontSize(false)));
    connect(FAlphabet, &QAbstractButton::clicked, this, [this]() { setColumnOpen(!FColumnOpen); });
    FSort->setPicture(catalogicons::sortIcon(catalogicons::TSortArrow::Up, palette::kWhite));
    FSort->hide();
    connect(FSort, &QAbstractButton::pressed, this, [this]() {
        FSort->setPicture(catalogicons::sortIcon(catalogicons::TSortArrow::Flat, palette::kWhite));
    });
    connect(FSort, &QAbstractButton::clicked, this, &TfCatalog::toggleSort);

    FSearch->FloatingHeader = false;
    FSearch->RestColor = TRestColor::MidBlue;
    FSearch->EscapeProtected = true;
    FSearch->ParkFocus = true;
    FSearch->UpdateTheme();
    FSearch->installEventFilter(this);
    connect(FSearch, &QLineEdit::textChanged, this, &TfCatalog::searchChanged);
    FBack->setAttribute(Qt::WA_TransparentForMouseEvents);
    setLabelColor(FBack, toQColor(palette::kSilver));
    FBack->setFont(FSearch->font());
    setLabelColor(FCounter, Qt::white);
    FCounter->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    FCounter->setCursor(Qt::PointingHandCursor);
    FCounter->setFocusPolicy(Qt::TabFocus);
    FCounter->installEventFilter(this);

    FUpdate->setPicture(catalogicons::updateIcon(palette::kWhite));
    connect(FUpdate, &QAbstractButton::clicked, this, &TfCatalog::getUpdate);
    // The red dot gives a little under the pointer and comes back on release.
    for (const bool held : {true, false})
        connect(FUpdate, held ? &QAbstractButton::pressed : &QAbstractButton::released, this, [this, held]() {
            if (!FUpdate->overlay().isEmpty())
                FUpdate->setOverlay(catalogicons::syncDot(catalogrules::markerDotRadius(held)));
        });
    FLock->setPicture(catalogicons::lockIcon(palette::kWhite));
    connect(FLock, &QAbstractButton::clicked, this, &TfCatalog::lockNow);
}

void TfCatalog::buildColumn()
{
    FMenu->setObjectName(QStringLiteral("cMenu"));
    static const char* const kIconNames[12] = {"cMenuNameSVG",        "cMenuPositionSVG", "cMenuPhoneSVG",
                                               "cMenuFaxSVG",         "cMenuMobileSVG",   "cMenuEmailSVG",
                                               "cMenuSubdivisionSVG", "cMenuLocationSVG", "cMenuDateHiredSVG",
                                               "cMenuDateBirthSVG",   "cMenuStatusSVG",   "cMenuChangedSVG"};
    for (int i = 0; i < TFieldPositions::kFieldCount; ++i) {
        auto* icon = new TFieldIcon(TFieldPositions::kFirstItem + i, FMenu);
        icon->setObjectName(QString::fromLatin1(kIconNames[i]));
        icon->move(0, kIconSide * i);
    }
    FMenuButton->setObjectName(QStringLiteral("cMenuButton"));
    FMenuButton->setPicture(catalogicons::settingsIcon(palette::kAccent));
    FMenuButton->raise();
    connect(FMenuButton, &QAbstractButton::clicked, this, [this]() {
        // The settings frame is made at the first unlock; it shows itself.
        if (TFrame* settings = host().findFrame(TFrameKind::Regulator))
            settings->runFrame();
    });
    FLevelPanel->setObjectName(QStringLiteral("cLevelName"));
    setBackground(FLevelPanel, toQColor(palette::kDarkBlue));
    for (int part = 0; part < 3; ++part) {
        auto* label = new TNameLabel(part, FLevelPanel);
        label->move(0, 0);
    }
}

void TfCatalog::buildFilters()
{
    connect(FCaseSwitch, &QAbstractButton::toggled, this, &TfCatalog::filterSwitched);
    connect(FWordSwitch, &QAbstractButton::toggled, this, &TfCatalog::filterSwitched);
}

void TfCatalog::buildLists()
{
    TFieldListHooks hooks;
    hooks.ListColor = [this]() { return FRecordContext.Colors.List; };
    hooks.ListVisible = [this]() { return FList->isVisible(); };
    hooks.UpdateBase = [this]() { updateBase(); };
    hooks.UpdateMove = [this](bool aStart) { updateMove(aStart); };
    hooks.DraggedField = [this](int aItem) {
        FRecordContext.Drag.DraggedField = aItem;
        FIconDrag = aItem != 0;
    };
    hooks.DraggedNamePart = [this](int aPart) { FRecordContext.Drag.DraggedNamePart = aPart; };
    hooks.Repaint = [this]() { FList->viewport()->update(); };
    hooks.NamePanelOpen = [this]() { return FNamePanelOpen; };
    hooks.CloseNamePanel = [this]() { setNamePanelOpen(false); };
    hooks.ContextAction = [this](int aItem) { contextAction(aItem); };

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
    const bool isOperator = !host().context().shell().OperatorSecret.isEmpty();
    int records = 0;
    if (host().context().module().isOpen())
        if (const TDbResult<qint64> count = host().context().module().getNumber(QStringLiteral("a5")))
            records = int(count.Value);
    FInputs->hookAllControls(TPositionsFile(localFile(kPositionsFile), isOperator, records));
    FSort->setPicture(catalogicons::sortIcon(FInputs->sortDirection() == 1 ? catalogicons::TSortArrow::Down
                                                                           : catalogicons::TSortArrow::Up,
                                             palette::kWhite));
    FInputs->OnChangeOrder = [this]() { orderTabStops(); };
    FLevels->OnChangeOrder = [this]() { orderTabStops(); };
    orderTabStops();
}

void TfCatalog::orderTabStops()
{
    // Tab follows the eye: the header from left to right with the filters
    // under the search box, then the list, the field icons from the top, the
    // settings button under them and the name-order labels.
    QList<QWidget*> order{FAlphabet, FSort,   FSearch, FCaseSwitch, FWordSwitch,
                          FCounter,  FUpdate, FLock,   FList};
    for (int i = 0; FInputs && i < FInputs->getCount(); ++i)
        order.append(FInputs->getItem(i));
    order.append(FMenuButton);
    for (int i = 0; FLevels && i < FLevels->getCount(); ++i)
        order.append(FLevels->getItem(i));
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TfCatalog::coverMainView(bool aCovered)
{
    // What the lock view covers takes no focus, from Tab or otherwise; the
    // lock button stays above it.
    for (QWidget* part :
         std::initializer_list<QWidget*>{FHeader, FMenu, FList, FLevelPanel, FFilterCase, FFilterWord})
        part->setEnabled(!aCovered);
    // Nor does a screen reader offer it to a locked desk: out of sight under
    // the lock view, it is hidden until the view opens again.
    static const char* const kShown = "qvShownUnderCover";
    for (QWidget* part : std::initializer_list<QWidget*>{FHeader, FMenu, FList}) {
        if (aCovered) {
            part->setProperty(kShown, part->isVisibleTo(this));
            part->hide();
        } else if (part->property(kShown).toBool()) {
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
    QWidget* target = FLocked ? static_cast<QWidget*>(FView->codeEdit()) : FList;
    if (target->isVisible() && target->isEnabled())
        target->setFocus(aEvent->reason());
}

void TfCatalog::localize()
{
    FAlphabet->setToolTip(localizeText(catalogtexts::kConfigure));
    FAlphabet->setAccessibleName(FAlphabet->toolTip());
    FSort->setToolTip(localizeText(catalogtexts::kSort));
    FSort->setAccessibleName(FSort->toolTip());
    FBack->setText(localizeText(catalogtexts::kSearch));
    FSearch->setAccessibleName(FBack->text());
    FCounter->setAccessibleName(localizeText(catalogtexts::kRecordCounter));
    const bool isOperator = !host().context().shell().OperatorSecret.isEmpty();
    const QString updateHint = !isOperator ? catalogtexts::kUpdate
                               : FUpdate->property("qvChanges").toBool()
                                   ? catalogtexts::kSynchronize
                                   : catalogtexts::kSynchronizationNotRequired;
    FUpdate->setToolTip(localizeText(updateHint));
    FUpdate->setAccessibleName(FUpdate->toolTip());
    FLock->setAccessibleName(localizeText(catalogtexts::kLock));
    FLock->setToolTip(FLocked ? QString() : FLock->accessibleName());
    FMenuButton->setToolTip(localizeText(catalogtexts::kSettings));
    FMenuButton->setAccessibleName(FMenuButton->toolTip());
    FCaseLabel->setText(localizeText(catalogtexts::kCaseSensitive));
    FWordLabel->setText(localizeText(wordSwitchLabel(FSearch->text())));
    FCaseSwitch->setAccessibleName(FCaseLabel->text());
    FWordSwitch->setAccessibleName(FWordLabel->text());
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
    FView->localize((host().findFrame(TFrameKind::Wizard) != nullptr));
    layoutFrame();
    // The searched texts (dates) follow the language: filter again.
    if (!FSearch->text().isEmpty() && FLoaded)
        setQuery();
}

// ---- geometry and colours ----

void TfCatalog::resizeEvent(QResizeEvent* aEvent)
{
    TFrame::resizeEvent(aEvent);
    // A column that is still sliding would end at the old size.
    finishAnimations(FMenu);
    finishAnimations(FList);
    layoutFrame();
}

void TfCatalog::layoutFrame()
{
    const int w = width(), h = height();
    const THeaderLayout header = headerLayout(w);
    FHeader->setGeometry(0, 0, w, kHeaderHeight);
    FAlphabet->setGeometry(0, 0, kButtonWidth, kHeaderHeight);
    FSort->setGeometry(kButtonWidth, 0, kSortWidth, kHeaderHeight);
    FEntry->setGeometry(header.SearchLeft, 0, header.SearchWidth, kHeaderHeight);
    const int counterWidth = std::max(24, FCounter->fontMetrics().horizontalAdvance(FCounter->text()) + 4);
    FCounter->setGeometry(header.SearchWidth - counterWidth - kCounterGap, 0, counterWidth, kHeaderHeight);
    FSearch->setGeometry(kCounterGap, 0, header.SearchWidth - counterWidth - 3 * kCounterGap, kHeaderHeight);
    FBack->setGeometry(FSearch->geometry().adjusted(2, 0, 0, 0));
    FUpdate->setGeometry(header.UpdateLeft, 0, kButtonWidth, kHeaderHeight);
    FLock->setGeometry(header.LockLeft, FLockAway ? -kHeaderHeight : 0, kButtonWidth, kHeaderHeight);

    const int column = FColumnOpen ? kColumnWidth : 0;
    if (!isAnimating(FMenu))
        FMenu->setGeometry(0, kHeaderHeight, column, h - kHeaderHeight);
    FMenuButton->setGeometry(0, FMenu->height() - kIconSide, kIconSide, kIconSide);
    if (!isAnimating(FList))
        FList->setGeometry(column, kHeaderHeight, w - column, h - kHeaderHeight);
    for (QWidget* panel : {FFilterCase, FFilterWord}) {
        QLabel* label = panel == FFilterCase ? FCaseLabel : FWordLabel;
        TFilterSwitch* toggle = panel == FFilterCase ? FCaseSwitch : FWordSwitch;
        panel->resize(header.SearchWidth, kFilterHeight);
        if (!isAnimating(panel))
            panel->move(header.SearchLeft, panel->y());
        label->setGeometry(12, 0, header.SearchWidth - 24 - toggle->width(), kFilterHeight);
        toggle->move(header.SearchWidth - 12 - toggle->width(), (kFilterHeight - toggle->height()) / 2);
    }
    if (!isAnimating(FView))
        FView->setGeometry(FLocked ? rect() : QRect(header.LockLeft, 0, kButtonWidth, kHeaderHeight));
}

void TfCatalog::applyTheme()
{
    const bool dark = host().darkTheme();
    TListColors colors;
    colors.Dark = dark;
    colors.List = dark ? palette::kDarkBackground : palette::kWhite;
    colors.Hot = palette::kAccent;
    colors.Selection = palette::kAccent;
    colors.WhiteSelection = TThemeFlags::parse(host().context().settings().ThemeSettings).WhiteText;
    FRecordContext.Colors = colors;
    FList->setColors(colors);
    setBackground(FMenu, toQColor(blend(colors.Hot, colors.List, 20)));
    if (FInputs)
        FInputs->restyle();
}

void TfCatalog::restyleCounter()
{
    const TCounterStyle style = counterStyle(!FSearch->text().isEmpty(), FCaseSwitch->isChecked(),
                                             FWordSwitch->isChecked(), FOwnRecordMissing);
    QFont font = FCounter->font();
    font.setBold(style.Bold);
    font.setUnderline(style.Underline);
    FCounter->setFont(font);
    setLabelColor(FCounter, style.Red ? toQColor(palette::kRed) : QColor(Qt::white));
    layoutFrame();
}

// ---- the record list ----

TCatalogueView TfCatalog::currentView() const
{
    TCatalogueView view;
    view.Operator = !host().context().shell().OperatorSecret.isEmpty();
    if (FInputs)
        view.Positions = FInputs->positions();
    else
        view.Positions = FRecordContext.View.Positions;
    return view;
}

TRecordMarkup TfCatalog::compose(int aRow, bool aSelected) const
{
    TmDatamodule& module = host().context().module();
    return composeRecord(module.records(), aRow, module.snapshot(), FCatalogue->snapshotIndex(),
                         FRecordContext, aSelected);
}

void TfCatalog::topItemDrawn(int aRow, const QString& aText)
{
    setCaption(indexCaption(aText, host().context().module().records(), aRow, FRecordContext));
}

void TfCatalog::setCaption(const TIndexCaption& aCaption)
{
    if (aCaption == FCaption && FAlphabet->text() == aCaption.Text)
        return;
    FCaption = aCaption;
    FAlphabet->setText(aCaption.Text);
    FAlphabet->setFont(pointFont(font(), aCaption.fontSize(FColumnOpen)));
}

QString TfCatalog::pinOf(int aRow) const
{
    const TRecordSet& records = host().context().module().records();
    return aRow >= 0 && aRow < records.rowCount() ? records.text(aRow, u"pc") : QString();
}

int TfCatalog::rowOfPin(const QString& aPin) const
{
    if (aPin.isEmpty())
        return -1;
    const TRecordSet& records = host().context().module().records();
    const int column = records.columnIndex(u"pc");
    for (int row = 0; row < records.rowCount(); ++row)
        if (records.value(row, column).toText() == aPin)
            return row;
    return -1;
}

void TfCatalog::setQuery()
{
    TAppContext& context = host().context();
    const TCatalogueView view = currentView();
    TSearch search;
    search.Text = FSearch->text();
    search.CaseSensitive = FCaseSwitch->isChecked();
    search.WholeWords = FWordSwitch->isChecked();
    const TDbStatus status = FCatalogue->setQuery(view, search);
    if (!status) {
        // The list keeps what it showed.
        host().showBanner(banner(TBannerKind::Error, status.Message));
        return;
    }
    FRecordContext.View = view;
    FRecordContext.Search = search;
    FRecordContext.Today = QDateTime::fromSecsSinceEpoch(context.clock().nowLocalSeconds(), Qt::UTC).date();
    FList->setLines(view.Positions.shownCount());
    FList->setCount(FCatalogue->count());
    FCounter->setText(QString::number(FCatalogue->count()));
    if (FCatalogue->count() == 0)
        setCaption(TIndexCaption{});
    restyleCounter();
    FList->viewport()->update();
}

void TfCatalog::updateBase()
{
    if (!FLoaded || !host().context().module().isOpen())
        return;
    // Where the user is: the selected record, else the top one, and how far
    // from the top of the view it stands.
    const int selected = FList->selected();
    const int anchorRow = selected >= 0 ? selected : FList->firstVisible();
    const QString pin = FIconDrag && !FRememberedPin.isEmpty() ? FRememberedPin : pinOf(anchorRow);
    const int offset = anchorRow >= 0 ? FList->rowOffset(anchorRow) : 0;
    const double proportion = FList->verticalScrollBar()->maximum() > 0
                                  ? double(FList->scrollPosition()) / FList->verticalScrollBar()->maximum()
                                  : 0.0;
    setQuery();
    const int row = rowOfPin(pin);
    if (row < 0) {
        FList->setSelected(-1, false);
        FList->setScrollPosition(int(proportion * FList->verticalScrollBar()->maximum()));
        return;
    }
    if (selected >= 0)
        FList->setSelected(row, false);
    FList->setScrollPosition(row * FList->itemHeight() - offset);
}

void TfCatalog::updateMove(bool aStart)
{
    if (aStart) {
        FRememberedPin.clear();
        const int scroll = FList->scrollPosition();
        const int partial = FList->itemHeight() > 0 ? scroll % FList->itemHeight() : 0;
        if (partial > 0 && partial < 8)
            FList->setScrollPosition(scroll - partial);
        const int selected = FList->selected();
        if (selected >= 0) {
            const int offset = FList->rowOffset(selected);
            if (offset < 0 || offset >= FList->viewport()->height()) {
                FRememberedPin = pinOf(selected);
                FList->setSelected(-1, false);
            }
        }
        return;
    }
    FIconDrag = false;
    if (!FRememberedPin.isEmpty()) {
        const int scroll = FList->scrollPosition();
        FList->setSelected(rowOfPin(FRememberedPin), false);
        FList->setScrollPosition(scroll);
        FRememberedPin.clear();
    }
}

// ---- search, filters, sort and the field column ----

void TfCatalog::searchChanged(const QString& aText)
{
    const QString kept = searchBoxText(aText);
    if (kept != aText) {
        // "§" separates the fields of a searched text: it is never searched.
        const int caret =
            FSearch->cursorPosition() - int(aText.left(FSearch->cursorPosition()).count(kFieldSeparator));
        const QSignalBlocker quiet(FSearch);
        FSearch->setText(kept);
        FSearch->setCursorPosition(caret);
    }
    FTyped = kept;
    FWordLabel->setText(localizeText(wordSwitchLabel(kept)));
    FList->setSelected(-1, false);
    FList->setScrollPosition(0);
    FBack->setVisible(kept.isEmpty());
    FUpdate->setPictureOpacity(kept.isEmpty() ? 255 : kUpdateDimmed);
    restyleCounter();
    FTyping.start();
}

void TfCatalog::searchSettled()
{
    if (FSearch->text() == FTyped && FLoaded)
        setQuery();
}

bool TfCatalog::searchKey(QKeyEvent* aEvent)
{
    TSearchKeyState state;
    state.Key = aEvent->key();
    state.Modifiers = aEvent->modifiers() & ~Qt::KeypadModifier;
    state.HasText = !FSearch->text().isEmpty();
    state.ColumnOpen = FColumnOpen;
    state.CaretAtEnd = FSearch->cursorPosition() == FSearch->text().size();
    state.ListHasItems = FList->count() > 0;
    switch (catalogrules::searchKey(state)) {
    case TSearchKey::PassOn: return false;
    case TSearchKey::Swallow: return true;
    case TSearchKey::ClearText: FSearch->clear(); return true;
    case TSearchKey::CloseColumn: setColumnOpen(false); return true;
    case TSearchKey::FocusList: FList->setFocus(); return true;
    case TSearchKey::SelectFirst:
        FList->setFocus();
        FList->setSelected(0);
        return true;
    case TSearchKey::OpenFilters: showFilters(true); return true;
    case TSearchKey::Refuse: shakeControl(FEntry); return true;
    }
    return false;
}

bool TfCatalog::escapeFirst()
{
    // Escape on the lock view refuses, as Enter does; in the search box it
    // empties the text before it closes anything.
    if (FLocked) {
        FView->shake();
        return true;
    }
    if (FSearch->hasFocus() && !FSearch->text().isEmpty()) {
        FSearch->clear();
        return true;
    }
    return false;
}

void TfCatalog::showFilters(bool aShow)
{
    if (aShow == FFiltersOpen) {
        if (aShow)
            FCaseSwitch->setFocus();
        return;
    }
    FFiltersOpen = aShow;
    const THeaderLayout header = headerLayout(width());
    if (aShow) {
        FList->setSelected(-1, false);
        FWordLabel->setText(localizeText(wordSwitchLabel(FSearch->text())));
        for (QWidget* panel : {FFilterCase, FFilterWord}) {
            panel->setGeometry(header.SearchLeft, kHeaderHeight - kFilterHeight, header.SearchWidth,
                               kFilterHeight);
            panel->show();
            panel->raise();
        }
        FView->raise();
        FLock->raise();
        animateBounds(FFilterCase, true, header.SearchLeft, kHeaderHeight, header.SearchWidth, kFilterHeight,
                      150);
        animateBounds(FFilterWord, true, header.SearchLeft, kHeaderHeight + kFilterHeight, header.SearchWidth,
                      kFilterHeight, 300);
        FCaseSwitch->setFocus();
        host().escapes().push(FFilterCase, [this]() {
            if (!FFiltersOpen)
                return false;
            if (escapeFirst())
                return true;
            showFilters(false);
            FSearch->setFocus();
            return true;
        });
        return;
    }
    host().escapes().remove(FFilterCase);
    for (QWidget* panel : {FFilterCase, FFilterWord}) {
        QPointer<QWidget> guarded(panel);
        animateBounds(panel, true, header.SearchLeft, kHeaderHeight - 2 * kFilterHeight, header.SearchWidth,
                      kFilterHeight, panel == FFilterCase ? 300 : 150, 0, TEase::InInverted,
                      [guarded, this]() {
                          if (guarded && !FFiltersOpen)
                              guarded->hide();
                      });
    }
}

void TfCatalog::filterSwitched()
{
    if (!FSearch->text().isEmpty() && FLoaded)
        setQuery();
    else
        restyleCounter();
}

void TfCatalog::toggleSort()
{
    if (!FInputs)
        return;
    const int selected = FList->selected();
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
    FSort->setPicture(catalogicons::sortIcon(FInputs->sortDirection() == 1 ? catalogicons::TSortArrow::Down
                                                                           : catalogicons::TSortArrow::Up,
                                             palette::kWhite));
}

void TfCatalog::setColumnOpen(bool aOpen)
{
    if (aOpen == FColumnOpen && !isAnimating(FMenu))
        return;
    FColumnOpen = aOpen;
    FAlphabet->setChecked(aOpen);
    if (!aOpen && FNamePanelOpen)
        setNamePanelOpen(false);
    finishAnimations(FMenu);
    finishAnimations(FList);
    const int column = aOpen ? kColumnWidth : 0;
    FMenu->show();
    FSort->setVisible(aOpen);
    FAlphabet->setFont(pointFont(font(), FCaption.fontSize(aOpen)));
    animateBounds(FMenu, false, 0, kHeaderHeight, column, height() - kHeaderHeight, kSlide);
    animateBounds(FList, false, column, kHeaderHeight, width() - column, height() - kHeaderHeight, kSlide);
    if (aOpen)
        host().escapes().push(FMenu, [this]() {
            if (!FColumnOpen)
                return false;
            if (escapeFirst())
                return true;
            setColumnOpen(false);
            return true;
        });
    else
        host().escapes().remove(FMenu);
}

void TfCatalog::setNamePanelOpen(bool aOpen)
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
        const int top = kHeaderHeight + (employee ? employee->y() : 0);
        FLevelPanel->setGeometry(kColumnWidth, top, 0, kIconSide);
        FLevelPanel->show();
        FLevelPanel->raise();
        animateBounds(FLevelPanel, true, kColumnWidth, top, FLevels->panelWidth(), kIconSide, kSlide);
        host().escapes().push(FLevelPanel, [this]() {
            if (!FNamePanelOpen)
                return false;
            if (escapeFirst())
                return true;
            setNamePanelOpen(false);
            return true;
        });
    } else {
        host().escapes().remove(FLevelPanel);
        if (!FSearch->hasFocus())
            FList->setFocus();
        QPointer<QWidget> panel(FLevelPanel);
        animateBounds(FLevelPanel, true, kColumnWidth, FLevelPanel->y(), 0, kIconSide, kSlide, 0,
                      TEase::InInverted, [panel, this]() {
                          if (panel && !FNamePanelOpen)
                              panel->hide();
                      });
    }
    FList->viewport()->update();
}

void TfCatalog::contextAction(int aItem)
{
    // Dates follow the desktop's regional format; this desktop names no
    // settings page for it, so only the name order has a context action.
    if (aItem == field::kEmployee)
        setNamePanelOpen(!FNamePanelOpen);
}

bool TfCatalog::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == FSearch && aEvent->type() == QEvent::KeyPress)
        return searchKey(static_cast<QKeyEvent*>(aEvent));
    if (aWatched == FList && aEvent->type() == QEvent::KeyPress)
        return listKey(static_cast<QKeyEvent*>(aEvent));
    if (aWatched == FList->viewport()
        && (aEvent->type() == QEvent::DragEnter || aEvent->type() == QEvent::DragMove)) {
        auto* drag = static_cast<QDropEvent*>(aEvent);
        if (acceptsDrops() && drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    if (aWatched == FList->viewport() && aEvent->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(aEvent);
        QStringList paths;
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        if (acceptsDrops() && !paths.isEmpty()) {
            drop->acceptProposedAction();
            dropFiles(paths);
        }
        return true;
    }
    if (aWatched == FList->viewport() && !FLocked) {
        if (aEvent->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(aEvent);
            if (press->button() == Qt::RightButton) {
                listContext(FList->rowAt(press->position().toPoint()));
                return true;
            }
        } else if (aEvent->type() == QEvent::MouseButtonDblClick) {
            auto* click = static_cast<QMouseEvent*>(aEvent);
            const int row = FList->rowAt(click->position().toPoint());
            if (click->button() == Qt::LeftButton && row >= 0) {
                FList->setSelected(row, false);
                openCard(row);
                return true;
            }
        }
    }
    // From the keyboard the counter answers Space or Enter as a left click
    // and the menu key as a right click.
    if (aWatched == FCounter && aEvent->type() == QEvent::ContextMenu) {
        if (!FLocked)
            showInformation();
        return true;
    }
    if (aWatched == FCounter && aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(aEvent)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (FFiltersOpen)
            FSearch->setFocus();
        else
            showFilters(true);
        return true;
    }
    if (aWatched == FCounter && aEvent->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(aEvent)->button() == Qt::RightButton && !FLocked)
            showInformation();
        if (static_cast<QMouseEvent*>(aEvent)->button() == Qt::LeftButton) {
            if (FFiltersOpen)
                FSearch->setFocus();
            else
                showFilters(true);
        }
        return true;
    }
    return TFrame::eventFilter(aWatched, aEvent);
}

bool TfCatalog::previewKey(QKeyEvent* aEvent)
{
    const TFrame* settings = host().findFrame(TFrameKind::Regulator);
    const bool panelShown = !settings || settings->isVisible() || host().overlay().isVisible();
    switch (frameKey(aEvent->key(), aEvent->modifiers(), FLocked, panelShown)) {
    case TFrameKey::None: return false;
    case TFrameKey::Search:
        // Ctrl+F brings the focus to the search box; there it opens the filters.
        if (FSearch->hasFocus())
            showFilters(true);
        else
            FSearch->setFocus();
        return true;
    case TFrameKey::Lock: lockNow(); return true;
    case TFrameKey::Column: setColumnOpen(!FColumnOpen); return true;
    case TFrameKey::Sort: toggleSort(); return true;
    case TFrameKey::Update: getUpdate(); return true;
    }
    return false;
}

// ---- locking ----

void TfCatalog::shakeIt()
{
    FView->shake();
    shakeControl(FLock);
}

void TfCatalog::startReady(std::function<void()> aDone)
{
    FView->alignLayout(window()->isMaximized());
    FView->showPanel(kIntroSlide, std::move(aDone));
}

void TfCatalog::lockRequested()
{
    // Idle time or sleep: lock a shown, open catalogue unless a flow runs.
    if (!isVisible() || FLocked || host().context().shell().UpdateInProgress || busy())
        return;
    TfShutter& overlay = host().overlay();
    overlay.setKeepFocus(true);
    if (overlay.isVisible())
        overlay.doFake();
    lockNow();
    overlay.setKeepFocus(false);
}

void TfCatalog::lockNow()
{
    if (FLocked) {
        // The lock view is up: the press is refused.
        if (!isAnimating(FView))
            FView->shake();
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (catalogflows::isCredentialsMessage(clipboard->text()))
        clipboard->clear();
    screenLock(false);
}

void TfCatalog::screenLock(bool aIntro)
{
    if (FLocked)
        return;
    FLocked = true;
    host().holdWindowSize(this, true);
    if (!aIntro) {
        // The dots that left come back from below into the grid.
        host().alignLogo(true);
        host().updateLogo(false, false);
        host().slideCloseButton(true, kLockGrow);
    }
    host().setImageEnabled(true);
    FSearch->setReadOnly(true);
    showFilters(false);
    setNamePanelOpen(false);
    FLock->setToolTip(QString());
    FView->hidePanel();
    FView->show();
    FView->raise();
    FLock->raise();
    FView->localize((host().findFrame(TFrameKind::Wizard) != nullptr));
    host().replaceName(!FView->codeEdit()->text().isEmpty());
    QPointer<TfCatalog> self(this);
    auto panelUp = [self, aIntro]() {
        if (!self || !self->FLocked)
            return;
        self->coverMainView(true);
        self->FView->showPanel(aIntro ? kIntroSlide : kSlide);
    };
    if (aIntro) {
        FView->setGeometry(rect());
        panelUp();
        return;
    }
    FView->setGeometry(FLock->geometry());
    animateBounds(FView, true, 0, 0, width(), height(), kLockGrow, 0, TEase::InInverted, panelUp);
}

void TfCatalog::codeChanged(const QString& aCode)
{
    if (!FLocked || FUnlocking || FView->codeEdit()->isReadOnly())
        return;
    const TKeyStore keys = TKeyStore::forCurrentAccount();
    if (!keys.serviceRunning() || !keys.openProvider()) {
        const bool disabled = !keys.serviceRunning();
        host().showBanner(banner(disabled ? TBannerKind::Error : TBannerKind::Attention,
                                 disabled ? keyStoreDisabledMessage()
                                 : keys.keyFileState() == TKeyStore::KeyFileState::Unreadable
                                     // A restart would find the same file: it is named instead.
                                     ? keyFileUnreadableMessage(keys.keyFile())
                                     : keyStoreRestartMessage()));
        const QSignalBlocker quiet(FView->codeEdit());
        FView->codeEdit()->clear();
        // No code can open the catalogue now: the lock goes and the program
        // may be closed.
        FLockAway = true;
        animateBounds(FLock, true, FLock->x(), -FLock->height(), FLock->width(), FLock->height(), kSlide);
        host().slideCloseButton(false, kSlide);
        return;
    }
    // A wrong code stays in the field without a word. Right after onboarding
    // there is no settings file yet: the onboarding frame knows the code.
    IFirstRunFrame* onboarding = firstRunFrame();
    if (!onboarding && !FLoaded) {
        // A settings file that no code can open is said at once.
        const TProfileVerdict verdict = rescueBrokenSettings(TSettingsFile::forCurrentAccount(), dataFolder(),
                                                             QDateTime::currentDateTime());
        if (verdict.Broken) {
            restartWith(TBannerKind::Error, verdict.Message);
            return;
        }
    }
    if (onboarding) {
        if (onboarding->lockCodeMatches(aCode))
            unlock(aCode);
        return;
    }
    if (catalogflows::codeMatches(TSettingsFile::forCurrentAccount(), aCode))
        unlock(aCode);
}

void TfCatalog::restartWith(TBannerKind aKind, const QString& aMessage)
{
    // The profile is broken: the code field takes nothing more, and the
    // message's end starts the program again.
    const QSignalBlocker quiet(FView->codeEdit());
    FView->codeEdit()->clear();
    FView->setAccepting(false);
    FUnlocking = false;
    host().showBanner(banner(aKind, aMessage, TRestartCode::Restart, true));
}

void TfCatalog::unlock(const QString& aCode)
{
    FView->setAccepting(false);
    if (FLockAway) {
        FLockAway = false;
        animateBounds(FLock, true, FLock->x(), 0, FLock->width(), FLock->height(), kSlide);
    }
    if (!FLoaded) {
        firstLoad(aCode);
        return;
    }
    if (!QFile::exists(localFile(kDatabaseFile))) {
        restartWith(TBannerKind::Attention, rescueMissingDatabase(dataFolder()).Message);
        return;
    }
    setQuery();
    hideOverlay();
    FView->slidePanelAway(kSlide);
    loadTable();
    // Back after the lock (idle time, a pause): today's birthdays once a day.
    showToday();
}

void TfCatalog::showOverlay(const QString& aLabel)
{
    TfShutter& overlay = host().overlay();
    if (!overlay.isVisible())
        overlay.setVisibility(TOverlayLevel::Dim, kSlide, true, true);
    overlay.setLabel(aLabel, false, true);
}

void TfCatalog::hideOverlay()
{
    TfShutter& overlay = host().overlay();
    if (!overlay.isVisible())
        return;
    finishAnimations(&overlay);
    overlay.setVisibility(TOverlayLevel::Hidden, kSlide, false, false);
}

IFirstRunFrame* TfCatalog::firstRunFrame(bool* aOperator) const
{
    for (const TFrameKind kind : {TFrameKind::User, TFrameKind::Operator}) {
        if (auto* frame = dynamic_cast<IFirstRunFrame*>(host().findFrame(kind))) {
            if (aOperator)
                *aOperator = kind == TFrameKind::Operator;
            return frame;
        }
    }
    return nullptr;
}

void TfCatalog::finishOnboarding(const QString& aCode, bool aOperator)
{
    // The operator's frame stores the operator's own account first (it says
    // why when it cannot); the code is asked for again then.
    if (IFirstRunFrame* onboarding = firstRunFrame(); onboarding && !onboarding->updateBase()) {
        FUnlocking = false;
        const QSignalBlocker quiet(FView->codeEdit());
        FView->codeEdit()->clear();
        FView->setAccepting(true);
        return;
    }
    const TSettingsFile file = TSettingsFile::forCurrentAccount();
    const TSettingsValues values = host().context().settings();
    const bool dark = host().darkTheme();
    FTask = TBackgroundTask::run(
        this,
        [file, values, aCode, aOperator, dark](const TStopFlag&) {
            return catalogflows::firstStart(file, values, aCode, aOperator, dark);
        },
        [this](catalogflows::TFirstStart aStart) {
            if (!aStart.Saved) {
                FUnlocking = false;
                hideOverlay();
                host().showBanner(banner(TBannerKind::Error, localizeText(catalogtexts::kSettingsNotSaved)));
                const QSignalBlocker quiet(FView->codeEdit());
                FView->codeEdit()->clear();
                FView->setAccepting(true);
                return;
            }
            host().context().settings() = aStart.Values;
            Q_EMIT host().events().settingsLoaded();
            // The onboarding has done its part.
            for (const TFrameKind kind :
                 {TFrameKind::User, TFrameKind::Operator, TFrameKind::Wizard, TFrameKind::License})
                host().closeFrame(kind);
            startFlow();
        });
}

void TfCatalog::firstLoad(const QString& aCode)
{
    FUnlocking = true;
    showOverlay(catalogtexts::kConnecting);
    host().openFrame(TFrameKind::Regulator);
    bool operatorRun = false;
    if (firstRunFrame(&operatorRun)) {
        finishOnboarding(aCode, operatorRun);
        return;
    }
    const TSettingsFile file = TSettingsFile::forCurrentAccount();
    FTask = TBackgroundTask::run(
        this, [file, aCode](const TStopFlag&) { return catalogflows::loadSettings(file, aCode); },
        [this](catalogflows::TSettingsLoad aLoad) {
            switch (aLoad.Result) {
            case TSettingsFile::ReadResult::Loaded:
                host().context().settings() = aLoad.Values;
                Q_EMIT host().events().settingsLoaded();
                if (aLoad.Values.WebsiteAddress.isEmpty()) {
                    host().reloadSelf(false, true);
                    return;
                }
                startFlow();
                return;
            case TSettingsFile::ReadResult::CleanRestart:
            case TSettingsFile::ReadResult::Absent: host().reloadSelf(true, true); return;
            default:
                // The file changed under us: back to the code.
                FUnlocking = false;
                hideOverlay();
                FView->setAccepting(true);
                return;
            }
        });
}

void TfCatalog::startFlow()
{
    TAppContext& context = host().context();
    const TExchangeAccount account = catalogflows::exchangeAccount(context, currentSid());
    const QString marker = context.settings().RoleMarker;
    TAppContext* shared = &context;
    FTask = TBackgroundTask::run(
        this,
        [shared, account, marker](const TStopFlag&) {
            TLocalDirectory local = shared->localDirectory();
            TStartResult result = catalogueStart(local, account, marker);
            // The database opens here, off the UI thread: a file that is
            // slow to read (or a replacement to finish) holds no window up.
            if (result.Outcome != TStartOutcome::DelayedExit && result.Outcome != TStartOutcome::Outdated
                && local.databaseExists())
                local.open();
            return result;
        },
        [this](TStartResult aResult) {
            TAppContext& now = host().context();
            switch (aResult.Outcome) {
            case TStartOutcome::Operator:
                now.shell().OperatorSecret = makeOperatorSecret(now.settings().WebsiteAddress);
                host().openFrame(TFrameKind::Employee);
                setNext();
                return;
            case TStartOutcome::Offline:
            case TStartOutcome::User: setNext(); return;
            case TStartOutcome::Outdated: {
                TSettingsValues& values = now.settings();
                values.WebsiteAddress.clear();
                values.AccountCode.clear();
                values.Password.clear();
                values.RoleMarker.clear();
                values.StoredLockCode.clear();
                FUnlocking = false;
                host().showBanner(banner(TBannerKind::Error, aResult.Message, TRestartCode::Close, true));
                return;
            }
            case TStartOutcome::DelayedExit: delayedExit(); return;
            }
        });
}

void TfCatalog::delayedExit()
{
    FTask.cancel();
    QPointer<TfCatalog> self(this);
    doLater(delayedExitMs(), [self]() {
        if (self)
            self->host().reloadSelf(true, true);
    });
}

void TfCatalog::setNext()
{
    FUnlocking = false;
    TAppContext& context = host().context();
    if (!QFile::exists(context.localDirectory().databasePath())) {
        hideOverlay();
        restartWith(TBannerKind::Attention, rescueMissingDatabase(context.dataFolder()).Message);
        return;
    }
    const TDbOpenResult opened = context.localDirectory().open();
    if (!context.module().isOpen()) {
        hideOverlay();
        host().showBanner(banner(TBannerKind::Error, openFailureMessage(opened)));
        FView->setAccepting(true);
        return;
    }
    FLoaded = true;
    FOwnRecordMissing =
        !context.shell().OperatorSecret.isEmpty() && catalogflows::ownRecordMissing(context.module());
    setQuery();
    hideOverlay();
    FView->slidePanelAway(kSlide);
    loadTable();
}

void TfCatalog::loadTable()
{
    FLocked = false;
    // The list reaches the left edge: the name banner makes way, and the
    // emblem's dots leave upwards.
    host().replaceName(true);
    host().setImageEnabled(false);
    host().updateLogo(false, true);
    host().holdWindowSize(this, false);
    FSearch->setReadOnly(false);
    coverMainView(false);
    FList->show();
    FLock->setToolTip(localizeText(catalogtexts::kLock));
    // The lock view shrinks into the lock button.
    QPointer<TfCatalog> self(this);
    animateBounds(FView, true, FLock->x(), FLock->y(), FLock->width(), FLock->height(), kSlide, 0,
                  TEase::InInverted, [self]() {
                      if (self && !self->FLocked)
                          self->FView->hide();
                  });
    const bool first = !FShownOnce;
    FShownOnce = true;
    if (!first)
        return;
    FSearch->setFocus();
    if (!host().context().shell().OperatorSecret.isEmpty()) {
        // Staff sheets are dropped on the list by the operator only.
        FList->viewport()->setAcceptDrops(true);
        setAttention();
    } else {
        setColumnOpen(true);
    }
    showToday();
}

void TfCatalog::setAttention()
{
    const TDbResult<bool> changes = host().context().module().hasUnpublishedChanges();
    const bool unpublished = changes && changes.Value;
    const catalogrules::TMarkerSlide slide =
        catalogrules::markerSlide(FUpdate->property("qvChanges").toBool(), unpublished, FUpdate->height());
    if (!slide.Moves)
        return;
    FUpdate->setProperty("qvChanges", unpublished);
    localize();
    // A marker still on its way lands first, so that both pictures start
    // from their places.
    finishAnimations(FUpdate);
    const bool dotIn = slide.In == catalogrules::TMarkerPicture::Dot;
    if (dotIn) {
        FUpdate->setOverlay(catalogicons::syncDot(catalogrules::markerDotRadius(FUpdate->isDown())));
        FUpdate->setOverlayShift(slide.InFrom);
    } else {
        FUpdate->setPictureShown(true);
        FUpdate->setPictureShift(slide.InFrom);
    }
    constexpr int kMarkerIn = 1, kMarkerOut = 2;
    QPointer<THeaderButton> button(FUpdate);
    const auto shift = [button](bool aDot) {
        return [button, aDot](const QVariant& aValue) {
            if (!button)
                return;
            if (aDot)
                button->setOverlayShift(aValue.toInt());
            else
                button->setPictureShift(aValue.toInt());
        };
    };
    animateValue(FUpdate, false, slide.InFrom, 0, slide.InDuration, kMarkerIn, TEase::InInverted,
                 shift(dotIn));
    // What leaves is hidden once out of sight. The taskbar's overlay mark
    // that goes with it has no counterpart on this desktop.
    animateValue(FUpdate, false, 0, slide.OutTo, slide.OutDuration, kMarkerOut, TEase::InInverted,
                 shift(!dotIn), [button, dotIn]() {
                     if (!button)
                         return;
                     if (dotIn)
                         button->setPictureShown(false);
                     else
                         button->setOverlay(QString());
                 });
}

// ---- the update button ----

void TfCatalog::getUpdate()
{
    if (FLocked)
        return;
    if (!FSearch->text().isEmpty()) {
        FSearch->setFocus();
        return;
    }
    if (FTask.running() || host().overlay().isVisible())
        return;
    TAppContext& context = host().context();
    const bool isOperator = !context.shell().OperatorSecret.isEmpty();
    if (isOperator) {
        if (!catalogflows::operatorMayPublish(context.module())) {
            host().showBanner(banner(TBannerKind::Error, importtext::kAccountNotFound));
            return;
        }
        const TDbResult<bool> changes = context.module().hasUnpublishedChanges();
        if (changes && !changes.Value)
            return; // nothing to publish
    }
    showOverlay(isOperator ? texts::synchronizing() : texts::updating());
    context.shell().UpdateInProgress = true;
    const TExchangeAccount account = catalogflows::exchangeAccount(context, currentSid());
    TAppContext* shared = &context;
    FTask = TBackgroundTask::run(
        this,
        [shared, account](const TStopFlag& aStop) {
            TLocalDirectory local = shared->localDirectory();
            return synchronise(local, account, {}, aStop);
        },
        [this](TSyncResult aResult) {
            TAppContext& now = host().context();
            now.shell().UpdateInProgress = false;
            const catalogrules::TSyncEnd end =
                catalogrules::syncEnd(aResult, !now.shell().OperatorSecret.isEmpty());
            if (end.Reopen && QFile::exists(now.localDirectory().databasePath()))
                now.localDirectory().open();
            switch (end.Step) {
            case catalogrules::TSyncStep::Show:
                if (end.Refresh)
                    updateBase();
                setStop(end.Kind, end.Text);
                if (end.Attention)
                    setAttention();
                return;
            case catalogrules::TSyncStep::Restart: host().reloadSelf(false, true); return;
            case catalogrules::TSyncStep::CleanRestart: host().reloadSelf(true, true); return;
            case catalogrules::TSyncStep::Nothing: return; // the window is going
            }
        });
}

void TfCatalog::setStop(TBannerKind aKind, const QString& aText)
{
    FTask.cancel();
    host().context().shell().UpdateInProgress = false;
    host().overlay().setLabel(QString(), false, false);
    FUpdate->setDown(false);
    if (!aText.trimmed().isEmpty())
        host().showBanner(banner(aKind, aText));
    else
        hideOverlay();
}

// ---- the record card, contacts and the list's context actions ----

bool TfCatalog::listKey(QKeyEvent* aEvent)
{
    if (FLocked)
        return false;
    TListKeyState state;
    state.Key = aEvent->key();
    state.Modifiers = aEvent->modifiers();
    state.Selected = FList->selected();
    state.Count = FList->count();
    state.ColumnOpen = FColumnOpen;
    state.ScrollBarDragged = FList->verticalScrollBar()->isSliderDown();
    switch (catalogrules::listKey(state)) {
    case TListKey::PassOn: return false;
    case TListKey::Swallow: return true;
    case TListKey::OpenCard: openCard(FList->selected()); return true;
    case TListKey::ClearSelection: FList->setSelected(-1, false); return true;
    case TListKey::CloseColumn: setColumnOpen(false); return true;
    case TListKey::ToSearch:
        FSearch->setFocus();
        FSearch->setCursorPosition(int(FSearch->text().size()));
        return true;
    case TListKey::CopyContacts: getContacts(false); return true;
    case TListKey::CopyVCard: copyVCard(pinOf(FList->selected())); return true;
    case TListKey::Menu: showListMenu(); return true;
    }
    return false;
}

void TfCatalog::dimForBanner()
{
    // An overlay still fading out (the unlock's) is finished first: a new
    // one cannot start while it moves.
    TfShutter& overlay = host().overlay();
    if (overlay.inTransition())
        finishAnimations(&overlay);
    if (!overlay.isVisible()) {
        prepareBackground();
        overlay.setVisibility(TOverlayLevel::Dim, kSlide, false, false);
    } else {
        overlay.setLabel(QString(), false, false);
    }
}

void TfCatalog::prepareBackground()
{
    // Nothing behind the overlay looks hot or keeps a tooltip.
    FList->setHotSuppressed(true);
}

void TfCatalog::openCard(int aRow)
{
    if (FLocked || aRow < 0 || aRow >= FList->count())
        return;
    TfShutter& overlay = host().overlay();
    if (overlay.isVisible() && overlay.inTransition())
        return;
    if (!overlay.isVisible()) {
        prepareBackground();
        overlay.setVisibility(TOverlayLevel::Dim, kSlide, false, false);
    }
    FCardPin = pinOf(aRow);
    showCard();
}

void TfCatalog::showCard()
{
    const int row = rowOfPin(FCardPin);
    if (row < 0)
        return;
    TCardOptions card;
    card.Positions = currentView().Positions;
    card.Operator = currentView().Operator;
    card.Locale = FCatalogue->locale();
    card.VendorHost = vendorWebsiteHost();
    TBannerOptions options =
        banner(TBannerKind::Employee, recordCard(host().context().module().records(), row, card));
    options.Copy = [this]() { getContacts(true); };
    const QString pin = FCardPin;
    options.CopyAlternate = [this, pin]() { copyVCard(pin); };
    const QByteArray vcard = vCardOf(row);
    options.Aside = [this, vcard, pin](QWidget* aBanner) -> QWidget* {
        auto* code = new TCardCode(vcard, aBanner);
        connect(code, &TCardCode::copyRequested, this, [this, pin]() { copyVCard(pin); });
        return code;
    };
    // A new language makes the card anew (its captions are composed here).
    options.Repeat = [this]() { showCard(); };
    host().showBanner(options);
}

QByteArray TfCatalog::vCardOf(int aRow)
{
    TmDatamodule& module = host().context().module();
    QString organisation;
    if (const TDbResult<TRecordSet> company = module.selectAll('c'); company && !company.Value.isEmpty())
        organisation = company.Value.text(0, u"na");
    return vCards(module.records(), {aRow}, currentView().Positions.NameOrder, organisation);
}

void TfCatalog::copyVCard(const QString& aPin)
{
    const int row = rowOfPin(aPin);
    if (row < 0)
        return;
    QGuiApplication::clipboard()->setText(QString::fromUtf8(vCardOf(row)));
}

void TfCatalog::flashOverlay()
{
    // A short flash says "copied" without a word.
    TfShutter& overlay = host().overlay();
    if (overlay.isVisible())
        return;
    prepareBackground();
    overlay.setVisibility(TOverlayLevel::Dim, 100, false, false);
    QPointer<TfCatalog> self(this);
    QTimer::singleShot(200, this, [self]() {
        if (self && self->host().overlay().isVisible())
            self->host().overlay().setVisibility(TOverlayLevel::Hidden, kSlide, false, false);
    });
}

void TfCatalog::getContacts(bool aFull)
{
    TAppContext& context = host().context();
    const TRecordSet& records = context.module().records();
    if (aFull) {
        const int row = rowOfPin(FCardPin);
        if (row >= 0)
            QGuiApplication::clipboard()->setText(
                fullContacts(records, row, diagnosticHeader(), vendorWebsiteHost()));
        return;
    }
    const int row = FList->selected();
    if (row < 0)
        return;
    if (currentView().Operator) {
        // The operator copies the employee's sign-in message, as the
        // account panel's copy button does.
        auto* panel = dynamic_cast<IAccountPanel*>(host().openFrame(TFrameKind::Employee));
        if (!panel)
            return;
        flashOverlay();
        panel->copyCredentials(pinOf(row).toLongLong());
        return;
    }
    const TFieldPositions positions = currentView().Positions;
    if (!contactsShown(positions))
        return;
    flashOverlay();
    QGuiApplication::clipboard()->setText(shortContacts(records, row, positions));
}

void TfCatalog::listContext(int aRow)
{
    TAppContext& context = host().context();
    if (!currentView().Operator) {
        // A user's right click brings today's birthdays back: the notice
        // time a day before now on the frame's clock.
        noteBirthdayNotice(context.module(), context.clock().nowLocalSeconds() - kSecondsPerDay);
        showToday();
        return;
    }
    const int selected = FList->selected();
    const int row = aRow >= 0 ? aRow : selected;
    if (row < 0)
        return;
    auto* panel = dynamic_cast<IAccountPanel*>(host().openFrame(TFrameKind::Employee));
    if (!panel)
        return;
    prepareBackground();
    if (selected >= 0)
        FList->setSelected(row, false);
    FCardPin = pinOf(row);
    const bool itemSelected = selected >= 0;
    QPointer<TfCatalog> self(this);
    panel->openAccount(pinOf(row).toLongLong(), itemSelected, [self, itemSelected]() {
        if (!self)
            return;
        const QString pin = self->FCardPin;
        self->updateBase();
        if (itemSelected)
            self->FList->setSelected(self->rowOfPin(pin), false);
        self->FList->viewport()->update();
        self->setAttention();
    });
}

void TfCatalog::showListMenu()
{
    if (FLocked)
        return;
    const int row = FList->selected();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("cListMenu"));
    menu.setAccessibleName(localizeText(catalogtexts::kRecordList));
    QAction* card = menu.addAction(localizeText(cardtexts::kOpenCard));
    QAction* contacts = menu.addAction(localizeText(cardtexts::kCopyContacts));
    QAction* vcard = menu.addAction(localizeText(cardtexts::kCopyAsVCard));
    QAction* account = currentView().Operator ? menu.addAction(localizeText(cardtexts::kAccount)) : nullptr;
    for (QAction* action : {card, contacts, vcard})
        action->setEnabled(row >= 0);
    if (account)
        account->setEnabled(row >= 0);
    const QPoint at = row >= 0 ? QPoint(24, std::clamp(FList->rowOffset(row) + FList->itemHeight() / 2, 0,
                                                       FList->viewport()->height()))
                               : QPoint(24, 24);
    QAction* chosen = menu.exec(FList->viewport()->mapToGlobal(at));
    if (!chosen)
        return;
    if (chosen == card)
        openCard(row);
    else if (chosen == contacts)
        getContacts(false);
    else if (chosen == vcard)
        copyVCard(pinOf(row));
    else if (chosen == account)
        listContext(row);
}

void TfCatalog::showInformation()
{
    if (FLocked)
        return;
    TfShutter& overlay = host().overlay();
    if (overlay.isVisible() && overlay.inTransition())
        return;
    TAppContext& context = host().context();
    TInformationInput input;
    input.Operator = currentView().Operator;
    input.NameOrder = currentView().Positions.NameOrder;
    input.Website = context.settings().WebsiteAddress;
    input.VendorHost = vendorWebsiteHost();
    input.Locale = FCatalogue->locale();
    const TDbResult<QString> text = informationText(context.module(), input);
    dimForBanner();
    if (!text) {
        host().showBanner(banner(TBannerKind::Error, text.Status.Message));
        return;
    }
    TBannerOptions options = banner(TBannerKind::Base, text.Value);
    options.Repeat = [this]() { showInformation(); };
    host().showBanner(options);
}

void TfCatalog::dayTick()
{
    const qint64 day = localDate(host().context().clock().nowLocalSeconds()).toJulianDay();
    if (day == FDay || FLocked || !FLoaded || busy() || host().context().shell().UpdateInProgress
        || host().overlay().isVisible())
        return;
    showToday();
}

void TfCatalog::showToday()
{
    TAppContext& context = host().context();
    if (!context.module().isOpen())
        return;
    FDay = localDate(context.clock().nowLocalSeconds()).toJulianDay();
    TBirthdayCheckInput input;
    input.Now = context.clock().nowLocalSeconds();
    input.Operator = currentView().Operator;
    input.Idle = host().idleSeconds() >= kIdleLockSeconds;
    input.Locked = FLocked;
    input.FrameHeight = height();
    input.NameOrder = currentView().Positions.NameOrder;
    input.VendorHost = vendorWebsiteHost();
    // One short query: it runs here, between the UI's own statements on the
    // one connection, rather than beside them on a worker.
    const TBirthdayCheck check = birthdayCheck(context.module(), input);
    TfShutter& overlay = host().overlay();
    switch (check.Outcome) {
    case TBirthdayOutcome::AccountMissing:
        FOwnRecordMissing = true;
        restyleCounter();
        dimForBanner();
        host().showBanner(banner(TBannerKind::Attention, importtext::kAccountNotFound));
        return;
    case TBirthdayOutcome::Notice:
        dimForBanner();
        host().showBanner(banner(TBannerKind::Today, check.Text));
        return;
    case TBirthdayOutcome::Quiet:
    case TBirthdayOutcome::Failed:
        if (overlay.isVisible() && !busy() && !context.shell().UpdateInProgress)
            hideOverlay();
        return;
    }
}

// ---- dropping staff sheets ----

bool TfCatalog::acceptsDrops() const
{
    return !FLocked && FLoaded && !FNamePanelOpen && currentView().Operator && !FTask.running()
           && !host().context().shell().UpdateInProgress;
}

bool TfCatalog::dropFiles(const QStringList& aPaths)
{
    if (!acceptsDrops() || host().overlay().inTransition())
        return false;
    bool notXlsx = false;
    const TDroppedFiles dropped = acceptDroppedPaths(aPaths, [&notXlsx](const QString&) { notXlsx = true; });
    const QString message = dropped.message();
    if (!message.isEmpty()) {
        dimForBanner();
        host().showBanner(banner(TBannerKind::Error, message));
        return false;
    }
    if (dropped.Files.isEmpty()) {
        // A text file, or a folder without a workbook directly inside.
        dimForBanner();
        host().showBanner(banner(TBannerKind::Error, importtext::kOnlyXlsx));
        return false;
    }
    if (notXlsx) {
        // The other files still go in; the message says what was left out.
        dimForBanner();
        host().showBanner(banner(TBannerKind::Error, importtext::kOnlyXlsx));
    }
    checkFiles(dropped.Files);
    return true;
}

void TfCatalog::checkFiles(const QStringList& aFiles)
{
    TAppContext& context = host().context();
    context.shell().UpdateInProgress = true;
    FLastImport.reset();
    FList->setSelected(-1, false);
    prepareBackground();
    TfShutter& overlay = host().overlay();
    if (overlay.inTransition())
        finishAnimations(&overlay);
    if (!overlay.isVisible())
        overlay.setVisibility(TOverlayLevel::Dim, kSlide, true, true);
    overlay.setBlocked(true);
    host().setBusy(true);
    FIdle->store(host().idleSeconds());
    FIdleMirror.start();

    catalogimport::TImportRequest request;
    request.Module = &context.module();
    request.DataFolder = context.dataFolder();
    request.WebsiteAddress = context.settings().WebsiteAddress;
    request.State = &context.importState();
    request.Language = currentLanguage();
    request.Files = aFiles;
    QPointer<TfCatalog> self(this);
    // The workers report; the UI thread shows (the rising guard is in core).
    request.Progress = [self](int aPercent) {
        QMetaObject::invokeMethod(
            qApp,
            [self, aPercent]() {
                if (self)
                    self->showProgress(aPercent);
            },
            Qt::QueuedConnection);
    };
    const auto idle = FIdle;
    request.IdleSeconds = [idle]() { return idle->load(); };
    // One press and release of Shift counts as input: a long import does not
    // end in the idle lock.
    request.PressShift = [self]() {
        QMetaObject::invokeMethod(
            qApp,
            [self]() {
                if (!self)
                    return;
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
                QCoreApplication::sendEvent(self->window(), &press);
                QCoreApplication::sendEvent(self->window(), &release);
            },
            Qt::QueuedConnection);
    };
    showProgress(0);
    FTask = TBackgroundTask::run(
        this, [request](const TStopFlag& aStop) { return catalogimport::runImport(request, aStop); },
        [this](catalogimport::TImportEnd aResult) { importEnded(aResult); });
}

void TfCatalog::showProgress(int aPercent)
{
    if (!host().context().shell().UpdateInProgress)
        return;
    host().overlay().setLabel(QStringLiteral("<b>%1</b>%").arg(aPercent), true, true);
    host().setProgress(aPercent);
    Q_EMIT importProgress(aPercent);
}

void TfCatalog::importEnded(const catalogimport::TImportEnd& aResult)
{
    TAppContext& context = host().context();
    FIdleMirror.stop();
    FLastImport = aResult;
    context.shell().UpdateInProgress = false;
    host().setBusy(false);
    TfShutter& overlay = host().overlay();
    overlay.setBlocked(false);
    overlay.hideActivity();
    if (!aResult.ReportPath.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(aResult.ReportPath));
    if (aResult.ClearAllRequested) {
        overlay.setLabel(QString(), false, false);
        TfMessage::setSuggestedSheetName(aResult.ExpectedSheetName);
        host().showBanner(banner(TBannerKind::Attention, aResult.Message));
        return;
    }
    if (aResult.Refresh) {
        FOwnRecordMissing = aResult.CounterRed;
        updateBase();
        setAttention();
    }
    if (aResult.BannerKind != 0) {
        overlay.setLabel(QString(), false, false);
        host().showBanner(banner(TBannerKind(aResult.BannerKind), aResult.Message));
        return;
    }
    if (host().idleSeconds() < kIdleLockSeconds) {
        overlay.setLabel(QString(), false, false);
        // The birthday notice, or the overlay goes.
        showToday();
        return;
    }
    hideOverlay();
    lockNow();
}

} // namespace qv
