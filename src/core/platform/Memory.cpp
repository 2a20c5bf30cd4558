/*
 * Passes two memory hints to the system, each compiled to nothing where the platform lacks the
 * call.
 */
#include "platform/Memory.h"

#include <cstdlib> // defines __GLIBC__ with the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>

namespace qv {

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void prefaultMemory(void* aData, size_t aSize)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Start rounds up and end rounds down: with 4096-byte pages, 8000 bytes at address 5000 give
    // 8192 to 12288.
    const uintptr_t start = (uintptr_t(aData) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(aData) + aSize) & ~(page - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE); // a hint: failing costs nothing
#else
    (void)aData;
    (void)aSize;
#endif
}

} // namespace qv
