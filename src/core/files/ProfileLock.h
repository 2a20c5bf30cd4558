#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace qv {

// Who works on a profile: the program holds its data folder's lock for as
// long as it runs, quorvista-cli while a command reads or writes it, so the
// database and the settings file are never written by two processes at once.
// The lock file lies beside the data folder ("Quorvista.lock" in the data
// home), not in it: the folder is removed with the profile and made again by
// the wizard, and the lock must hold across both. A lock whose holder died is
// taken over.
class TProfileLock {
public:
    explicit TProfileLock(const QString& aDataFolder);
    ~TProfileLock();
    TProfileLock(const TProfileLock&) = delete;
    TProfileLock& operator=(const TProfileLock&) = delete;

    static QString lockPath(const QString& aDataFolder);

    // Takes the lock, waiting up to aWaitMs (0: not at all, -1: as long as
    // it takes). False when another process still holds it.
    bool acquire(int aWaitMs = 0);
    void release();
    bool held() const;
    // The process that holds the lock, 0 when none is known.
    qint64 holder() const;

private:
    std::unique_ptr<QLockFile> FLock;
};

} // namespace qv
