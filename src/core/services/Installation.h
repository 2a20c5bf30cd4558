#pragma once

namespace qv {

// Installation for the current account is not built yet. These stand where
// the start and the end of the program will call it, and do nothing; the
// command-line switches that would only install or remove refuse instead of
// pretending (see the program's entry).

// The silent install or update that runs before the catalogue starts.
void runSilentInstall();

// Removal at exit: aKeepIfInstalled keeps the installed copy, aFull removes
// the whole profile (else backups and the machine-bound key only).
void runRemoval(bool aKeepIfInstalled, bool aFull);

// Makes sure the machine-bound key exists.
void ensureMachineKey();

} // namespace qv
