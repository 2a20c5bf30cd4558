#pragma once

#include <QString>

namespace qv {

// Removes the file, link or folder at aPath without ever following a link:
// each folder is opened through its parent's descriptor with O_NOFOLLOW, so
// a link planted anywhere in the tree, even while the removal runs, goes
// itself and what it leads to stays untouched. For trees that another
// account can write to (a web server's folders under a root-run site).
// True when nothing is left at aPath.
bool removeTreeNoFollow(const QString& aPath);

} // namespace qv
