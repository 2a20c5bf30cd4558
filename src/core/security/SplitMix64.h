#pragma once

#include <cstdint>

namespace qv {

// SplitMix64 (Steele, Lea, Flood 2014): the fixed generator behind the
// program's constant tables. Its output for a given start state must never
// change, since archives and stored values depend on the tables.
class SplitMix64 {
public:
    explicit constexpr SplitMix64(uint64_t aState) : FState(aState) {}

    constexpr uint64_t next()
    {
        FState += 0x9E3779B97F4A7C15u;
        uint64_t z = FState;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

private:
    uint64_t FState;
};

} // namespace qv
