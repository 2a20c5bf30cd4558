/*
 * Takes an operator through the first run as a chain of panels in one view, each opened by a
 * signal of the one before. Key files reach loadKeyFiles from a drop or from the key step; a good
 * key leads through loadNext to a background download, and downloadDone keeps what the later steps
 * need from its result. A failed download goes back to waiting for a key. FHasOrganisation decides
 * whether the company step comes between the record and the lock code. After firstRunDone the
 * frame must live on, because lockCodeMatches and updateBase still read from the steps.
 */
#include "onboarding/TfOperator.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/LocalDirectory.h"
#include "exchange/OperatorAccount.h"
#include "onboarding/OperatorCompanyStep.h"
#include "onboarding/OperatorKeyStep.h"
#include "onboarding/OperatorLockStep.h"
#include "onboarding/OperatorOnboarding.h"
#include "onboarding/OperatorRecordStep.h"
#include "platform/AccountIdentity.h"
#include "platform/ShellState.h"
#include "security/OperatorKey.h"
#include "services/AppContext.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/Navigator.h"
#include "shell/Overlay.h"
#include "shell/ShellEvents.h"
#include "shell/WindowDecor.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

namespace qv {

namespace {

// The background while the window waits for the key file.
const QColor kKeyWaitColor(0x0C, 0x22, 0x37);

} // namespace

TfOperator::TfOperator(IFrameHost& aHost, QWidget* aParent) : TFrame(aHost, aParent)
{
    oView = new QWidget(this);
    oView->setObjectName(QStringLiteral("oView"));
    setBackground(oView, toQColor(palette::kAccentDeep));
    FKey = new TOperatorKeyStep(oView);
    FRecord = new TOperatorRecordStep(aHost, oView);
    FCompany = new TOperatorCompanyStep(aHost, oView);
    FLock = new TOperatorLockStep(aHost, oView);
    FKey->hide();

    connect(FKey, &TOperatorKeyStep::chosen, this, &TfOperator::loadKeyFiles);
    connect(FKey, &TOperatorKeyStep::left, this, &TfOperator::reload2);
    // The flag is read when the record step finishes, not when the signal is connected:
    // downloadDone sets it only later.
    connect(FRecord, &TOperatorStep::finished, this, [this]() {
        if (FHasOrganisation)
            reload4();
        else
            reload3();
    });
    connect(FCompany, &TOperatorStep::finished, this, &TfOperator::reload4);
    // The catalogue takes over; its first load has this frame store the
    // account, then frees it and the wizard.
    connect(FLock, &TOperatorStep::finished, this, [this]() { Q_EMIT host().navigation().firstRunDone(); });
    connect(&aHost.events(), &TShellEvents::languageChanged, this, &TfOperator::localize);
    connect(&aHost.events(), &TShellEvents::formatsChanged, this, &TfOperator::localize);
    connect(&aHost.events(), &TShellEvents::closeButtonHeld, this, &TfOperator::freezeFrame);
}

void TfOperator::runFrame()
{
    for (QWidget* each : std::initializer_list<QWidget*>{FKey, FRecord, FCompany, FLock})
        each->hide();
    localize();
    show();
    addressLoad();
}

void TfOperator::localize()
{
    FKey->localize();
    for (TOperatorStep* each : std::initializer_list<TOperatorStep*>{FRecord, FCompany, FLock})
        each->localize();
}

void TfOperator::addressLoad()
{
    // Drops stay on until a download succeeds, so a failed one can be followed by another key
    // file.
    setAcceptDrops(true);
    oViewResize();
    FKey->enter();
    animateColor(oView, true, kKeyWaitColor, 600);
}

void TfOperator::dragEnterEvent(QDragEnterEvent* aEvent)
{
    if (FKey->accepting() && aEvent->mimeData()->hasUrls())
        aEvent->acceptProposedAction();
}

void TfOperator::dropEvent(QDropEvent* aEvent)
{
    if (!FKey->accepting() || !aEvent->mimeData()->hasUrls())
        return;
    QStringList paths;
    // toLocalFile gives an empty string for a URL that is no local file, so such a URL goes on as
    // its full text.
    for (const QUrl& each : aEvent->mimeData()->urls())
        paths.append(each.isLocalFile() ? each.toLocalFile() : each.toString());
    aEvent->acceptProposedAction();
    loadKeyFiles(paths);
}

void TfOperator::showError(const QString& aText, bool aLimited)
{
    showOperatorError(host(), aText, aLimited);
}

void TfOperator::loadKeyFiles(const QStringList& aPaths)
{
    // No task runs yet while the key is read and the colour changes for 600 ms; in that time the
    // overlay raised below is what keeps a second key out.
    if (!FKey->accepting() || OITask.running() || host().overlay().isVisible() || aPaths.isEmpty())
        return;
    host().overlay().setVisibility(TOverlayLevel::Dim, 300, true, true);
    TAppContext& context = host().context();
    const TKeyFileResult key = readOperatorKeyFiles(aPaths, context.settings().WebsiteAddress, currentSid());
    // A file that could not be read reloads the frame; every other bad status stays here with its
    // message.
    if (key.Status == TKeyFileStatus::ReadFailed) {
        host().reloadSelf(false, true);
        return;
    }
    if (key.Status != TKeyFileStatus::Ok) {
        showError(key.message(), true);
        return;
    }
    // The operator code stands for the account from now on.
    FOperatorCode = key.OperatorCode;
    context.settings().AccountCode = key.OperatorCode;
    // The download waits for the end of the colour change, and the guarded pointer covers a frame
    // freed before then.
    QPointer<TfOperator> self(this);
    animateColor(oView, true, toQColor(palette::kAccentDeep), 600, 0, TEase::InInverted, [self]() {
        if (self)
            self->loadNext();
    });
}

void TfOperator::loadNext()
{
    if (OITask.running())
        return;
    TAppContext& context = host().context();
    context.shell().OnboardingBusy = true;
    TLocalDirectory local = context.localDirectory();
    // The worker gets its own copies and does not touch the frame; only the second function, given
    // the result, uses it, and only if it still exists.
    const QString sid = currentSid(), code = FOperatorCode;
    QPointer<TfOperator> self(this);
    OITask = TBackgroundTask::run(
        this,
        [local, sid, code](const TStopFlag& aStop) mutable {
            return downloadForOperator(local, sid, code, aStop);
        },
        [self](TOperatorDownload aResult) {
            if (self)
                self->downloadDone(aResult);
        });
}

void TfOperator::downloadDone(const TOperatorDownload& aResult)
{
    TAppContext& context = host().context();
    context.shell().OnboardingBusy = false;
    // Tested before Ok, so a result that asks for a reload is not shown as an error.
    if (aResult.Reload) {
        host().reloadSelf(true, true);
        return;
    }
    if (!aResult.Ok) {
        // Another key file may be tried.
        context.settings().AccountCode.clear();
        FOperatorCode.clear();
        QPointer<TfOperator> self(this);
        const QString text = aResult.Message;
        animateColor(oView, true, kKeyWaitColor, 600, 0, TEase::InInverted, [self, text]() {
            if (self)
                self->showError(text, true);
        });
        return;
    }
    OFirst = aResult.First;
    FHasOrganisation = aResult.HasOrganisation;
    setAcceptDrops(false);
    // The overlay stays: the banner of the next step comes over it.
    FKey->leave();
}

void TfOperator::reload2()
{
    FKey->hide();
    // Shown before the layout, because oViewResize asks whether the record step is visible to set
    // the emblem's dim panel; reload3 and reload4 hide it first so that the panel is released.
    FRecord->show();
    oViewResize();
    FRecord->enter();
}

void TfOperator::reload3()
{
    host().context().shell().OnboardingBusy = false;
    FRecord->hide();
    oViewResize();
    FCompany->enter();
}

// Reached from the record step or from the company step, so both are hidden whichever came last.
void TfOperator::reload4()
{
    host().context().shell().OnboardingBusy = false;
    FRecord->hide();
    FCompany->hide();
    oViewResize();
    FLock->enter();
}

bool TfOperator::lockCodeMatches(const QString& aCode) const
{
    return FLock->codeMatches(aCode);
}

// False means the reason has been shown to the user and the held password is unchanged; it is
// replaced only once the profile has been stored.
bool TfOperator::updateBase()
{
    TAppContext& context = host().context();
    TLocalDirectory local = context.localDirectory();
    if (!local.databaseExists()) {
        host().overlay().setVisibility(TOverlayLevel::Dim, 300, false, false);
        showError(texts::fileNotFound(), false);
        return false;
    }
    TOperatorProfile profile;
    FRecord->fill(profile);
    FCompany->fill(profile);
    // The qualifier is needed: inside the class the plain name would find this method instead of
    // the free function.
    const TUpdateBaseResult stored = qv::updateBase(local, profile, OFirst);
    if (!stored.Ok) {
        showError(stored.Message, false);
        return false;
    }
    // The operator's new password is the held password from now on.
    context.settings().Password = stored.Password;
    return true;
}

void TfOperator::freezeFrame(bool aState)
{
    if (!aState) {
        FFrozen.thaw();
        return;
    }
    QList<TUEdit*> shown;
    for (TOperatorStep* each : std::initializer_list<TOperatorStep*>{FRecord, FCompany, FLock})
        if (each->isVisible())
            shown.append(each->firstEdit());
    FFrozen.freeze(shown);
}

void TfOperator::oViewResize()
{
    oView->setGeometry(rect());
    FKey->place(size());
    for (TOperatorStep* each : std::initializer_list<TOperatorStep*>{FRecord, FCompany, FLock})
        each->place(size());
    // The first account's panel lies over the emblem: the dots under it stay faint.
    host().decor().setEmblemDimPanel(FRecord->isVisible() ? FRecord : nullptr);
}

void TfOperator::resizeEvent(QResizeEvent* aEvent)
{
    TFrame::resizeEvent(aEvent);
    // The key step is left alone while it moves; reload2 lays everything out again once it has
    // left.
    if (!isAnimating(FKey))
        oViewResize();
}

} // namespace qv
