/*
 * Creates, places and animates the controls along the catalogue's upper edge, and turns clicks and
 * typing into signals. The constructor makes the widgets, build() names and connects them, and
 * layout() and localize() can then be repeated when the width or the language changes. Typed text
 * passes through searchChanged(), which signals the edit at once and restarts a timer that reports
 * the pause later. The open filters, the parked lock button and the marker are kept as flags, the
 * last as a property on the update button, so that layouts, hints and finished animations agree on
 * the current state.
 */
#include "catalogue/CatalogHeader.h"

#include "catalogue/CatalogControls.h"
#include "catalogue/CatalogIcons.h"
#include "catalogue/CatalogParts.h"
#include "catalogue/CatalogRules.h"
#include "catalogue/CatalogState.h"
#include "catalogue/CatalogTexts.h"
#include "database/DirectoryRevision.h"
#include "platform/ShellState.h"
#include "services/AppContext.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/IFrameHost.h"
#include "shell/LabelLook.h"
#include "shell/ShellEvents.h"
#include "shell/SlideTime.h"
#include "shell/TUEdit.h"
#include "shell/WindowDecor.h"
#include "text/LocalizedText.h"

#include <QLabel>
#include <QPointer>

namespace qv {

using namespace catalogrules;

namespace {

// An opacity on the scale of 0 to 255, so 55 leaves the update picture at about 22 percent while a
// search text is present.
constexpr int kUpdateDimmed = 55;
constexpr int kFilterHeight = 32;
constexpr int kCounterGap = 8;

// A filter panel: its caption at the left, its switch at the right.
QWidget* filterPanel(QWidget* aParent, const QString& aName, QLabel*& aLabel, TFilterSwitch*& aSwitch)
{
    // The label and the switch go back through the reference parameters, but the panel owns them
    // as their Qt parent.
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

bool isOperator(const IFrameHost& aHost)
{
    return !aHost.context().shell().OperatorSecret.isEmpty();
}

} // namespace

TCatalogHeader::TCatalogHeader(const TCatalogParts& aParts)
    : QObject(aParts.Frame), FFrame(aParts.Frame), FHost(aParts.Host), FState(aParts.State),
      FHeader(new QWidget(aParts.Frame)), FAlphabet(new THeaderButton(FHeader)),
      FSort(new THeaderButton(FHeader)), FEntry(new QWidget(FHeader)), FSearch(new TUEdit(FEntry)),
      FBack(new QLabel(FEntry)), FCounter(new QLabel(FEntry)), FUpdate(new THeaderButton(FHeader)),
      FLock(new THeaderButton(aParts.Frame))
{
    // These calls belong in the body: the switch and label pointers are declared after the panels
    // with nullptr as default, so filling them from the initialiser list would be undone by those
    // defaults.
    FFilterCase = filterPanel(FFrame, QStringLiteral("cFilterCase"), FCaseLabel, FCaseSwitch);
    FFilterWord = filterPanel(FFrame, QStringLiteral("cFilterWord"), FWordLabel, FWordSwitch);
    FTyping.setSingleShot(true);
    FTyping.setInterval(kTypingDelay);
    connect(&FTyping, &QTimer::timeout, this, [this]() {
        // The pause counts only if the box still holds the text that started the timer. A text set
        // while the signals are blocked leaves FTyped behind, and the timeout then stays silent.
        if (FSearch->text() == FTyped)
            Q_EMIT searchSettled();
    });
}

void TCatalogHeader::build()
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

    // A click flips the checked state by itself; columnOpened() afterwards sets it to what the
    // column really does.
    FAlphabet->setCheckable(true);
    FAlphabet->setText(FCaption.Text);
    FAlphabet->setFont(pointFont(FFrame->font(), FCaption.fontSize(false)));
    connect(FAlphabet, &QAbstractButton::clicked, this, &TCatalogHeader::columnToggled);
    FSort->setPicture(catalogicons::sortIcon(catalogicons::TSortArrow::Up, palette::kWhite));
    FSort->hide();
    // The flat bar stays from the press until setSortDown() draws an arrow again.
    connect(FSort, &QAbstractButton::pressed, this, [this]() {
        FSort->setPicture(catalogicons::sortIcon(catalogicons::TSortArrow::Flat, palette::kWhite));
    });
    connect(FSort, &QAbstractButton::clicked, this, &TCatalogHeader::sortToggled);

    FSearch->FloatingHeader = false;
    FSearch->RestColor = TRestColor::MidBlue;
    FSearch->EscapeProtected = true;
    FSearch->ParkFocus = true;
    FSearch->UpdateTheme();
    connect(FSearch, &QLineEdit::textChanged, this, &TCatalogHeader::searchChanged);
    // The hint label lies over the edit, so it must let the mouse through for a click to reach the
    // search box.
    FBack->setAttribute(Qt::WA_TransparentForMouseEvents);
    setLabelColor(FBack, toQColor(palette::kSilver));
    FBack->setFont(FSearch->font());
    setLabelColor(FCounter, Qt::white);
    FCounter->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    FCounter->setCursor(Qt::PointingHandCursor);
    FCounter->setFocusPolicy(Qt::TabFocus);
    FCounter->setText(QStringLiteral("0"));

    FUpdate->setPicture(catalogicons::updateIcon(palette::kWhite));
    connect(FUpdate, &QAbstractButton::clicked, this, &TCatalogHeader::updateClicked);
    // The red dot gives a little under the pointer and comes back on release.
    for (const bool held : {true, false})
        connect(FUpdate, held ? &QAbstractButton::pressed : &QAbstractButton::released, this, [this, held]() {
            // An empty overlay means that no dot is shown, and a press must not bring one in.
            if (!FUpdate->overlay().isEmpty())
                FUpdate->setOverlay(catalogicons::syncDot(catalogrules::markerDotRadius(held)));
        });
    FLock->setPicture(catalogicons::lockIcon(palette::kWhite));
    connect(FLock, &QAbstractButton::clicked, this, &TCatalogHeader::lockClicked);

    connect(FCaseSwitch, &QAbstractButton::toggled, this, &TCatalogHeader::filterSwitched);
    connect(FWordSwitch, &QAbstractButton::toggled, this, &TCatalogHeader::filterSwitched);
}

void TCatalogHeader::layout()
{
    const int w = FFrame->width();
    const THeaderLayout header = headerLayout(w);
    FHeader->setGeometry(0, 0, w, kHeaderHeight);
    FAlphabet->setGeometry(0, 0, kButtonWidth, kHeaderHeight);
    FSort->setGeometry(kButtonWidth, 0, kSortWidth, kHeaderHeight);
    FEntry->setGeometry(header.SearchLeft, 0, header.SearchWidth, kHeaderHeight);
    // The counter takes its width from its text, at least 24, and the edit gets the rest. With a
    // search width of 300 and digits 30 wide, the counter is 34 wide and starts at 258; the edit
    // runs from 8 to 250, which leaves one gap of 8 between them.
    const int counterWidth = std::max(24, FCounter->fontMetrics().horizontalAdvance(FCounter->text()) + 4);
    FCounter->setGeometry(header.SearchWidth - counterWidth - kCounterGap, 0, counterWidth, kHeaderHeight);
    FSearch->setGeometry(kCounterGap, 0, header.SearchWidth - counterWidth - 3 * kCounterGap, kHeaderHeight);
    FBack->setGeometry(FSearch->geometry().adjusted(2, 0, 0, 0));
    FUpdate->setGeometry(header.UpdateLeft, 0, kButtonWidth, kHeaderHeight);
    // A parked lock button keeps its place above the upper edge, so resizing the frame does not
    // bring it back.
    FLock->setGeometry(header.LockLeft, FLockAway ? -kHeaderHeight : 0, kButtonWidth, kHeaderHeight);
    for (QWidget* panel : {FFilterCase, FFilterWord}) {
        QLabel* label = panel == FFilterCase ? FCaseLabel : FWordLabel;
        TFilterSwitch* toggle = panel == FFilterCase ? FCaseSwitch : FWordSwitch;
        panel->resize(header.SearchWidth, kFilterHeight);
        // A sliding panel is left to its animation. A resting one follows the search box sideways
        // and keeps its height on the frame, which showFilters() decides.
        if (!isAnimating(panel))
            panel->move(header.SearchLeft, panel->y());
        label->setGeometry(12, 0, header.SearchWidth - 24 - toggle->width(), kFilterHeight);
        toggle->move(header.SearchWidth - 12 - toggle->width(), (kFilterHeight - toggle->height()) / 2);
    }
}

void TCatalogHeader::localize()
{
    FAlphabet->setToolTip(localizeText(catalogtexts::kConfigure));
    FAlphabet->setAccessibleName(FAlphabet->toolTip());
    FSort->setToolTip(localizeText(catalogtexts::kSort));
    FSort->setAccessibleName(FSort->toolTip());
    FBack->setText(localizeText(catalogtexts::kSearch));
    FSearch->setAccessibleName(FBack->text());
    FCounter->setAccessibleName(localizeText(catalogtexts::kRecordCounter));
    // Only an operator's hint depends on the marker. Until setAttention() has stored the property
    // it reads as false, which gives the hint that no synchronisation is required.
    const QString updateHint = !isOperator(FHost) ? catalogtexts::kUpdate
                               : FUpdate->property("qvChanges").toBool()
                                   ? catalogtexts::kSynchronize
                                   : catalogtexts::kSynchronizationNotRequired;
    FUpdate->setToolTip(localizeText(updateHint));
    FUpdate->setAccessibleName(FUpdate->toolTip());
    FLock->setAccessibleName(localizeText(catalogtexts::kLock));
    // The tooltip is dropped while locked, but the accessible name stays for screen readers.
    FLock->setToolTip(FState.Locked ? QString() : FLock->accessibleName());
    FCaseLabel->setText(localizeText(catalogtexts::kCaseSensitive));
    FWordLabel->setText(localizeText(wordSwitchLabel(FSearch->text())));
    FCaseSwitch->setAccessibleName(FCaseLabel->text());
    FWordSwitch->setAccessibleName(FWordLabel->text());
}

void TCatalogHeader::restyleCounter()
{
    const TCounterStyle style = counterStyle(!FSearch->text().isEmpty(), FCaseSwitch->isChecked(),
                                             FWordSwitch->isChecked(), FState.OwnRecordMissing);
    QFont font = FCounter->font();
    font.setBold(style.Bold);
    font.setUnderline(style.Underline);
    FCounter->setFont(font);
    setLabelColor(FCounter, style.Red ? toQColor(palette::kRed) : QColor(Qt::white));
    // Bold digits are wider, so the counter and the edit beside it have to be measured again.
    layout();
}

void TCatalogHeader::setCaption(const TIndexCaption& aCaption, bool aColumnOpen)
{
    // An unchanged caption returns before the font is touched, so aColumnOpen matters only
    // together with a new caption. When the column alone changes, columnOpened() sets the size.
    if (aCaption == FCaption && FAlphabet->text() == aCaption.Text)
        return;
    FCaption = aCaption;
    FAlphabet->setText(aCaption.Text);
    FAlphabet->setFont(pointFont(FFrame->font(), aCaption.fontSize(aColumnOpen)));
}

void TCatalogHeader::columnOpened(bool aOpen)
{
    // setChecked() does not emit clicked, so following the column here does not send columnToggled
    // again.
    FAlphabet->setChecked(aOpen);
    FSort->setVisible(aOpen);
    FAlphabet->setFont(pointFont(FFrame->font(), FCaption.fontSize(aOpen)));
}

void TCatalogHeader::setSortDown(bool aDown)
{
    FSort->setPicture(catalogicons::sortIcon(
        aDown ? catalogicons::TSortArrow::Down : catalogicons::TSortArrow::Up, palette::kWhite));
}

void TCatalogHeader::searchChanged(const QString& aText)
{
    const QString kept = searchBoxText(aText);
    if (kept != aText) {
        // "§" separates the fields of a searched text: it is never searched.
        const int caret =
            FSearch->cursorPosition() - int(aText.left(FSearch->cursorPosition()).count(kFieldSeparator));
        // Without the blocker, setText() would emit textChanged and enter this method a second
        // time.
        const QSignalBlocker quiet(FSearch);
        FSearch->setText(kept);
        FSearch->setCursorPosition(caret);
    }
    FTyped = kept;
    FWordLabel->setText(localizeText(wordSwitchLabel(kept)));
    Q_EMIT searchEdited();
    FBack->setVisible(kept.isEmpty());
    FUpdate->setPictureOpacity(kept.isEmpty() ? 255 : kUpdateDimmed);
    restyleCounter();
    // Starting a running timer begins its interval anew, so each edit postpones searchSettled.
    // FTyped is already set by then.
    FTyping.start();
}

void TCatalogHeader::showFilters(bool aShow)
{
    // A repeated request changes nothing on the screen; asking again for open panels only puts the
    // focus back on the first switch.
    if (aShow == FFiltersOpen) {
        if (aShow)
            FCaseSwitch->setFocus();
        return;
    }
    FFiltersOpen = aShow;
    const THeaderLayout header = headerLayout(FFrame->width());
    if (aShow) {
        FWordLabel->setText(localizeText(wordSwitchLabel(FSearch->text())));
        for (QWidget* panel : {FFilterCase, FFilterWord}) {
            // Both panels start with their lower edge on the header's lower edge and slide down
            // from there.
            panel->setGeometry(header.SearchLeft, kHeaderHeight - kFilterHeight, header.SearchWidth,
                               kFilterHeight);
            panel->show();
            panel->raise();
        }
        // Sent after the panels are raised and before they move, so a listener can still change
        // the stacking order ahead of the slide.
        Q_EMIT filtersOpening();
        // The case panel travels 32 and the word panel 64, below it; with 150 and 300 as their
        // times, both move at the same average speed.
        animateBounds(FFilterCase, true, header.SearchLeft, kHeaderHeight, header.SearchWidth, kFilterHeight,
                      150);
        animateBounds(FFilterWord, true, header.SearchLeft, kHeaderHeight + kFilterHeight, header.SearchWidth,
                      kFilterHeight, 300);
        FCaseSwitch->setFocus();
        FHost.escapes().push(FFilterCase, [this]() {
            if (!FFiltersOpen)
                return false;
            // EscapeFirst may use up the key, in which case the panels stay open and the focus
            // does not move.
            if (EscapeFirst && EscapeFirst())
                return true;
            showFilters(false);
            FSearch->setFocus();
            return true;
        });
        return;
    }
    FHost.escapes().remove(FFilterCase);
    for (QWidget* panel : {FFilterCase, FFilterWord}) {
        QPointer<QWidget> guarded(panel);
        animateBounds(panel, true, header.SearchLeft, kHeaderHeight - 2 * kFilterHeight, header.SearchWidth,
                      kFilterHeight, panel == FFilterCase ? 300 : 150, 0, TEase::InInverted,
                      [guarded, this]() {
                          // The panel is hidden only when its slide ends, and only if the filters
                          // were not opened again meanwhile; otherwise the late end step would
                          // hide a panel that is in use.
                          if (guarded && !FFiltersOpen)
                              guarded->hide();
                      });
    }
}

void TCatalogHeader::slideLockAway(bool aAway)
{
    // Set before the slide, so that a layout in the meantime aims at the same end position.
    FLockAway = aAway;
    animateBounds(FLock, true, FLock->x(), aAway ? -FLock->height() : 0, FLock->width(), FLock->height(),
                  kSlide);
}

void TCatalogHeader::setAttention()
{
    const TDbResult<bool> changes = FHost.context().module().hasUnpublishedChanges();
    // A query that fails counts as no unpublished changes.
    const bool unpublished = changes && changes.Value;
    const catalogrules::TMarkerSlide slide =
        catalogrules::markerSlide(FUpdate->property("qvChanges").toBool(), unpublished, FUpdate->height());
    if (!slide.Moves)
        return;
    // Stored before the signal goes out, because localize() reads the property to choose the
    // operator's hint.
    FUpdate->setProperty("qvChanges", unpublished);
    Q_EMIT markerChanged();
    // A marker still on its way lands first, so that both pictures start
    // from their places.
    finishAnimations(FUpdate);
    // The button has two layers: the overlay carries the dot and the picture carries the update
    // icon. dotIn says which one enters; the other leaves.
    const bool dotIn = slide.In == catalogrules::TMarkerPicture::Dot;
    if (dotIn) {
        // The dot may arrive while the button is held down, so its radius follows the present
        // state.
        FUpdate->setOverlay(catalogicons::syncDot(catalogrules::markerDotRadius(FUpdate->isDown())));
        FUpdate->setOverlayShift(slide.InFrom);
    } else {
        // An earlier slide may have hidden the picture at its end, so it is shown again before it
        // moves in.
        FUpdate->setPictureShown(true);
        FUpdate->setPictureShift(slide.InFrom);
    }
    constexpr int kMarkerIn = 1, kMarkerOut = 2;
    QPointer<THeaderButton> button(FUpdate);
    // Makes the step function for one layer: true moves the overlay, false the picture. The
    // guarded pointer is checked at each step because the button may be gone before the slide
    // ends.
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
    // When changes appear, the dot runs from InFrom to 0 here while the update icon runs from 0 to
    // OutTo below; once all is published, the layers swap roles.
    animateValue(FUpdate, false, slide.InFrom, 0, slide.InDuration, kMarkerIn, TEase::InInverted,
                 shift(dotIn));
    // What leaves is hidden once out of sight; the window's icon takes or
    // loses the red dot with it.
    IFrameHost* frameHost = &FHost;
    animateValue(FUpdate, false, 0, slide.OutTo, slide.OutDuration, kMarkerOut, TEase::InInverted,
                 shift(!dotIn), [button, dotIn, frameHost]() {
                     if (!button)
                         return;
                     frameHost->decor().setWindowMark(dotIn ? TWindowMark::Unpublished : TWindowMark::None);
                     if (dotIn)
                         button->setPictureShown(false);
                     else
                         button->setOverlay(QString());
                 });
}

} // namespace qv
