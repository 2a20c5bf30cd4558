#pragma once

namespace qv {

class TAppContext;
class TFrameHost;
class TInstanceGuard;
class TWindowChrome;
class TfShutter;

// How the window's session ends: whether a close is allowed now, the
// restart or clean start a frame asks for, and what the window leaves when
// it goes (no report file, no demonstration profile, a profile asked to go
// removed, the program started again when asked).
class TSessionEnd {
public:
    TSessionEnd(TAppContext& aContext, TFrameHost& aFrames, TWindowChrome& aChrome, TfShutter& aOverlay);

    // The closing rules over the frames, the overlay and the profile, carried
    // out (the first run freed, the lock screen shaken): true when the window
    // may close.
    bool mayClose();
    // The window is about to close for a restart (aReload) or for good,
    // without the settings file when aClean.
    void prepareRestart(bool aClean, bool aReload);
    // The window goes: what the session leaves is cleaned up, and the program
    // starts again when asked, once aGuard let the running instance go.
    void finish(TInstanceGuard* aGuard);

private:
    TAppContext& FContext;
    TFrameHost& FFrames;
    TWindowChrome& FChrome;
    TfShutter& FOverlay;
};

// Sign-in details the program put on the clipboard (its name and the three
// coloured dots mark them) leave it as the program ends or the machine sleeps.
void clearCredentialsClipboard();

} // namespace qv
