/*
 * Puts the catalogue's banners over a dimmed frame and copies contact data to the clipboard. Cards
 * and the account panel remember their record by PIN, not by row, because the list can be rebuilt
 * while they stand; the row is looked up again at each use. The banner paths settle the overlay
 * first and then hand the host a banner, and the birthday check fades the overlay away when it has
 * nothing to show. The lock, the busy state and a running update, shared through the catalogue's
 * state and the context, hold back the daily tick.
 */
#include "catalogue/CardPresenter.h"

#include "catalogue/Birthdays.h"
#include "catalogue/CardTexts.h"
#include "catalogue/CatalogHeader.h"
#include "catalogue/CatalogParts.h"
#include "catalogue/CatalogRules.h"
#include "catalogue/CatalogState.h"
#include "catalogue/CatalogTexts.h"
#include "catalogue/RecordCard.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TCardCode.h"
#include "catalogue/TRecordList.h"
#include "catalogue/VCard.h"
#include "database/DirectoryRevision.h"
#include "import/ImportMessages.h"
#include "platform/Clock.h"
#include "platform/ShellState.h"
#include "platform/VersionInfo.h"
#include "services/AppContext.h"
#include "shell/Animations.h"
#include "shell/IFrameHost.h"
#include "shell/Overlay.h"
#include "shell/SlideTime.h"
#include "shell/TFrame.h"
#include "shell/TfMessage.h"
#include "text/DiagnosticHeader.h"
#include "text/LocalizedText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>

#include <utility>

namespace qv {

using namespace catalogrules;

namespace {
// Milliseconds between two ticks, so a new day is noticed about half a minute late at most, unless
// dayTick holds it back.
constexpr int kDayCheck = 30000;
} // namespace

// The header and the list are dereferenced here, so both must exist before the presenter. The
// frame becomes its QObject parent and deletes it.
TCardPresenter::TCardPresenter(const TCatalogParts& aParts)
    : QObject(aParts.Frame), FFrame(aParts.Frame), FHost(aParts.Host), FState(aParts.State),
      FHeader(*aParts.Header), FList(*aParts.List)
{
    // The timer is only prepared here; no tick comes before startDayTimer.
    FDayTimer.setInterval(kDayCheck);
    connect(&FDayTimer, &QTimer::timeout, this, &TCardPresenter::dayTick);
}

void TCardPresenter::startDayTimer()
{
    FDayTimer.start();
}

// ---- the overlay under the banners ----

void TCardPresenter::showOverlay(const QString& aLabel)
{
    IOverlay& overlay = FHost.overlay();
    // Only a hidden overlay starts a fade. One that already shows just takes the new label, so a
    // flow can change its text from step to step without a second fade.
    if (!overlay.isVisible())
        overlay.setVisibility(TOverlayLevel::Dim, kSlide, true, true);
    overlay.setLabel(aLabel, false, true);
}

void TCardPresenter::hideOverlay()
{
    IOverlay& overlay = FHost.overlay();
    if (!overlay.isVisible())
        return;
    // The move under way ends first, since a new one cannot start during it.
    overlay.finishMoves();
    overlay.setVisibility(TOverlayLevel::Hidden, kSlide, false, false);
}

void TCardPresenter::dimForBanner()
{
    // An overlay still fading out (the unlock's) is finished first: a new
    // one cannot start while it moves.
    IOverlay& overlay = FHost.overlay();
    if (overlay.inTransition())
        overlay.finishMoves();
    // Asked only after finishMoves, which may just have completed a fade to hidden. An overlay
    // that still shows keeps its dimming and only loses the label of the flow before.
    if (!overlay.isVisible()) {
        prepareBackground();
        overlay.setVisibility(TOverlayLevel::Dim, kSlide, false, false);
    } else {
        overlay.setLabel(QString(), false, false);
    }
}

void TCardPresenter::prepareBackground()
{
    FList.list()->setHotSuppressed(true);
}

void TCardPresenter::flashOverlay()
{
    // A short flash says "copied" without a word.
    IOverlay& overlay = FHost.overlay();
    // An overlay that already shows belongs to a banner or a flow, and the end of the flash would
    // hide it.
    if (overlay.isVisible())
        return;
    prepareBackground();
    // The fade in takes 100 ms and the timer below fires at 200 ms, so the full dimming stands for
    // about 100 ms before it fades out over kSlide.
    overlay.setVisibility(TOverlayLevel::Dim, 100, false, false);
    QPointer<TCardPresenter> self(this);
    QTimer::singleShot(200, this, [self]() {
        if (self && self->FHost.overlay().isVisible())
            self->FHost.overlay().setVisibility(TOverlayLevel::Hidden, kSlide, false, false);
    });
}

// ---- the record card and the contacts ----

void TCardPresenter::openCard(int aRow)
{
    // The range check also takes the -1 that stands for no selection.
    if (FState.Locked || aRow < 0 || aRow >= FList.list()->count())
        return;
    IOverlay& overlay = FHost.overlay();
    // Unlike dimForBanner, which finishes a move, a request during a move is dropped here.
    if (overlay.isVisible() && overlay.inTransition())
        return;
    if (!overlay.isVisible()) {
        prepareBackground();
        overlay.setVisibility(TOverlayLevel::Dim, kSlide, false, false);
    }
    // Set before showCard, which finds its row through this PIN alone.
    FCardPin = FList.pinOf(aRow);
    showCard();
}

void TCardPresenter::showCard()
{
    // Looked up on every call, because Repeat can come after the list has changed. A record that
    // is gone gives a negative row and no new card.
    const int row = FList.rowOfPin(FCardPin);
    if (row < 0)
        return;
    const TCatalogueView view = FList.currentView();
    TCardOptions card;
    card.Positions = view.Positions;
    card.Operator = view.Operator;
    card.Locale = FList.locale();
    card.VendorHost = vendorWebsiteHost();
    TBannerOptions options =
        banner(TBannerKind::Employee, recordCard(FHost.context().module().records(), row, card));
    options.Copy = [this]() { getContacts(true); };
    // A copy for the lambdas: the vCard actions stay with this card's record even when FCardPin
    // moves on to another. The Copy action above reads FCardPin when it is pressed.
    const QString pin = FCardPin;
    options.CopyAlternate = [this, pin]() { copyVCard(pin); };
    // Built once for the code on the banner, while copyVCard builds the text afresh at each copy.
    const QByteArray vcard = vCardOf(row);
    options.Aside = [this, vcard, pin](QWidget* aBanner) -> QWidget* {
        auto* code = new TCardCode(vcard, aBanner);
        connect(code, &TCardCode::copyRequested, this, [this, pin]() { copyVCard(pin); });
        return code;
    };
    // A new language makes the card anew (its captions are composed here).
    options.Repeat = [this]() { showCard(); };
    FHost.showBanner(options);
}

QByteArray TCardPresenter::vCardOf(int aRow)
{
    TmDatamodule& module = FHost.context().module();
    QString organisation;
    // A failed or empty read is no error here: the organisation stays empty and the vCard is still
    // made.
    if (const TDbResult<TRecordSet> company = module.selectAll('c'); company && !company.Value.isEmpty())
        organisation = company.Value.text(0, u"na");
    return vCards(module.records(), {aRow}, FList.currentView().Positions.NameOrder, organisation);
}

void TCardPresenter::copyVCard(const QString& aPin)
{
    const int row = FList.rowOfPin(aPin);
    if (row < 0)
        return;
    QGuiApplication::clipboard()->setText(QString::fromUtf8(vCardOf(row)));
}

void TCardPresenter::getContacts(bool aFull)
{
    TAppContext& context = FHost.context();
    const TRecordSet& records = context.module().records();
    // The full form follows the card's PIN, not the list's selection. It needs no flash, as
    // flashOverlay does nothing while the overlay under a card shows.
    if (aFull) {
        const int row = FList.rowOfPin(FCardPin);
        if (row >= 0)
            QGuiApplication::clipboard()->setText(
                fullContacts(records, row, diagnosticHeader(), vendorWebsiteHost()));
        return;
    }
    const int row = FList.selected();
    if (row < 0)
        return;
    if (FList.operatorView()) {
        // The operator copies the employee's sign-in message, as the
        // account panel's copy button does.
        IAccountPanel* panel = FHost.accountPanel();
        // Checked before the flash, which would otherwise announce a copy that never happened.
        if (!panel)
            return;
        flashOverlay();
        panel->copyCredentials(FList.pinOf(row).toLongLong());
        return;
    }
    const TFieldPositions positions = FList.currentView().Positions;
    // Where the view shows no contacts, the clipboard stays as it was and nothing flashes.
    if (!contactsShown(positions))
        return;
    flashOverlay();
    QGuiApplication::clipboard()->setText(shortContacts(records, row, positions));
}

// ---- the list's menu and the account panel ----

void TCardPresenter::listContext(int aRow)
{
    TAppContext& context = FHost.context();
    if (!FList.operatorView()) {
        // A user's right click brings today's birthdays back: the notice
        // time a day before now on the frame's clock.
        noteBirthdayNotice(context.module(), clock().nowLocalSeconds() - kSecondsPerDay);
        // Called directly, because dayTick would return at once on a day that was already checked.
        showToday();
        return;
    }
    const int selected = FList.selected();
    // A click outside every item falls back to the selection: aRow -1 with row 4 selected opens
    // the account of row 4, and with nothing selected the next check returns.
    const int row = aRow >= 0 ? aRow : selected;
    if (row < 0)
        return;
    IAccountPanel* panel = FHost.accountPanel();
    if (!panel)
        return;
    prepareBackground();
    TRecordList* list = FList.list();
    // The selection follows the click only if there was one before. Otherwise the account opens
    // for the row while the list stays unselected, and itemSelected carries that to the panel and
    // the callback.
    if (selected >= 0)
        list->setSelected(row, false);
    FCardPin = FList.pinOf(row);
    const bool itemSelected = selected >= 0;
    QPointer<TCardPresenter> self(this);
    panel->openAccount(FList.pinOf(row).toLongLong(), itemSelected, [self, itemSelected]() {
        if (!self)
            return;
        // Taken before updateBase, which can renumber the rows: a record that stood in row 5 may
        // come back in row 7, and only its PIN finds it there.
        const QString pin = self->FCardPin;
        self->FList.updateBase();
        if (itemSelected)
            self->FList.list()->setSelected(self->FList.rowOfPin(pin), false);
        self->FList.list()->viewport()->update();
        self->FHeader.setAttention();
    });
}

void TCardPresenter::showListMenu()
{
    if (FState.Locked)
        return;
    TRecordList* list = FList.list();
    const int row = list->selected();
    QMenu menu(FFrame);
    menu.setObjectName(QStringLiteral("cListMenu"));
    menu.setAccessibleName(localizeText(catalogtexts::kRecordList));
    QAction* card = menu.addAction(localizeText(cardtexts::kOpenCard));
    QAction* contacts = menu.addAction(localizeText(cardtexts::kCopyContacts));
    QAction* vcard = menu.addAction(localizeText(cardtexts::kCopyAsVCard));
    // Stays null for a user. The comparison at the end cannot match it by accident, since a null
    // choice has returned by then.
    QAction* account = FList.operatorView() ? menu.addAction(localizeText(cardtexts::kAccount)) : nullptr;
    for (QAction* action : {card, contacts, vcard})
        action->setEnabled(row >= 0);
    if (account)
        account->setEnabled(row >= 0);
    // The menu opens at the middle of the selected row, held within the viewport when that row is
    // scrolled away: an offset of 580 with items 40 high gives 600, which a viewport 500 high cuts
    // to 500.
    const QPoint at = row >= 0 ? QPoint(24, std::clamp(list->rowOffset(row) + list->itemHeight() / 2, 0,
                                                       list->viewport()->height()))
                               : QPoint(24, 24);
    QAction* chosen = menu.exec(list->viewport()->mapToGlobal(at));
    if (!chosen)
        return;
    if (chosen == card)
        openCard(row);
    else if (chosen == contacts)
        getContacts(false);
    else if (chosen == vcard)
        copyVCard(FList.pinOf(row));
    else if (chosen == account)
        listContext(row);
}

// ---- information and birthdays ----

void TCardPresenter::showInformation()
{
    if (FState.Locked)
        return;
    IOverlay& overlay = FHost.overlay();
    if (overlay.isVisible() && overlay.inTransition())
        return;
    TAppContext& context = FHost.context();
    const TCatalogueView view = FList.currentView();
    TInformationInput input;
    input.Operator = view.Operator;
    input.NameOrder = view.Positions.NameOrder;
    input.Website = context.settings().WebsiteAddress;
    input.VendorHost = vendorWebsiteHost();
    input.Locale = FList.locale();
    // Read before the dimming; a failure takes the same path and shows its message as an error
    // banner, without a Repeat.
    const TDbResult<QString> text = informationText(context.module(), input);
    dimForBanner();
    if (!text) {
        FHost.showBanner(banner(TBannerKind::Error, text.Status.Message));
        return;
    }
    TBannerOptions options = banner(TBannerKind::Base, text.Value);
    // Repeat runs the whole method again, so the text is read and composed anew.
    options.Repeat = [this]() { showInformation(); };
    FHost.showBanner(options);
}

void TCardPresenter::dayTick()
{
    const qint64 day = localDate(clock().nowLocalSeconds()).toJulianDay();
    // A tick held back leaves FDay alone, so the next one tries again: a day that begins under the
    // lock gets its check at the first tick after the conditions clear. FDay starts at 0, which no
    // current day matches.
    if (day == FDay || FState.Locked || !FState.Loaded || FState.busy()
        || FHost.context().shell().UpdateInProgress || FHost.overlay().isVisible())
        return;
    showToday();
}

void TCardPresenter::showToday()
{
    TAppContext& context = FHost.context();
    if (!context.module().isOpen())
        return;
    // Noted before the check and whatever its outcome, so a failed check is not repeated by every
    // tick of the same day. With a closed module the day stays unchecked.
    FDay = localDate(clock().nowLocalSeconds()).toJulianDay();
    const TCatalogueView view = FList.currentView();
    TBirthdayCheckInput input;
    input.Now = clock().nowLocalSeconds();
    input.Operator = view.Operator;
    input.Idle = FHost.idleSeconds() >= kIdleLockSeconds;
    input.Locked = FState.Locked;
    input.FrameHeight = FFrame->height();
    input.NameOrder = view.Positions.NameOrder;
    input.VendorHost = vendorWebsiteHost();
    // The first check of a run takes what the first unlock read beside the
    // list; later ones read here, between the UI's own statements on the one
    // connection. The notice time is written here in either case.
    const std::shared_ptr<const TBirthdayRows> readAhead = std::exchange(FBirthdays, nullptr);
    // The pointer is null on later checks, as the exchange has emptied FBirthdays; readAhead keeps
    // the rows alive during the call.
    const TBirthdayCheck check = birthdayCheck(context.module(), input, readAhead.get());
    IOverlay& overlay = FHost.overlay();
    switch (check.Outcome) {
    case TBirthdayOutcome::AccountMissing:
        FState.OwnRecordMissing = true;
        FHeader.restyleCounter();
        dimForBanner();
        FHost.showBanner(banner(TBannerKind::Attention, importtext::kAccountNotFound));
        return;
    case TBirthdayOutcome::Notice:
        dimForBanner();
        FHost.showBanner(banner(TBannerKind::Today, check.Text));
        return;
    case TBirthdayOutcome::Quiet:
    case TBirthdayOutcome::Failed:
        // No banner follows, so an overlay left standing is faded out here, unless a busy flow or
        // an update still needs it. A failed check ends as silently as a quiet one.
        if (overlay.isVisible() && !FState.busy() && !context.shell().UpdateInProgress)
            hideOverlay();
        return;
    }
}

} // namespace qv
