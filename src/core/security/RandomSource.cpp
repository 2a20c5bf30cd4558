#include "security/RandomSource.h"

#include <openssl/rand.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace qv {

QByteArray RandomSource::bytes(int aCount)
{
    QByteArray result(aCount, Qt::Uninitialized);
    if (aCount > 0)
        fill(result.data(), size_t(aCount));
    return result;
}

uint32_t RandomSource::next32()
{
    uint32_t value = 0;
    fill(&value, sizeof value);
    return value;
}

uint32_t RandomSource::below(uint32_t aBound)
{
    if (aBound <= 1)
        return 0;
    // Reject the top values that would make some results more likely.
    const uint32_t limit = uint32_t(0) - (uint32_t(0) - aBound) % aBound; // 2^32 - (2^32 mod bound)
    for (;;) {
        const uint32_t value = next32();
        if (limit == 0 || value < limit)
            return value % aBound;
    }
}

int RandomSource::between(int aLow, int aHigh)
{
    return aLow + int(below(uint32_t(aHigh - aLow) + 1));
}

void OpenSslRandomSource::fill(void* aBuffer, size_t aSize)
{
    // RAND_bytes only fails when the generator cannot be seeded; continuing
    // with predictable values would be worse than stopping.
    if (RAND_bytes(static_cast<unsigned char*>(aBuffer), int(aSize)) != 1)
        std::abort();
}

namespace {
std::mutex gSourceMutex;
std::shared_ptr<RandomSource> gSource;
OpenSslRandomSource gDefaultSource;
std::atomic<RandomSource*> gCurrent{&gDefaultSource};
} // namespace

RandomSource& randomSource()
{
    return *gCurrent.load(std::memory_order_acquire);
}

std::shared_ptr<RandomSource> setRandomSource(std::shared_ptr<RandomSource> aSource)
{
    std::lock_guard lock(gSourceMutex);
    std::shared_ptr<RandomSource> previous = std::move(gSource);
    gSource = std::move(aSource);
    gCurrent.store(gSource ? gSource.get() : &gDefaultSource, std::memory_order_release);
    return previous;
}

} // namespace qv
