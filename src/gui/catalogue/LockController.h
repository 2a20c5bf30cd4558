#pragma once

#include "shell/ShellTypes.h"

#include "catalogue/TLockIntro.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace qv {

class IFrameHost;
class TCardPresenter;
class TCatalogHeader;
class TLockView;
class TRecordListController;
struct TCatalogParts;
struct TCatalogState;

// The catalogue's lock: the lock view that covers the frame, the code that
// opens it, the first load of the run (the settings, the first run's end and
// the server's word on the account) and the way back to the lock (the lock
// button, idle time, sleep).
class TLockController : public QObject {
    Q_OBJECT
public:
    // Made after the header, the record list and the card presenter.
    TLockController(const TCatalogParts& aParts, TCardPresenter& aCards);

    // Locked from the start: the lock view covers the frame.
    void build();
    void layout();
    void localize();

    bool locked() const;
    bool loaded() const;
    // Presses the lock button: refused while the lock view is up.
    void lockNow();
    // Idle time or sleep: locks a shown, open catalogue unless a flow runs.
    void lockRequested();
    // A refused close: the lock view and the lock button shake.
    void shakeIt();
    // The first lock of the run slides its code panel in.
    void startReady(std::function<void()> aDone);

    TLockView* view() const { return FView; }
    // The first lock's square over the lock button while it shows.
    TLockIntro* intro() const { return FIntro; }

Q_SIGNALS:
    // The controls under the lock view go out of reach (aCovered) or come back.
    void covered(bool aCovered);

private:
    void screenLock(bool aIntro);
    void codeChanged(const QString& aCode);
    void unlock(const QString& aCode);
    // The profile is broken: the message's end starts the program again.
    void restartWith(TBannerKind aKind, const QString& aMessage);
    void firstLoad(const QString& aCode);
    void finishOnboarding(const QString& aCode, bool aOperator);
    void startFlow();
    void delayedExit();
    void setNext();
    void loadTable();
    void acceptAgain();

    QWidget* FFrame;
    IFrameHost& FHost;
    TCatalogState& FState;
    TCatalogHeader& FHeader;
    TRecordListController& FList;
    TCardPresenter& FCards;
    TLockView* FView;
    QPointer<TLockIntro> FIntro; // the first lock's pointer at the lock button
    bool FShownOnce = false;     // the list was shown after loading
    bool FUnlocking = false;
};

} // namespace qv
