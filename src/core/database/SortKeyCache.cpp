/*
 * Stores sort keys in a hash table whose slots point into one growing buffer of texts and keys. A
 * lookup probes from the slot its hash selects until it meets the text or a free slot. An insert
 * first makes room, by growing or by starting over, and then writes the slot and the bytes.
 * Entries are not removed singly, so probe chains stay unbroken.
 */
#include "database/SortKeyCache.h"

#include <algorithm>
#include <functional>

namespace qv {

namespace {
// The table starts small enough to stay in the processor's cache and grows
// up to room for 2^16 texts.
constexpr size_t kFirstSlots = size_t(1) << 12;
constexpr size_t kMaxSlots = size_t(1) << 17;
constexpr size_t kMaxBuffer = size_t(16) << 20; // bytes of texts and keys
constexpr size_t kMaxKey = UINT16_MAX;
} // namespace

TSortKeyCache::TSortKeyCache() : FSlots(kFirstSlots) {}

uint32_t TSortKeyCache::hashOf(std::string_view aText)
{
    return uint32_t(std::hash<std::string_view>{}(aText));
}

std::string_view TSortKeyCache::find(std::string_view aText) const
{
    const uint32_t hash = hashOf(aText);
    const size_t mask = FSlots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = FSlots[i];
        if (slot.TextSize == 0)
            return {};
        if (slot.Hash == hash && slot.TextSize == aText.size() &&
            std::string_view(FBuffer).substr(slot.Offset, slot.TextSize) == aText)
            return std::string_view(FBuffer).substr(slot.Offset + slot.TextSize, slot.KeySize);
    }
}

void TSortKeyCache::insert(std::string_view aText, std::string_view aKey)
{
    if (aText.empty() || aText.size() > kMaxText || aKey.size() > kMaxKey)
        return;
    if (FBuffer.size() + aText.size() + aKey.size() > kMaxBuffer)
        clear();
    // Runs before the new slot is placed, so a free slot remains to end the probe loops. The
    // 2049th text takes 4096 slots to 8192; at 131072 slots the 65537th text clears the table.
    if (FCount >= FSlots.size() / 2) {
        if (FSlots.size() < kMaxSlots)
            grow();
        else
            clear();
    }
    // The offset is the buffer's size before the append, so the slot has to be placed first.
    place({hashOf(aText), uint32_t(FBuffer.size()), uint16_t(aText.size()), uint16_t(aKey.size())});
    FBuffer.append(aText).append(aKey);
    ++FCount;
}

void TSortKeyCache::place(const Slot& aSlot)
{
    const size_t mask = FSlots.size() - 1;
    size_t i = aSlot.Hash & mask;
    while (FSlots[i].TextSize != 0)
        i = (i + 1) & mask;
    FSlots[i] = aSlot;
}

void TSortKeyCache::grow()
{
    std::vector<Slot> old(FSlots.size() * 2);
    old.swap(FSlots);
    // The stored hash is enough to place a slot again; buffer and offsets stay as they are.
    for (const Slot& slot : old) {
        if (slot.TextSize != 0)
            place(slot);
    }
}

void TSortKeyCache::clear()
{
    FSlots.assign(kFirstSlots, Slot{});
    FBuffer.clear();
    FCount = 0;
}

} // namespace qv
