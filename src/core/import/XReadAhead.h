#pragma once

#include <QtGlobal>

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qv {

// Calls a reading function on a worker thread, a few chunks ahead of the
// consumer, so that inflating a large entry overlaps with parsing it. The
// consumer sees the bytes and the final result (0 at the end, -1 on an
// error) in the order the function gave them. Whoever holds the producer
// turn calls the function: a consumer that finds nothing read and the worker
// not at it (on a busy machine it may wait long for a core) reads itself.
class TXReadAhead {
public:
    using TRead = std::function<qint64(char* aData, qint64 aMax)>;

    explicit TXReadAhead(TRead aRead);
    ~TXReadAhead();
    TXReadAhead(const TXReadAhead&) = delete;
    TXReadAhead& operator=(const TXReadAhead&) = delete;

    qint64 readSome(char* aData, qint64 aMax);
    // Waits for the worker: the reading function is not called again.
    void stop();

private:
    static constexpr int kChunks = 8;
    static constexpr qint64 kChunkBytes = 64 << 10;

    void run();
    // With the lock held and the turn free: reads the next chunk, the lock
    // released meanwhile; false once the function has ended.
    bool produce(std::unique_lock<std::mutex>& aLock);

    TRead FRead;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::array<std::vector<char>, kChunks> FChunks;
    std::array<qint64, kChunks> FSizes{};
    int FFirst = 0;      // the oldest filled chunk; the consumer owns the filled ones
    int FFilled = 0;
    qint64 FTaken = 0;   // bytes of the oldest chunk already handed out
    qint64 FResult = 0;  // the function's last result once it has ended
    bool FEnded = false;
    bool FStop = false;
    bool FProducing = false; // someone holds the producer turn
    std::thread FWorker;
};

} // namespace qv
