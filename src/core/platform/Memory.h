#pragma once

namespace qv {

// Gives the memory that the process freed back to the system where the C
// library keeps it for reuse (after a large copy was let go, resident
// memory would otherwise stay at its peak).
void releaseFreedMemory();

} // namespace qv
