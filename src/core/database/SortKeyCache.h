#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Sort keys already produced for short texts, so repeated names, positions
// and divisions cost one lookup instead of a collation. Open addressing over
// one text buffer keeps a lookup to a few cache lines; when the cache is full
// it starts over.
class TSortKeyCache {
public:
    // Texts longer than this are not kept.
    static constexpr size_t kMaxText = 256;

    TSortKeyCache();

    // The key stored for aText, or a view with no data. Valid until the next
    // insert.
    std::string_view find(std::string_view aText) const;
    // Keeps aKey for aText (1 to kMaxText bytes, not yet stored).
    void insert(std::string_view aText, std::string_view aKey);

private:
    struct Slot {
        uint32_t Hash = 0;
        uint32_t Offset = 0;   // of the text in FBuffer, its key right after it
        uint16_t TextSize = 0; // 0: the slot is free
        uint16_t KeySize = 0;
    };

    static uint32_t hashOf(std::string_view aText);
    void place(const Slot& aSlot);
    void grow();
    void clear();

    std::vector<Slot> FSlots; // a power of two in size, at most half used
    std::string FBuffer;
    size_t FCount = 0;
};

} // namespace qv
