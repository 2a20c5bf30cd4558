#pragma once

class QThreadPool;

namespace qv {

// The pool the program's own long work runs on: background tasks and the
// helpers of a password batch. It is not Qt's global pool on purpose: Qt's
// raster engine splits large image draws across the global pool and waits
// for the pieces on the UI thread, so a global pool busy with bcrypt hashes
// would hold every repaint (and the whole UI thread) until the hashes end.
// One thread more than the cores: a batch that fills the cores still leaves
// a short task (a search, a check) a thread to start on.
QThreadPool* workPool();

} // namespace qv
