#include "database/LocaleOrder.h"

#include "database/LocaleSort.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <utility>

namespace qv {

namespace {
constexpr size_t kFirstSlots = size_t(1) << 10;

// A hash for short texts (names, positions), eight bytes at a time; the
// last step mixes every bit into the low ones, which pick the slot.
uint32_t hashOf(std::string_view aText)
{
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const char* bytes = aText.data();
    size_t left = aText.size();
    uint64_t hash = uint64_t(left) * kMultiplier;
    while (left >= 8) {
        uint64_t block;
        std::memcpy(&block, bytes, sizeof block);
        hash = std::rotl((hash ^ block) * kMultiplier, 29);
        bytes += 8;
        left -= 8;
    }
    if (left > 0) {
        uint64_t block = 0;
        std::memcpy(&block, bytes, left);
        hash = std::rotl((hash ^ block) * kMultiplier, 29);
    }
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    return uint32_t(hash);
}
} // namespace

TLocaleOrder::TLocaleOrder(int aKeyCount) : FKeyCount(aKeyCount), FSlots(kFirstSlots) {}

void TLocaleOrder::addRow(const char* const* aTexts, const int* aSizes)
{
    for (int key = 0; key < FKeyCount; ++key) {
        // NULL and the empty text both give LSORT's empty result.
        const bool empty = aTexts[key] == nullptr || aSizes[key] <= 0;
        FRowIds.push_back(empty ? 0 : idOf(std::string_view(aTexts[key], size_t(aSizes[key]))));
    }
    ++FRowCount;
}

uint32_t TLocaleOrder::idOf(std::string_view aText)
{
    const uint32_t hash = hashOf(aText);
    const size_t mask = FSlots.size() - 1;
    size_t i = hash & mask;
    for (; FSlots[i].Id != 0; i = (i + 1) & mask) {
        const TSlot& slot = FSlots[i];
        if (slot.Hash == hash && slot.Size == aText.size()
            && std::memcmp(FTexts.data() + slot.Offset, aText.data(), aText.size()) == 0)
            return slot.Id;
    }
    const uint32_t offset = uint32_t(FTexts.size());
    FOffsets.push_back(offset);
    FSizes.push_back(uint32_t(aText.size()));
    FTexts.append(aText);
    const uint32_t id = uint32_t(FSizes.size());
    FSlots[i] = {hash, id, offset, uint32_t(aText.size())};
    if (FSizes.size() * 2 > FSlots.size())
        grow();
    return id;
}

void TLocaleOrder::grow()
{
    std::vector<TSlot> old(FSlots.size() * 2);
    old.swap(FSlots);
    const size_t mask = FSlots.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.Id == 0)
            continue;
        size_t i = slot.Hash & mask;
        while (FSlots[i].Id != 0)
            i = (i + 1) & mask;
        FSlots[i] = slot;
    }
}

bool TLocaleOrder::order(const TLocaleSort& aSorter, bool aDescending, std::vector<int>& aOrder) const
{
    // LSORT's result for every distinct text; the engine compares those
    // results as text, byte by byte and then by length, as std::string does.
    const size_t distinct = FSizes.size();
    std::vector<std::string> keys(distinct + 1);
    for (size_t id = 1; id <= distinct; ++id) {
        keys[id] = localeSortKeyOfUtf8(aSorter, FTexts.data() + FOffsets[id - 1], int(FSizes[id - 1]));
        if (keys[id].empty())
            return false;
    }
    std::vector<uint32_t> byKey(distinct + 1);
    std::iota(byKey.begin(), byKey.end(), 0u);
    std::sort(byKey.begin(), byKey.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    // Equal keys (texts the locale does not tell apart) share one rank.
    std::vector<uint32_t> rank(distinct + 1);
    uint32_t current = 0;
    for (size_t i = 0; i < byKey.size(); ++i) {
        if (i > 0 && keys[byKey[i]] != keys[byKey[i - 1]])
            ++current;
        rank[byKey[i]] = current;
    }

    // Each column's ranks made dense over the values it holds, so that they
    // need few bits; a descending column counts down.
    const size_t width = size_t(FKeyCount);
    const size_t rows = size_t(FRowCount);
    std::vector<uint32_t> ranks(FRowIds.size());
    std::vector<int> bits(width);
    std::vector<uint32_t> dense(size_t(current) + 1);
    for (size_t key = 0; key < width; ++key) {
        std::fill(dense.begin(), dense.end(), 0u);
        for (size_t row = 0; row < rows; ++row)
            dense[rank[FRowIds[row * width + key]]] = 1;
        uint32_t last = 0;
        for (uint32_t& entry : dense) {
            const uint32_t used = entry;
            entry = last;
            last += used;
        }
        const uint32_t top = last == 0 ? 0 : last - 1;
        for (size_t row = 0; row < rows; ++row) {
            const uint32_t value = dense[rank[FRowIds[row * width + key]]];
            ranks[row * width + key] = aDescending ? top - value : value;
        }
        bits[key] = std::max(1, int(std::bit_width(top)));
    }

    // The ranks of a row packed into 64-bit words, most significant first;
    // the row number sorts last, so an unstable sort keeps ties in order.
    std::vector<int> wordOf(width), shiftOf(width);
    int words = 1, used = 0;
    for (size_t key = 0; key < width; ++key) {
        if (used + bits[key] > 64) {
            ++words;
            used = 0;
        }
        wordOf[key] = words - 1;
        used += bits[key];
        shiftOf[key] = 64 - used;
    }
    const size_t stride = size_t(words);
    std::vector<uint64_t> packed(rows * stride, 0);
    for (size_t row = 0; row < rows; ++row)
        for (size_t key = 0; key < width; ++key)
            packed[row * stride + size_t(wordOf[key])] |= uint64_t(ranks[row * width + key]) << shiftOf[key];

    aOrder.resize(rows);
    if (words == 1) {
        // One word per row: sorted by its used bits, eleven at a time from
        // the lowest. Each pass keeps the order of equal digits, so rows with
        // equal ranks stay in the order they were added.
        constexpr int kDigitBits = 11;
        constexpr size_t kDigits = size_t(1) << kDigitBits;
        std::vector<uint64_t> keys(packed), nextKeys(rows);
        std::iota(aOrder.begin(), aOrder.end(), 0);
        std::vector<int> nextOrder(rows);
        std::vector<size_t> starts(kDigits);
        for (int low = 64 - used; low < 64; low += kDigitBits) {
            std::fill(starts.begin(), starts.end(), size_t(0));
            for (const uint64_t key : keys)
                ++starts[(key >> low) & (kDigits - 1)];
            size_t start = 0;
            for (size_t& entry : starts)
                start += std::exchange(entry, start);
            for (size_t i = 0; i < rows; ++i) {
                const size_t to = starts[(keys[i] >> low) & (kDigits - 1)]++;
                nextKeys[to] = keys[i];
                nextOrder[to] = aOrder[i];
            }
            keys.swap(nextKeys);
            aOrder.swap(nextOrder);
        }
        return true;
    }
    std::iota(aOrder.begin(), aOrder.end(), 0);
    std::sort(aOrder.begin(), aOrder.end(), [&](int a, int b) {
        const uint64_t* left = packed.data() + size_t(a) * stride;
        const uint64_t* right = packed.data() + size_t(b) * stride;
        for (size_t word = 0; word < stride; ++word) {
            if (left[word] != right[word])
                return left[word] < right[word];
        }
        return a < b;
    });
    return true;
}

} // namespace qv
