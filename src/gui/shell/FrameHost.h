#pragma once

#include "files/StartDecision.h"
#include "platform/BackgroundTask.h"
#include "services/Installation.h"
#include "shell/FrameKind.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <array>

class QWidget;

namespace qv {

class IAccountPanel;
class IFirstRunFrame;
class IFrameHost;
class ILockScreen;
class TFrame;
class TWindowChrome;

// The frame slots of the main window and the start sequence: which frame the
// program opens with, how it is made, and the order of the intro. This is the
// one place where the window's side knows frame kinds by name.
class TFrameHost : public QObject {
    Q_OBJECT
public:
    TFrameHost(QWidget* aWindow, TWindowChrome& aChrome, IFrameHost& aHost);

    // The slots.
    TFrame* frame(TFrameKind aKind) const { return FFrames[size_t(aKind)]; }
    // Makes a frame of aKind (hidden) in the caption view, or on the window
    // itself for the frames that lie over the view, and keeps it in its slot.
    TFrame* open(TFrameKind aKind);
    // Detaches the frame, clears its slot and frees it.
    void free(TFrameKind aKind);
    // Every frame alive, in slot order.
    QList<TFrame*> frames() const;
    // The frames that implement Role.
    template <typename Role> QList<Role*> withRole() const
    {
        QList<Role*> found;
        for (TFrame* each : frames())
            if (auto* role = dynamic_cast<Role*>(each))
                found.append(role);
        return found;
    }
    // Frames in the caption view take its whole size.
    void fitToView();

    // The start decision, made once: maintenance, catalogue or wizard.
    void decide(const QStringList& aArguments, bool aShiftHeld);
    TStartFrame start() const { return FStart; }
    bool maintenance() const { return FStart == TStartFrame::Maintenance; }
    // The frame the program opened with (the wizard while it lives).
    TFrame* startFrame() const;

    // What the window's rules ask of the frames.
    bool onboarding() const;      // the first-run wizard lives
    bool catalogueShown() const;  // the catalogue lives
    bool catalogueOpened() const; // and was unlocked once
    bool maximizable() const;     // only the catalogue can be maximized
    ILockScreen* lockScreen() const;
    // The settings frame, made hidden at the catalogue's first unlock; from
    // then on the catalogue counts as opened.
    void openSettings();
    // True while the settings frame is in sight, or before it was made.
    bool settingsInSight() const;
    // The operator's account panel, made on first use.
    IAccountPanel* accountPanel();
    // The first run's role frame while it lives (until the catalogue's first load).
    IFirstRunFrame* firstRunFrame() const;
    // A close of the first run frees the role frame, then the wizard.
    void freeOnboarding();

    // The start sequence, from the window's first show.
    void windowShown();
    void loadCaption();
    // The intro of the first start (the wizard asks for it).
    void playIntro();

Q_SIGNALS:
    // The start sequence has shown its first frame.
    void captionLoaded();

private:
    void startCatalog();
    void createCatalog();
    void loadIntro();
    // The message of a key store that cannot be used, once the start is shown.
    void tellMachineKey();

    QWidget* FWindow;
    TWindowChrome& FChrome;
    IFrameHost& FHost;
    std::array<QPointer<TFrame>, kFrameKindCount> FFrames;
    TStartFrame FStart = TStartFrame::Wizard;
    bool FOpened = false; // the catalogue was unlocked once
    TBackgroundTask FStartTask;
    TMachineKey FMachineKey = TMachineKey::Ready;
    QString FMachineKeyDetail;
    QString FFolderProblem; // why the data folder cannot hold a profile // the damaged key's new name, or the
                            // unreadable key file
};

} // namespace qv
