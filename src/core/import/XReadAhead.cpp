/*
 * Keeps a ring of chunks between a reading function and one consumer. The producer turn, a flag
 * guarded by the lock, passes between the worker and the consumer, so calls do not overlap and
 * chunks fill in order. Both wait on one condition variable, while the function itself runs
 * unlocked.
 */
#include "import/XReadAhead.h"

#include "platform/Memory.h"

#include <algorithm>
#include <cstring>

namespace qv {

TXReadAhead::TXReadAhead(TRead aRead) : FRead(std::move(aRead))
{
    for (std::vector<char>& chunk : FChunks) {
        chunk.reserve(size_t(kChunkBytes));
        // Mapped before resize writes its zeros, which would otherwise fault the pages in one by
        // one.
        prefaultMemory(chunk.data(), size_t(kChunkBytes));
        chunk.resize(size_t(kChunkBytes));
    }
    FWorker = std::thread([this] { run(); });
}

TXReadAhead::~TXReadAhead()
{
    stop();
}

void TXReadAhead::stop()
{
    {
        const std::lock_guard<std::mutex> lock(FLock);
        FStop = true;
    }
    FChanged.notify_all();
    if (FWorker.joinable())
        FWorker.join();
}

bool TXReadAhead::produce(std::unique_lock<std::mutex>& aLock)
{
    FProducing = true;
    const int slot = (FFirst + FFilled) % kChunks; // free until FFilled counts it
    aLock.unlock();
    const qint64 count = FRead(FChunks[size_t(slot)].data(), kChunkBytes);
    aLock.lock();
    FProducing = false;
    if (count > 0) {
        FSizes[size_t(slot)] = count;
        // A chunk released during the read moves FFirst on and lowers FFilled, so their sum still
        // led to this slot.
        ++FFilled;
    } else {
        FResult = count;
        FEnded = true;
    }
    FChanged.notify_all();
    return count > 0;
}

void TXReadAhead::run()
{
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        FChanged.wait(lock, [this] { return FStop || FEnded || (FFilled < kChunks && !FProducing); });
        if (FStop || FEnded || !produce(lock))
            return;
    }
}

qint64 TXReadAhead::readSome(char* aData, qint64 aMax)
{
    if (aMax <= 0)
        return 0;
    int slot = 0;
    {
        std::unique_lock<std::mutex> lock(FLock);
        while (FFilled == 0 && !FEnded && !FStop) {
            if (FProducing)
                FChanged.wait(lock);
            else
                produce(lock);
        }
        // Chunks already filled are handed out before the end shows; a stop without a result reads
        // as an error.
        if (FFilled == 0)
            return FEnded ? FResult : -1;
        slot = FFirst;
    }
    // Needs no lock: a producer writes only to a slot not yet counted in FFilled.
    const qint64 count = std::min(aMax, FSizes[size_t(slot)] - FTaken);
    std::memcpy(aData, FChunks[size_t(slot)].data() + FTaken, size_t(count));
    FTaken += count;
    if (FTaken == FSizes[size_t(slot)]) {
        {
            const std::lock_guard<std::mutex> lock(FLock);
            FFirst = (FFirst + 1) % kChunks;
            --FFilled;
        }
        FTaken = 0;
        FChanged.notify_all();
    }
    return count;
}

} // namespace qv
