#include "files/ProfileLock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace qv {

TProfileLock::TProfileLock(const QString& aDataFolder)
    : FLock(std::make_unique<QLockFile>(lockPath(aDataFolder)))
{
    // Only a dead holder makes the lock stale: an import of many people may
    // take long, and must not be taken over while it runs.
    FLock->setStaleLockTime(0);
}

TProfileLock::~TProfileLock() = default;

QString TProfileLock::lockPath(const QString& aDataFolder)
{
    const QFileInfo folder(QDir::cleanPath(QFileInfo(aDataFolder).absoluteFilePath()));
    return folder.absolutePath() + QLatin1Char('/') + folder.fileName() + QStringLiteral(".lock");
}

bool TProfileLock::acquire(int aWaitMs)
{
    if (FLock->isLocked())
        return true;
    // The data home may not exist yet on a first start.
    QDir().mkpath(QFileInfo(FLock->fileName()).absolutePath());
    return FLock->tryLock(aWaitMs);
}

void TProfileLock::release()
{
    if (FLock->isLocked())
        FLock->unlock();
}

bool TProfileLock::held() const
{
    return FLock->isLocked();
}

qint64 TProfileLock::holder() const
{
    qint64 pid = 0;
    QString host, application;
    return FLock->getLockInfo(&pid, &host, &application) ? pid : 0;
}

} // namespace qv
