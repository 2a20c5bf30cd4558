#pragma once

namespace qv {

// "/s": installs or updates the program for the account and ends. Prints what
// was done; 0 when the program is installed (or was already), 1 otherwise.
int installCommand();

// "/uninstall": removes the program for the account. A running copy is asked
// to close and waited for before the data folder goes. 0 when everything of
// the program is gone, 1 when something stayed (it is named).
int uninstallCommand();

} // namespace qv
