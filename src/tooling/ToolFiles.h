#pragma once

#include <QByteArray>
#include <QString>

namespace qv::tooling {

// Writes aContent as the file aPath, all or nothing, through a new file
// (O_EXCL|O_NOFOLLOW) renamed into place. A link planted at the name is
// taken away first and never written through, which matters when root
// writes into a folder the web server's account can change.
bool writeFile(const QString& aPath, const QByteArray& aContent);

} // namespace qv::tooling
