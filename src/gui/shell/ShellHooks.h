#pragma once

#include "shell/TFrame.h"

namespace qv {

// Where the application shell meets pieces that live elsewhere in the program.
// Each function stands in for its piece until that piece is plugged in here.

// Creates the frame of aKind with aParent (hidden). The frames that do not
// exist yet are placeholders.
TFrame* createFrame(TFrameKind aKind, QWidget* aParent);

// The silent install or update ("/s", and on every catalogue start).
void runSilentInstall();

// Removal of the local profile: aKeepIfInstalled keeps the installed copy,
// aFull removes everything (else backups and the machine-bound key only).
void runRemoval(bool aKeepIfInstalled, bool aFull);

// Makes sure the machine-bound key exists.
void ensureMachineKey();

} // namespace qv
