#pragma once

#include <cstddef>

namespace qv {

// Gives the memory that the process freed back to the system where the C
// library keeps it for reuse (after a large copy was let go, resident
// memory would otherwise stay at its peak).
void releaseFreedMemory();

// Maps the pages of a block that is about to be filled, in one call rather
// than one page fault for each page as it is first written; a page fault
// costs far more than clearing the page, above all in a virtual machine.
// Does nothing where the system cannot, and only the whole pages inside
// the block are mapped.
void prefaultMemory(void* aData, size_t aSize);

} // namespace qv
