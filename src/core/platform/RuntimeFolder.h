#pragma once

#include <QString>

namespace qv {

// The account's own folder for what lives only while the program runs (the
// instance lock, the control socket, the install lock, the import report):
// $XDG_RUNTIME_DIR/quorvista, or <temp>/quorvista-<uid> where the session
// has no runtime folder. Made 0700; a folder found there that is not this
// account's, is a link, or is open to others is never used (any local
// account can plant a name in a shared folder). Empty when no such folder
// can be had.
QString runtimeFolder();

// The file aName in runtimeFolder(); empty when there is none.
QString runtimeFile(const QString& aName);

} // namespace qv
