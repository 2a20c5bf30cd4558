#include "Frames.h"
#include "catalogue/CatalogControls.h"
#include "catalogue/CatalogHeader.h"
#include "catalogue/CatalogRules.h"
#include "catalogue/LockController.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TInputList.h"
#include "catalogue/TLevelList.h"
#include "catalogue/TLockView.h"
#include "catalogue/TRecordList.h"
#include "catalogue/TfCatalog.h"
#include "database/Datamodule.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "platform/Clock.h"
#include "platform/ShellState.h"
#include "security/KeyStore.h"
#include "services/AppContext.h"
#include "shell/Animations.h"
#include "shell/TCaptionButton.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "shell/WindowChrome.h"

#include "CatalogueSession.h"
#include "EventWait.h"
#include "InputHelpers.h"
#include "ScreenReaderNames.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using qv::test::accessibleName;
using qv::test::insertInto;
using qv::test::spin;
using qv::test::waitUntil;

namespace {

const QString kCode = test::TCatalogueSession::kLockCode;
constexpr int kPeople = 30;

// Records a user sees: blocked ones (ty 0) never reach a user's list.
int userRecords()
{
    const TDbResult<TRecordSet> counted =
        dataModule().connection().query(QStringLiteral("SELECT COUNT(*) AS n FROM u WHERE ty IN (1, 2)"));
    return counted ? int(counted.Value.value(0, u"n").toInteger()) : -1;
}

QString positionsLine()
{
    QFile file(localFile(kPositionsFile));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void mouse(QWidget* aTarget, QEvent::Type aType, const QPoint& aLocal, const QPoint& aTravel = {})
{
    const QPointF local(aLocal + aTravel);
    const QPointF global(aTarget->mapToGlobal(aLocal) + aTravel);
    const Qt::MouseButtons held = aType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(aType, local, global, Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(aTarget, &event);
}

void drag(QWidget* aTarget, const QPoint& aPress, const QPoint& aTravel)
{
    mouse(aTarget, QEvent::MouseButtonPress, aPress);
    mouse(aTarget, QEvent::MouseMove, aPress, QPoint(aTravel.x() / 2, aTravel.y() / 2));
    mouse(aTarget, QEvent::MouseMove, aPress, aTravel);
    mouse(aTarget, QEvent::MouseButtonRelease, aPress, aTravel);
}

// Tab from the focused control until the focus comes back to it: the
// controls met, starting with that one.
QList<QWidget*> tabCycle()
{
    QList<QWidget*> met;
    QWidget* first = QApplication::focusWidget();
    QWidget* now = first;
    for (int step = 0; now && step < 80; ++step) {
        met.append(now);
        QTest::keyClick(now, Qt::Key_Tab);
        now = QApplication::focusWidget();
        if (now == first)
            break;
    }
    return met;
}

} // namespace

// A user's sample profile under a temporary data home; the server of its
// demonstration address refuses connections at once, so the catalogue
// starts offline with its local directory.
class CatalogFrame : public test::TCatalogueSession {
protected:
    CatalogFrame() { FClockStart = 1'700'000'000; }
    void SetUp() override
    {
        TCatalogueSession::SetUp();
        ASSERT_TRUE(writeProfile({.People = kPeople}));
    }

    // The window on aContext, shown, with the lock view waiting for the code.
    TfCatalog* start(TAppContext& aContext = TAppContext::process())
    {
        showWindow(aContext);
        return lockView();
    }

    bool unlock(TfCatalog* aCatalog)
    {
        insertInto(aCatalog->lock().view()->codeEdit(), kCode);
        return unlocked(aCatalog);
    }
};

TEST_F(CatalogFrame, WrongCodeStaysRightCodeOpensTheListAtItsLastCharacter)
{
    TfCatalog* catalog = start();
    ASSERT_NE(catalog, nullptr);
    EXPECT_TRUE(catalog->lockScreenShown());
    EXPECT_TRUE(FMain->sizeFrozen()); // the lock view holds the window's size
    TUEdit* code = catalog->lock().view()->codeEdit();

    // A wrong code is simply left in the field: no message, still locked.
    insertInto(code, QStringLiteral("2581"));
    spin(300);
    EXPECT_TRUE(catalog->lockScreenShown());
    EXPECT_EQ(code->text(), QStringLiteral("2581"));
    EXPECT_FALSE(code->isReadOnly());
    EXPECT_TRUE(FMain->banner() == nullptr || !FMain->banner()->isVisible());

    // The right code opens at its last character, without Enter.
    code->clear();
    insertInto(code, kCode.left(3));
    spin(100);
    EXPECT_FALSE(code->isReadOnly());
    insertInto(code, kCode.right(1));
    EXPECT_TRUE(code->isReadOnly()); // taken at once
    ASSERT_TRUE(unlocked(catalog));
    const int shown = userRecords();
    EXPECT_GT(shown, 0);
    EXPECT_LE(shown, kPeople);
    EXPECT_EQ(catalog->records().list()->count(), shown);
    EXPECT_EQ(catalog->header().counter()->text(), QString::number(shown));
    // The sample has birthdays today: their notice comes first, and a click
    // on the dimmed view closes it.
    ASSERT_TRUE(waitUntil([&] { return FMain->banner() && FMain->banner()->isVisible(); }));
    EXPECT_EQ(FMain->banner()->kind(), TBannerKind::Today);
    ASSERT_TRUE(waitUntil([&] { return !FMain->overlay().inTransition(); }));
    FMain->overlay().doFake();
    EXPECT_TRUE(waitUntil([&] { return !FMain->sizeFrozen(); })); // once the overlay has gone
    EXPECT_TRUE(catalog->lock().loaded());

    // The search waits for the typing to pause, then filters.
    const QString last = dataModule().records().text(0, u"ln");
    catalog->header().searchEdit()->setText(last);
    EXPECT_EQ(catalog->records().list()->count(), shown); // not yet: the typing may go on
    ASSERT_TRUE(waitUntil([&] { return catalog->records().list()->count() < shown; }, 2000));
    EXPECT_GE(catalog->records().list()->count(), 1);
    EXPECT_TRUE(catalog->header().counter()->font().bold());
    catalog->header().searchEdit()->setText(QStringLiteral("zz§") + QStringLiteral("qq"));
    EXPECT_EQ(catalog->header().searchEdit()->text(), QStringLiteral("zzqq")); // "§" never stays
    // Escape empties the search box before it closes the open field column.
    ASSERT_TRUE(catalog->records().columnOpen());
    catalog->header().searchEdit()->setFocus();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(FMain->formKeyDown(&escape));
    EXPECT_TRUE(catalog->header().searchEdit()->text().isEmpty());
    EXPECT_TRUE(catalog->records().columnOpen());
    ASSERT_TRUE(waitUntil([&] { return catalog->records().list()->count() == shown; }, 2000));
    EXPECT_TRUE(FMain->formKeyDown(&escape));
    EXPECT_FALSE(catalog->records().columnOpen());

    // Locking again, then the code again: the list comes back without a flow.
    catalog->lockNow();
    EXPECT_TRUE(catalog->lockScreenShown());
    ASSERT_TRUE(waitUntil([&] { return !code->isReadOnly(); }, 5000));
    EXPECT_TRUE(code->text().isEmpty());
    insertInto(code, kCode);
    ASSERT_TRUE(waitUntil([&] { return !catalog->lockScreenShown(); }, 2000));
    EXPECT_EQ(catalog->records().list()->count(), shown);
}

TEST_F(CatalogFrame, IdleLocksAfter45SecondsButNotWhileAFlowRuns)
{
    TShellState& shell = FShell;
    TfCatalog* catalog = start(ownContext(TClockOf::Session));
    test::ScopedClock& fixed = *FClock;
    ASSERT_NE(catalog, nullptr);
    ASSERT_TRUE(unlock(catalog));

    // Busy (an update or import runs): 46 seconds idle do not lock.
    shell.UpdateInProgress = true;
    fixed.set(1'700'000'046);
    ASSERT_EQ(FMain->idleSeconds(), 46);
    FMain->checkIdle();
    EXPECT_FALSE(catalog->lockScreenShown());

    // Not busy: 45 seconds are not yet too long, 46 are.
    shell.UpdateInProgress = false;
    const QPointF inside(10, 10);
    QMouseEvent move(QEvent::MouseMove, inside, FMain->mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(FMain.get(), &move);
    fixed.set(1'700'000'091);
    FMain->checkIdle();
    EXPECT_FALSE(catalog->lockScreenShown());
    fixed.set(1'700'000'092);
    FMain->checkIdle();
    EXPECT_TRUE(catalog->lockScreenShown());
    EXPECT_TRUE(FMain->sizeFrozen());
}

TEST_F(CatalogFrame, HeaderLaysItselfOutAtEveryWidth)
{
    TfCatalog* catalog = start();
    ASSERT_NE(catalog, nullptr);
    ASSERT_TRUE(unlock(catalog));
    for (const int width : {958, 1024, 1366, 1920}) {
        catalog->resize(width, 639);
        const catalogrules::THeaderLayout header = catalogrules::headerLayout(width);
        EXPECT_EQ(catalog->header().searchBox()->geometry(),
                  QRect(header.SearchLeft, 0, header.SearchWidth, 32))
            << "width " << width;
        EXPECT_EQ(catalog->header().updateButton()->x(), header.UpdateLeft) << "width " << width;
        EXPECT_EQ(catalog->header().lockButton()->x(), header.LockLeft) << "width " << width;
        EXPECT_EQ(catalog->records().list()->width() + catalog->records().list()->x(), width);
    }
    catalog->resize(958, 639);
    EXPECT_EQ(catalog->header().searchBox()->geometry(), QRect(288, 0, 382, 32));
}

// The header bar is the window's caption: dragging it moves the window and
// a double click maximises it or gives it its size back; the search box in
// the bar keeps its own clicks.
TEST_F(CatalogFrame, TheHeaderMovesAndMaximisesTheWindow)
{
    TfCatalog* catalog = start();
    ASSERT_NE(catalog, nullptr);
    ASSERT_TRUE(unlock(catalog));
    // The birthday notice of the sample comes first: a click on the dimmed
    // view closes it; the window keeps its size until it has gone.
    ASSERT_TRUE(dismissNotice());
    ASSERT_TRUE(waitUntil([&] { return FMain->minimumSize() != FMain->maximumSize(); }));
    QWidget* header = catalog->findChild<QWidget*>(QStringLiteral("cHeader"));
    ASSERT_NE(header, nullptr);
    const QPoint grip(catalog->header().searchBox()->x() - 20, 10);
    ASSERT_EQ(header->childAt(grip), nullptr);

    const QPoint before = FMain->pos();
    // (One move: the events' screen points are taken before the window moves.)
    mouse(header, QEvent::MouseButtonPress, grip);
    mouse(header, QEvent::MouseMove, grip, QPoint(40, 26));
    mouse(header, QEvent::MouseButtonRelease, grip, QPoint(40, 26));
    EXPECT_EQ(FMain->pos(), before + QPoint(40, 26));

    mouse(header, QEvent::MouseButtonDblClick, grip);
    EXPECT_TRUE(waitUntil([&] { return FMain->isMaximized(); }));
    mouse(header, QEvent::MouseButtonDblClick, grip);
    EXPECT_TRUE(waitUntil([&] { return !FMain->isMaximized(); }));

    mouse(catalog->header().searchEdit(), QEvent::MouseButtonDblClick, QPoint(20, 10));
    spin(100);
    EXPECT_FALSE(FMain->isMaximized());
}

TEST_F(CatalogFrame, DraggingIconsAndNamesReordersTheListAndWritesThePositionsFile)
{
    TfCatalog* catalog = start();
    ASSERT_NE(catalog, nullptr);
    // The first start wrote the user's defaults.
    EXPECT_EQ(positionsLine(),
              QStringLiteral("101110211031104010511060107110801090110011101120") + QStringLiteral("0012"));
    ASSERT_TRUE(unlock(catalog));
    TInputList* icons = catalog->records().inputList();
    ASSERT_NE(icons, nullptr);
    const QString firstBefore = dataModule().records().text(0, u"pc");

    // Employee dragged below Position: they swap while the pointer moves.
    TFieldIcon* employee = icons->icon(0);
    ASSERT_EQ(employee->item(), 101);
    drag(employee, QPoint(24, 24), QPoint(0, 60));
    EXPECT_EQ(icons->icon(0)->item(), 102);
    EXPECT_EQ(icons->icon(1)->item(), 101);
    EXPECT_EQ(employee->y(), 48); // snapped into its new place
    EXPECT_TRUE(positionsLine().startsWith(QStringLiteral("10211011")));
    EXPECT_EQ(positionsLine().size(), 52);
    // The list now sorts by position first, the name after it.
    EXPECT_TRUE(
        catalog->records().catalogue().lastQuery().contains(QStringLiteral("ORDER BY LSORT(pn), LSORT(fn)")))
        << qPrintable(catalog->records().catalogue().lastQuery());

    // A press outside the grab square neither drags nor toggles.
    TFieldIcon* fax = icons->iconOf(104);
    const int faxTop = fax->y();
    drag(fax, QPoint(10, 10), QPoint(0, 100));
    EXPECT_EQ(fax->y(), faxTop);
    EXPECT_FALSE(fax->shown());
    // A click on it shows the field: one more line per record.
    const int height = catalog->records().list()->itemHeight();
    drag(fax, QPoint(24, 24), QPoint(0, 0));
    EXPECT_TRUE(fax->shown());
    EXPECT_TRUE(positionsLine().contains(QStringLiteral("1041")));
    EXPECT_GT(catalog->records().list()->itemHeight(), height);

    // "Last name" dragged to the left end: the file ends in 201.
    TLevelList* names = catalog->records().levelList();
    QWidget* lastName = names->getItem(2);
    ASSERT_EQ(static_cast<TNameLabel*>(lastName)->part(), 2);
    drag(lastName, QPoint(5, 10), QPoint(-500, 0));
    EXPECT_TRUE(positionsLine().endsWith(QStringLiteral("201")));
    EXPECT_EQ(positionsLine().size(), 52);

    // The keyboard does what the mouse does: Ctrl+Up moves Employee back on top.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    QCoreApplication::sendEvent(employee, &up);
    EXPECT_EQ(icons->icon(0)->item(), 101);
    EXPECT_TRUE(positionsLine().startsWith(QStringLiteral("10111021")));
    EXPECT_FALSE(firstBefore.isEmpty());
}

TEST_F(CatalogFrame, TabReachesEveryControlInReadingOrderAndEachHasAName)
{
    TfCatalog* catalog = start();
    ASSERT_NE(catalog, nullptr);
    QApplication::setActiveWindow(FMain.get());
    ASSERT_TRUE(waitUntil([&] { return catalog->lock().view()->codeEdit()->hasFocus(); }));
    // The store links slide up into their corner after the code panel.
    ASSERT_TRUE(waitUntil([&] {
        for (const char* name : {"cViewLink1", "cViewLink2"}) {
            const QWidget* link = catalog->findChild<QWidget*>(QString::fromLatin1(name));
            if (!link || !link->isVisible() || isAnimating(link))
                return false;
        }
        return true;
    }));

    // Locked: the lock view's own controls and the lock button above it,
    // never what lies under the view.
    const QList<QWidget*> locked = tabCycle();
    QStringList lockedNames;
    for (QWidget* each : locked) {
        lockedNames.append(each->objectName());
        EXPECT_FALSE(accessibleName(each).isEmpty()) << qPrintable(each->objectName());
        EXPECT_TRUE(!catalog->isAncestorOf(each) || catalog->lock().view()->isAncestorOf(each)
                    || each == catalog->header().lockButton())
            << qPrintable(each->objectName());
    }
    for (const char* name :
         {"cViewLayoutCodeEntryEdit", "cViewLayoutCodeEntrySwitchView", "cViewLink1", "cViewLink2"})
        EXPECT_TRUE(lockedNames.contains(QString::fromLatin1(name)))
            << name << " in " << qPrintable(lockedNames.join(u' '));

    ASSERT_TRUE(unlock(catalog));
    // Today's birthdays come first: their notice goes with a click.
    dismissNotice(2000);
    ASSERT_TRUE(
        waitUntil([&] { return !FMain->overlay().isVisible() && catalog->records().columnOpen(); }, 5000));
    spin(400); // the column's slide
    catalog->findChild<QWidget*>(QStringLiteral("cHeaderAlphabet"))->setFocus();

    // Open: every control a mouse reaches is met once, in reading order, with its name.
    const QList<QWidget*> open = tabCycle();
    QStringList openNames;
    for (QWidget* each : open) {
        openNames.append(each->objectName());
        EXPECT_FALSE(accessibleName(each).isEmpty()) << qPrintable(each->objectName());
    }
    EXPECT_EQ(openNames.removeDuplicates(), 0) << qPrintable(openNames.join(u' '));
    for (QWidget* each : catalog->findChildren<QWidget*>()) {
        if (each->isVisible() && each->isEnabled() && (each->focusPolicy() & Qt::TabFocus)
            && !catalog->lock().view()->isAncestorOf(each)) {
            EXPECT_TRUE(open.contains(each)) << qPrintable(each->objectName()) << " is out of Tab's reach";
        }
    }
    const QStringList reading{"cHeaderAlphabet", "cHeaderEntryEdit", "cHeaderEntryText",
                              "cHeaderUpdate",   "cButton",          "cList",
                              "cMenuNameSVG",    "cMenuChangedSVG",  "cMenuButton"};
    qsizetype last = -1;
    for (const QString& name : reading) {
        const qsizetype at = openNames.indexOf(name);
        EXPECT_GT(at, last) << qPrintable(name) << " in " << qPrintable(openNames.join(u' '));
        last = std::max(last, at);
    }

    // What the mouse does there, the keyboard does: the counter opens the
    // filters, the settings button the settings frame.
    auto* counter = catalog->findChild<QWidget*>(QStringLiteral("cHeaderEntryText"));
    counter->setFocus();
    QTest::keyClick(counter, Qt::Key_Return);
    auto* caseSwitch = catalog->findChild<QWidget*>(QStringLiteral("cFilterCaseSwitch"));
    ASSERT_NE(caseSwitch, nullptr);
    EXPECT_TRUE(waitUntil([&] { return caseSwitch->isVisible(); }));
    auto* settings = catalog->findChild<QWidget*>(QStringLiteral("cMenuButton"));
    settings->setFocus();
    QTest::keyClick(settings, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] {
        const QWidget* panel = FMain->frame(TFrameKind::Regulator);
        return panel && panel->isVisible();
    }));
}

// Locking slides the window's close button out past the right edge, where it
// is hidden; a key store that no longer opens brings it back and takes the
// lock button up out of sight, since no code can open the catalogue then,
// until the mended store lets the code open it again.
TEST_F(CatalogFrame, LockingSlidesTheCloseButtonAwayAndABrokenKeyStoreBringsItBack)
{
    TfCatalog* catalog = start();
    ASSERT_NE(catalog, nullptr);
    ASSERT_TRUE(unlock(catalog));
    // In its corner, as after the first run.
    TCaptionButton* close = FMain->chrome().closeButton();
    close->show();
    const QRect corner(FMain->width() - close->width(), 0, close->width(), close->height());
    ASSERT_EQ(close->geometry(), corner);

    catalog->lockNow();
    EXPECT_TRUE(isAnimating(close));
    EXPECT_FALSE(close->isHidden()); // on its way
    finishAnimations(close);
    EXPECT_TRUE(close->isHidden());
    EXPECT_EQ(close->x(), FMain->width());
    TUEdit* code = catalog->lock().view()->codeEdit();
    ASSERT_TRUE(waitUntil([&] { return !code->isReadOnly(); }, 5000));

    // The key file has become a folder: the provider cannot open it.
    const QString key = TKeyStore::forCurrentAccount().keyFile();
    const QString kept = key + QStringLiteral(".kept");
    ASSERT_TRUE(QFile::rename(key, kept));
    ASSERT_TRUE(QDir().mkpath(key));
    insertInto(code, kCode.left(1));
    ASSERT_TRUE(FMain->banner() && FMain->banner()->isVisible());
    // A restart would find the same folder: the file is named instead.
    EXPECT_EQ(FMain->banner()->givenText(), keyFileUnreadableMessage(key));
    EXPECT_TRUE(code->text().isEmpty());
    EXPECT_TRUE(isAnimating(close));
    finishAnimations(close);
    finishAnimations(catalog->header().lockButton());
    EXPECT_FALSE(close->isHidden());
    EXPECT_EQ(close->geometry(), corner);
    EXPECT_EQ(catalog->header().lockButton()->y(), -catalog->header().lockButton()->height());
    EXPECT_TRUE(catalog->lockScreenShown());
    // Another language lays the header out again: the lock button stays away.
    Q_EMIT FMain->events().languageChanged();
    EXPECT_EQ(catalog->header().lockButton()->y(), -catalog->header().lockButton()->height());

    // The key store is mended: the code opens the catalogue and the lock
    // button comes back into the header.
    ASSERT_TRUE(QDir(key).removeRecursively());
    ASSERT_TRUE(QFile::rename(kept, key));
    ASSERT_TRUE(FMain->banner());
    FMain->banner()->hide();
    insertInto(code, kCode);
    ASSERT_TRUE(waitUntil([&] { return !catalog->lockScreenShown(); }, 10000));
    finishAnimations(catalog->header().lockButton());
    EXPECT_EQ(catalog->header().lockButton()->y(), 0);
}

namespace {

// Notes whether a widget was ever shown while it watched.
class TShowWatch : public QObject {
public:
    explicit TShowWatch(QWidget* aWidget) { aWidget->installEventFilter(this); }
    bool Shown = false;

protected:
    bool eventFilter(QObject*, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::Show)
            Shown = true;
        return false;
    }
};

} // namespace

// The settings' account check runs beside the directory's opening and the
// first list: a file whose values read with the code but whose account line
// was written under another account shows nothing, and what was opened
// meanwhile is closed again.
TEST_F(CatalogFrame, AFailedAccountCheckShowsNothingAndLeavesTheDirectoryClosed)
{
    // The same values and code written under another account, spliced with
    // this account's own check value: the code and the tail pass, the
    // account line does not.
    const TSettingsFile own = TSettingsFile::forCurrentAccount();
    TSettingsValues values;
    ASSERT_EQ(own.read(true, kCode, values), TSettingsFile::ReadResult::Loaded);
    QFile file(own.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ownText = file.readAll().trimmed();
    file.close();
    const TSettingsFile other(own.path(), QStringLiteral("S-1-5-21-1004336348-1177238915-682003330-4242"),
                              own.keys());
    ASSERT_TRUE(other.write(values));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray otherText = file.readAll().trimmed();
    file.close();
    constexpr int kStoredCode = 256;
    constexpr int kCheckValue = 128;
    const QByteArray spliced = ownText.left(kStoredCode)
                               + otherText.mid(kStoredCode, otherText.size() - kStoredCode - kCheckValue)
                               + ownText.right(kCheckValue);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(spliced), spliced.size());
    file.close();
    ASSERT_EQ(own.readUnchecked(kCode).Result, TSettingsFile::ReadResult::Loaded);
    ASSERT_EQ(own.read(true, kCode, values), TSettingsFile::ReadResult::CleanRestart);

    // The closing window would start the program again: not the test's
    // own process, whatever the test finds.
    const auto noRestart = qScopeGuard([] { shellState().RestartRequested = false; });
    TfCatalog* catalog = start();
    ASSERT_NE(catalog, nullptr);
    const TShowWatch list(catalog->records().list());
    insertInto(catalog->lock().view()->codeEdit(), kCode);
    // The broken profile starts again clean: the settings file goes.
    ASSERT_TRUE(waitUntil([&] { return shellState().ShutdownMode == TShutdownMode::Clean; }, 60000));
    EXPECT_TRUE(shellState().RestartRequested);
    EXPECT_FALSE(list.Shown);
    EXPECT_EQ(catalog->records().list()->count(), 0);
    EXPECT_FALSE(dataModule().isOpen());
    EXPECT_EQ(dataModule().records().rowCount(), 0);
    EXPECT_EQ(dataModule().snapshot().rowCount(), 0);
    EXPECT_TRUE(settingsValues().DatabasePassword.isEmpty());
    EXPECT_FALSE(QFile::exists(own.path()));
}
