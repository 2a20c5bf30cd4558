#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

namespace qv {

// Opens aPath for reading only when it is a regular file (a link to one is
// followed): a FIFO, a device, a folder or a socket is refused at once,
// never waited on (the open itself does not block, and the check is made on
// what was opened, not on the name).
bool openRegularFile(QFile& aFile, const QString& aPath);

// The bytes of a regular file of at most aMaxBytes; nothing for a missing,
// special or larger file, or when it cannot be read.
std::optional<QByteArray> readRegularFile(const QString& aPath, qint64 aMaxBytes);

} // namespace qv
