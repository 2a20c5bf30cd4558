#include "tooling/ToolFiles.h"

#include "platform/SafeWrite.h"

#include <QFile>
#include <QFileInfo>

namespace qv::tooling {

bool writeFile(const QString& aPath, const QByteArray& aContent)
{
    // A link found at the name is taken away first: the file is ours to make.
    if (QFileInfo(aPath).isSymLink())
        QFile::remove(aPath);
    return bool(writeFileSafely(aPath, aContent));
}

} // namespace qv::tooling
