#pragma once

namespace qv {

// Installation for the current account is not built yet: the silent install
// and the removal stand where the start and the end of the program will call
// them, and do nothing; the command-line switches that would only install or
// remove refuse instead of pretending (see the program's entry).

// The silent install or update that runs before the catalogue starts.
void runSilentInstall();

// Removal at exit: aKeepIfInstalled keeps the installed copy, aFull removes
// the whole profile (else backups and the machine-bound key only).
void runRemoval(bool aKeepIfInstalled, bool aFull);

// Makes sure the machine-bound key of the current account exists (made when
// missing, never replaced), so that a lock code can be encrypted later. False
// when the key store cannot be used; the frame that needs the key says so.
bool ensureMachineKey();

} // namespace qv
