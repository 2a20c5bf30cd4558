/*
 * Takes the files dropped on the list, checks them, runs the import on a worker and shows how it
 * ended. dropFiles leads to checkFiles, which starts the task; the worker's reports come back to
 * showProgress as queued calls, and importEnded closes the run. The shell's UpdateInProgress flag
 * spans the run: while it is set, new drops and lock requests are refused, and once it is cleared,
 * late progress reports are ignored. The worker does not ask the host for the idle time but reads
 * a copy that a timer keeps fresh.
 */
#include "catalogue/ImportController.h"

#include "catalogue/CardPresenter.h"
#include "catalogue/CatalogHeader.h"
#include "catalogue/CatalogParts.h"
#include "catalogue/CatalogRules.h"
#include "catalogue/CatalogState.h"
#include "catalogue/LockController.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TRecordList.h"
#include "files/DataFolder.h"
#include "import/DroppedFiles.h"
#include "import/ImportMessages.h"
#include "platform/ShellState.h"
#include "services/AppContext.h"
#include "shell/Animations.h"
#include "shell/IFrameHost.h"
#include "shell/Overlay.h"
#include "shell/SlideTime.h"
#include "shell/TfMessage.h"
#include "text/LocalizedText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QPointer>
#include <QUrl>

namespace qv {

using namespace catalogrules;

namespace {
// Milliseconds between two copies of the idle time, so the worker's figure is normally no more
// than a quarter of a second behind.
constexpr int kIdleMirror = 250;
} // namespace

// Header and List are dereferenced here, so both must have been made before this controller.
TImportController::TImportController(const TCatalogParts& aParts, TCardPresenter& aCards,
                                     TLockController& aLock)
    : QObject(aParts.Frame), FFrame(aParts.Frame), FHost(aParts.Host), FState(aParts.State),
      FHeader(*aParts.Header), FList(*aParts.List), FCards(aCards), FLock(aLock)
{
    FIdleMirror.setInterval(kIdleMirror);
    connect(&FIdleMirror, &QTimer::timeout, this, [this]() { FIdle->store(FHost.idleSeconds()); });
}

// A drop needs the unlocked, loaded list in the operator's view without the name panel. Both
// busy() and the shell's flag are asked, since either can stand for a running flow.
bool TImportController::acceptsDrops() const
{
    return !FState.Locked && FState.Loaded && !FList.namePanelOpen() && FList.operatorView() && !FState.busy()
           && !FHost.context().shell().UpdateInProgress;
}

// A refusal ends in false, with a banner when the files are at fault and silently when the moment
// is wrong. A mixed drop does both: the banner appears and the import of the accepted files
// starts, so the result is still true.
bool TImportController::dropFiles(const QStringList& aPaths)
{
    if (!acceptsDrops() || FHost.overlay().inTransition())
        return false;
    bool notXlsx = false;
    const TDroppedFiles dropped = acceptDroppedPaths(aPaths, [&notXlsx](const QString&) { notXlsx = true; });
    const QString message = dropped.message();
    if (!message.isEmpty()) {
        FCards.dimForBanner();
        FHost.showBanner(banner(TBannerKind::Error, message));
        return false;
    }
    if (dropped.Files.isEmpty()) {
        // A text file, or a folder without a workbook directly inside.
        FCards.dimForBanner();
        FHost.showBanner(banner(TBannerKind::Error, importtext::kOnlyXlsx));
        return false;
    }
    if (notXlsx) {
        // The other files still go in; the message says what was left out.
        FCards.dimForBanner();
        FHost.showBanner(banner(TBannerKind::Error, importtext::kOnlyXlsx));
    }
    checkFiles(dropped.Files);
    return true;
}

// Prepares the screen and starts the import. The flag is set first because showProgress does
// nothing without it, and the 0 percent at the end would be lost.
void TImportController::checkFiles(const QStringList& aFiles)
{
    TAppContext& context = FHost.context();
    context.shell().UpdateInProgress = true;
    // From here until importEnded, lastImport() gives null rather than the previous run's result.
    FLastImport.reset();
    FList.list()->setSelected(-1, false);
    FCards.prepareBackground();
    IOverlay& overlay = FHost.overlay();
    if (overlay.inTransition())
        overlay.finishMoves();
    if (!overlay.isVisible())
        overlay.setVisibility(TOverlayLevel::Dim, kSlide, true, true);
    overlay.setBlocked(true);
    FHost.setBusy(true);
    // The timer first fires after a full interval; without this the worker could start with the
    // figure left from an earlier run.
    FIdle->store(FHost.idleSeconds());
    FIdleMirror.start();

    catalogimport::TImportRequest request;
    // Module and State are pointers into the application context, which must outlive the task; the
    // list of files is a copy.
    request.Module = &context.module();
    request.DataFolder = dataFolder();
    request.WebsiteAddress = context.settings().WebsiteAddress;
    request.State = &context.importState();
    request.Language = currentLanguage();
    request.Files = aFiles;
    QPointer<TImportController> self(this);
    // The workers report; the UI thread shows (the rising guard is in core).
    request.Progress = [self](int aPercent) {
        // Called on a worker, so the update is queued to the UI thread, and the controller is used
        // only there, if it still exists.
        QMetaObject::invokeMethod(
            qApp,
            [self, aPercent]() {
                if (self)
                    self->showProgress(aPercent);
            },
            Qt::QueuedConnection);
    };
    // The worker shares ownership of the atomic, so it can go on reading it even if the controller
    // is destroyed first.
    const auto idle = FIdle;
    request.IdleSeconds = [idle]() { return idle->load(); };
    // One press and release of Shift counts as input: a long import does not
    // end in the idle lock.
    QPointer<QWidget> frame(FFrame);
    request.PressShift = [frame]() {
        QMetaObject::invokeMethod(
            qApp,
            [frame]() {
                if (!frame)
                    return;
                // sendEvent delivers before it returns, so both events can live on the stack.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
                QCoreApplication::sendEvent(frame->window(), &press);
                QCoreApplication::sendEvent(frame->window(), &release);
            },
            Qt::QueuedConnection);
    };
    showProgress(0);
    FState.Task = TBackgroundTask::run(
        this, [request](const TStopFlag& aStop) { return catalogimport::runImport(request, aStop); },
        [this](catalogimport::TImportEnd aResult) { importEnded(aResult); });
}

void TImportController::showProgress(int aPercent)
{
    // A report queued before the end can arrive after it and would put the percentage back on a
    // finished overlay.
    if (!FHost.context().shell().UpdateInProgress)
        return;
    FHost.overlay().setLabel(QStringLiteral("<b>%1</b>%").arg(aPercent), true, true);
    FHost.setProgress(aPercent);
    Q_EMIT importProgress(aPercent);
}

// Takes the run's locks off first, then picks one ending: the clear-all question, a banner,
// today's notice or the lock.
void TImportController::importEnded(const catalogimport::TImportEnd& aResult)
{
    TAppContext& context = FHost.context();
    FIdleMirror.stop();
    FLastImport = aResult;
    context.shell().UpdateInProgress = false;
    FHost.setBusy(false);
    IOverlay& overlay = FHost.overlay();
    overlay.setBlocked(false);
    overlay.hideActivity();
    if (!aResult.ReportPath.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(aResult.ReportPath));
    if (aResult.ClearAllRequested) {
        overlay.setLabel(QString(), false, false);
        TfMessage::setSuggestedSheetName(aResult.ExpectedSheetName);
        FHost.showBanner(banner(TBannerKind::Attention, aResult.Message));
        return;
    }
    // Does not return: a refreshed list can still be followed by a banner below.
    if (aResult.Refresh) {
        FState.OwnRecordMissing = aResult.CounterRed;
        FList.updateBase();
        FHeader.setAttention();
    }
    // Zero stands for no banner; other numbers are cast straight to TBannerKind and must match its
    // values.
    if (aResult.BannerKind != 0) {
        overlay.setLabel(QString(), false, false);
        FHost.showBanner(banner(TBannerKind(aResult.BannerKind), aResult.Message));
        return;
    }
    // Lock requests are refused during the import, so the idle time is judged here: at 44 seconds
    // the catalogue stays open, at 45 it locks.
    if (FHost.idleSeconds() < kIdleLockSeconds) {
        overlay.setLabel(QString(), false, false);
        // The birthday notice, or the overlay goes.
        FCards.showToday();
        return;
    }
    FCards.hideOverlay();
    FLock.lockNow();
}

} // namespace qv
