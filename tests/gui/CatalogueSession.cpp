/*
 * Drives the catalogue window for the tests that derive from the fixture, from the stored profile
 * to the banners on screen. A profile or settings file is written first, then a context is made,
 * then the window is shown on it; the helpers that look at the window use FMain unchecked, so they
 * need that order. Waiting goes through waitUntil(), which runs the event loop on the test's own
 * thread, so the window keeps working meanwhile. TearDown() then undoes the process-wide state
 * these steps changed.
 */
#include "CatalogueSession.h"

#include "EventWait.h"

#include "Frames.h"
#include "catalogue/LockController.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TLockView.h"
#include "catalogue/TRecordList.h"
#include "catalogue/TfCatalog.h"
#include "database/Datamodule.h"
#include "exchange/Synchronisation.h"
#include "exchange/WebClient.h"
#include "files/SettingsFile.h"
#include "platform/CancelableTask.h"
#include "platform/WorkPool.h"
#include "security/KeyStore.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "text/LocalizedText.h"

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QThreadPool>
#include <QUrl>

namespace qv::test {

namespace {

// The first unlock reads the settings (bcrypt) and asks the server.
constexpr int kUnlockWait = 60000;
// The window's start (the database opened off the UI thread, the lock view's
// slide) on a machine busy with other work: the waits end as soon as it is done.
constexpr int kStartWait = 60000;

// Applied to both sides of a comparison, so a test need not know which language the window shows.
QString english(const QString& aText)
{
    return localizeText(aText, QStringLiteral("en"));
}

} // namespace

qint64 TCatalogueSession::todayAtTen()
{
    // The date is the local one but the hour is UTC: 10:00 UTC still falls on that date from
    // UTC-10 (midnight) to UTC+13 (23:00).
    return QDateTime(QDate::currentDate(), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();
}

void TCatalogueSession::SetUp()
{
    registerFrames();
}

void TCatalogueSession::TearDown()
{
    closeWindow();
    // Tasks left on the pool may still use the clock, the database or the settings, so they finish
    // before the lines below take those away.
    workPool()->waitForDone();
    FClock.reset();
    dataModule().close();
    settingsValues() = TSettingsValues{};
    releaseDoLater();
    shellState() = TShellState{};
    setWebClientOptions(std::nullopt);
}

::testing::AssertionResult TCatalogueSession::writeProfile(const TProfileOptions& aOptions)
{
    TSampleProfileRequest request;
    request.DataHome = FFolder.dataHome();
    request.Options.People = aOptions.People;
    if (!aOptions.Language.isEmpty())
        request.Options.Language = aOptions.Language;
    request.Operator = aOptions.Operator;
    request.LockCode = kLockCode;
    if (!aOptions.ThemeSettings.isEmpty())
        request.ThemeSettings = aOptions.ThemeSettings;
    FProfile = writeSampleProfile(request);
    if (!FProfile.Ok)
        return ::testing::AssertionFailure() << qPrintable(FProfile.Message);
    // Set after the profile is written, because the host to redirect comes from its website. Port
    // 443 of that host then leads to port 9 on the loopback address.
    TWebClientOptions refused;
    refused.ConnectTo = {QUrl(FProfile.Website).host() + QStringLiteral(":443:127.0.0.1:9")};
    setWebClientOptions(refused);
    return ::testing::AssertionSuccess();
}

bool TCatalogueSession::storeSettings(const QString& aAccountCode, const QString& aPassword,
                                      const QString& aRole)
{
    // A reference to the process-wide values: writeSettingsFile() takes no argument, so the fields
    // have to be filled in before it runs.
    TSettingsValues& values = settingsValues();
    values.AccountCode = aAccountCode;
    values.Password = aPassword;
    values.RoleMarker = makeRoleMarker(aRole);
    values.ThemeSettings = QStringLiteral("000");
    const TKeyStore keys = TKeyStore::forCurrentAccount();
    bool stored = keys.prepareKey(false);
    // Without a key there is nothing to encrypt the code with, so no file is written; the values
    // are still cleared below.
    if (stored) {
        values.StoredLockCode = keys.encrypt(kLockCode);
        stored = writeSettingsFile();
    }
    values = TSettingsValues{};
    return stored;
}

TAppContext& TCatalogueSession::ownContext(TClockOf aClock)
{
    if (aClock == TClockOf::Session)
        FClock.emplace(FClockStart);
    TAppContext::TParts parts;
    parts.Shell = &FShell;
    return makeContext(parts);
}

TAppContext& TCatalogueSession::makeContext(const TAppContext::TParts& aParts)
{
    // A second call destroys the earlier context, so references handed out before it are no longer
    // valid.
    FContext = std::make_unique<TAppContext>(aParts);
    return *FContext;
}

TfQuorvista& TCatalogueSession::showWindow(TAppContext& aContext, const QSize& aSize)
{
    FMain = std::make_unique<TfQuorvista>(QStringList{}, false, aContext);
    // A default QSize is -1 by -1 and counts as empty, which leaves the window at its own size.
    if (!aSize.isEmpty())
        FMain->resize(aSize);
    FMain->show();
    return *FMain;
}

TfCatalog* TCatalogueSession::lockView()
{
    if (!waitUntil([&] { return FMain->frame(TFrameKind::Catalog) != nullptr; }, kStartWait))
        return nullptr;
    auto* catalog = qobject_cast<TfCatalog*>(FMain->frame(TFrameKind::Catalog));
    // The code field is read-only until the view accepts a code. This wait has its own limit, so
    // both together can take two minutes.
    if (!catalog || !waitUntil([&] { return !catalog->lock().view()->codeEdit()->isReadOnly(); }, kStartWait))
        return nullptr;
    return catalog;
}

bool TCatalogueSession::unlocked(TfCatalog* aCatalog)
{
    return waitUntil([&] { return !aCatalog->lockScreenShown() && aCatalog->records().list()->isVisible(); },
                     kUnlockWait);
}

TfCatalog* TCatalogueSession::openUnlocked(TAppContext& aContext, const QSize& aSize)
{
    showWindow(aContext, aSize);
    TfCatalog* catalog = lockView();
    if (!catalog)
        return nullptr;
    // No key or button follows: the view acts on the inserted code by itself.
    catalog->lock().view()->codeEdit()->insert(kLockCode);
    return unlocked(catalog) ? catalog : nullptr;
}

void TCatalogueSession::closeWindow()
{
    FMain.reset();
}

bool TCatalogueSession::bannerShows(TBannerKind aKind)
{
    // A banner on its way out does not count, nor one whose overlay is still moving, so a click
    // may follow at once.
    return waitUntil([&] {
        return FMain->banner() && FMain->banner()->isVisible() && !FMain->banner()->hiding()
               && FMain->banner()->kind() == aKind && !FMain->overlay().inTransition();
    });
}

bool TCatalogueSession::bannerSays(const QString& aText, TTextMatch aMatch, int aTimeout)
{
    const QString wanted = english(aText);
    return waitUntil(
        [&] {
            if (!FMain->banner() || !FMain->banner()->isVisible() || FMain->banner()->hiding())
                return false;
            // Read afresh on each pass, since the banner or its text can change during the wait.
            const QString shown = english(FMain->banner()->givenText());
            return aMatch == TTextMatch::Whole ? shown == wanted : shown.contains(wanted);
        },
        aTimeout);
}

bool TCatalogueSession::dismissNotice(int aWait)
{
    if (!waitUntil([&] { return FMain->banner() && FMain->banner()->isVisible(); }, aWait))
        return false;
    // A click while the overlay still fades in is not taken.
    if (!waitUntil([&] { return !FMain->overlay().inTransition(); }))
        return false;
    // Returns without waiting for the overlay to go, unlike closeOverlay().
    FMain->overlay().doFake();
    return true;
}

void TCatalogueSession::closeOverlay()
{
    // Neither wait's result is passed on, so a test that depends on the overlay being gone has to
    // check it.
    waitUntil([&] { return !FMain->overlay().inTransition(); });
    if (FMain->overlay().isVisible())
        FMain->overlay().doFake();
    waitUntil([&] { return !FMain->overlay().isVisible(); });
}

qint64 TCatalogueSession::noticeTime() const
{
    return dataModule().getNumber(QStringLiteral("a6")).Value;
}

void TCatalogueSession::setClockWithUserPresent(qint64 aSeconds, QWidget* aUnder)
{
    // FClock is empty unless ownContext() was asked for the session's clock, and using an empty
    // optional is undefined.
    if (!FClock) {
        ADD_FAILURE() << "the session's clock is not in use";
        return;
    }
    FClock->set(aSeconds);
    const QPointF at(30, 20);
    QMouseEvent move(QEvent::MouseMove, at, aUnder->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent() delivers before it returns and does not take ownership, so the event can live on
    // the stack.
    QApplication::sendEvent(aUnder, &move);
}

QStringList directoryRows()
{
    // The fixed order lets two snapshots be compared line by line.
    const TDbResult<TRecordSet> rows =
        dataModule().connection().query(QStringLiteral("SELECT * FROM u ORDER BY pc"));
    // The error becomes the single row, so a failed comparison prints the reason.
    if (!rows)
        return {QStringLiteral("query failed: ") + rows.Status.Message};
    QStringList lines;
    for (int row = 0; row < rows.Value.rowCount(); ++row) {
        QStringList values;
        for (int column = 0; column < rows.Value.columnCount(); ++column)
            values.append(rows.Value.value(row, column).toText());
        lines.append(values.join(QLatin1Char('|')));
    }
    return lines;
}

} // namespace qv::test
