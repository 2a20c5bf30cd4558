#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TLocaleSort;

// The order that "ORDER BY LSORT(c1), LSORT(c2), ..." gives (every term
// DESC when descending), worked out beside the engine instead of by it: each
// distinct value gets its sort key once, the keys are ranked, and the rows
// are sorted by their ranks. Rows with equal keys keep the order they were
// added in, as the engine's sort keeps them. This spares the engine sorting
// whole rows by long hexadecimal keys.
class TLocaleOrder {
public:
    explicit TLocaleOrder(int aKeyCount);

    int rowCount() const { return FRowCount; }

    // Adds the key values of the next row: the engine's text of each value
    // as LSORT would take it (nullptr for NULL), aSizes[i] bytes.
    void addRow(const char* const* aTexts, const int* aSizes);

    // The added rows in sorted order, as row numbers. False when some
    // non-empty value has no sort key: LSORT then returns the value itself,
    // and only the engine compares such values exactly.
    bool order(const TLocaleSort& aSorter, bool aDescending, std::vector<int>& aOrder) const;

private:
    // Distinct texts by open addressing over one text buffer.
    uint32_t idOf(std::string_view aText);
    void grow();

    // Where the text of a slot lies is kept in the slot itself: a lookup
    // then reads one slot and, on a match, the text.
    struct TSlot {
        uint32_t Hash = 0;
        uint32_t Id = 0; // 0: free
        uint32_t Offset = 0;
        uint32_t Size = 0;
    };

    int FKeyCount;
    int FRowCount = 0;
    std::vector<uint32_t> FRowIds;  // FKeyCount ids per row; id 0 is the empty text
    std::string FTexts;             // every distinct text, one after another
    std::vector<uint32_t> FOffsets; // where text id i starts, at index i - 1
    std::vector<uint32_t> FSizes;   // its size, at index i - 1
    std::vector<TSlot> FSlots;      // a power of two in size, at most half used
};

} // namespace qv
