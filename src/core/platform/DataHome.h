#pragma once

#include <QString>

namespace qv {

// Where the account keeps programs' data: $XDG_DATA_HOME, else ~/.local/share.
// The program's data folder and its key store both live in it. Read from the
// environment at every call: the environment is the one place that says
// whose files the program works on, for the program and its tests alike.
QString dataHome();

} // namespace qv
