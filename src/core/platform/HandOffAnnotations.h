#pragma once

// ThreadSanitizer sees only the locks of code built with it. Qt's event
// queue and thread pool pass work between threads under Qt's own locks,
// which it does not see in the distribution's Qt: every value handed over
// through them would read as a race, and the real races would drown in
// those reports. These two calls state what the queue guarantees: all one
// thread wrote before handing over is seen by the thread that takes it over.
// aToken names the hand-off; release and acquire must name the same one.
// A queue's token stands for the lock that guards the queue, which every
// hand-off through it passes. Outside a ThreadSanitizer build they are nothing.

#if defined(__SANITIZE_THREAD__)
#define QV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QV_THREAD_SANITIZER 1
#endif
#endif

#ifdef QV_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* aAddress);
extern "C" void __tsan_release(void* aAddress);
#endif

namespace qv {

// The tokens of the two queues: the application's event queue (calls handed
// to the UI thread) and the work pools' queues (tasks handed to a pool).
inline char gUiQueueToken;
inline char gPoolQueueToken;

inline void handOffRelease([[maybe_unused]] const void* aToken)
{
#ifdef QV_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(aToken));
#endif
}

inline void handOffAcquire([[maybe_unused]] const void* aToken)
{
#ifdef QV_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(aToken));
#endif
}

} // namespace qv
