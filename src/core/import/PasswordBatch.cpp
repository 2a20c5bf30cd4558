#include "import/PasswordBatch.h"

#include "platform/Clock.h"
#include "platform/WorkPool.h"
#include "security/BCrypt.h"
#include "security/Generators.h"
#include "security/PasswordPreHash.h"
#include "security/Sealing.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace qv {

namespace {

void giveAccount(TNewPerson& aPerson, const TPasswordOptions& aOptions)
{
    const QString password = randomPassword();
    aPerson.MaskedPassword = mask(password, aOptions.MaskKey);
    aPerson.PasswordHash = TBCrypt::GenerateHash(passwordPreHash(password), aOptions.Cost);
    aPerson.Time = clock().nowLocalSeconds();
}

// Each thread claims the next person until none is left, so a slow thread
// never holds work the others could do.
struct TBatch {
    std::vector<TNewPerson>& People;
    const TPasswordOptions& Options;
    const std::function<void(int)>& Done;
    std::atomic<size_t> Next{0};
    std::atomic<int> Processed{0};

    void work()
    {
        for (size_t i = Next.fetch_add(1); i < People.size() && !Options.Stop.stopRequested();
             i = Next.fetch_add(1)) {
            giveAccount(People[i], Options);
            const int processed = Processed.fetch_add(1) + 1;
            if (Done)
                Done(processed);
        }
    }
};

} // namespace

void generatePasswords(std::vector<TNewPerson>& aPeople, const TPasswordOptions& aOptions,
                       const std::function<void(int)>& aDone)
{
    if (aPeople.empty())
        return;
    TBatch batch{aPeople, aOptions, aDone};
    QThreadPool* pool = aOptions.Pool ? aOptions.Pool : workPool();
    const int wanted = std::min<int>(QThread::idealThreadCount() - 1, int(aPeople.size()) - 1);
    QSemaphore finished;
    int started = 0;
    // Only threads that are free now: this thread does all the work if it
    // must, so the batch never waits for a busy pool.
    for (int i = 0; i < wanted; ++i) {
        if (!pool->tryStart([&batch, &finished] {
                const TPoolTaskEnd taskEnd;
                batch.work();
                finished.release();
            }))
            break;
        ++started;
    }
    batch.work();
    finished.acquire(started);
}

} // namespace qv
