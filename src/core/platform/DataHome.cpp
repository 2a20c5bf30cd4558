#include "platform/DataHome.h"

#include <QDir>

namespace qv {

QString dataHome()
{
    // A relative value is not a base the desktop's rules allow: it would
    // move with the working folder.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base);
}

} // namespace qv
