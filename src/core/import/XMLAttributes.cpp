/*
 * Keeps one tag's attributes as views in a vector reused from tag to tag. Adding grows the vector
 * ahead of need, and look-ups scan the used entries in order.
 */
#include "import/XMLAttributes.h"

#include <algorithm>

namespace qv {

TXAttributes::TXAttributes()
{
    FItems.resize(kInitialCapacity);
}

int TXAttributes::capacityFor(int aNeeded)
{
    // The slack spares a resize per attribute: from 15, a 16th entry makes room for 64, a 65th for
    // 130, a 131st for 151.
    if (aNeeded < 50)
        return std::max(kInitialCapacity, 4 * aNeeded);
    if (aNeeded < 100)
        return 2 * aNeeded;
    return aNeeded + 20;
}

void TXAttributes::fitCapacity(int aNeeded)
{
    if (aNeeded <= FCapacity)
        return;
    FCapacity = capacityFor(aNeeded);
    FItems.resize(size_t(FCapacity));
}

void TXAttributes::shrink()
{
    FCapacity = kInitialCapacity;
    FItems.resize(size_t(FCapacity));
    FItems.shrink_to_fit();
}

int TXAttributes::indexOf(std::string_view aName) const
{
    for (int i = 0; i < FCount; ++i)
        if (sameName(FItems[size_t(i)].first, aName))
            return i;
    return -1;
}

std::string_view TXAttributes::value(std::string_view aName) const
{
    const int index = indexOf(aName);
    return index < 0 ? std::string_view() : FItems[size_t(index)].second;
}

void TXAttributes::add(std::string_view aName, std::string_view aValue)
{
    if (FMatch) {
        const int index = indexOf(aName);
        if (index >= 0) {
            FItems[size_t(index)].second = aValue;
            return;
        }
    }
    // With match on, a repeated name has already been handled above, so it still replaces its
    // value when the list is full.
    if (FCount >= kMaxCount)
        return;
    fitCapacity(FCount + 1);
    FItems[size_t(FCount++)] = {aName, aValue};
}

} // namespace qv
