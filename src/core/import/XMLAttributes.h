#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// Byte-wise equality of short names, without a library call per comparison.
inline bool sameName(std::string_view aText, std::string_view aName)
{
    if (aText.size() != aName.size())
        return false;
    for (size_t i = 0; i < aName.size(); ++i)
        if (aText[i] != aName[i])
            return false;
    return true;
}

// The (name, value) pairs of one tag, UTF-8. The list holds views: the texts
// belong to whoever adds them (the tag reader keeps them until its next tag).
// With match on, a repeated name overwrites the earlier value; otherwise it is
// appended and look-ups return the first.
class TXAttributes {
public:
    static constexpr int kInitialCapacity = 15;
    // A tag with more attributes than this keeps only the first ones, so a
    // crafted part cannot make every tag cost quadratic time.
    static constexpr int kMaxCount = 4096;

    TXAttributes();
    void clear()
    {
        FCount = 0;
        if (FCapacity > 100) // far above what tags need: give the memory back
            shrink();
    }
    void add(std::string_view aName, std::string_view aValue);

    int count() const { return FCount; }
    int capacity() const { return FCapacity; }
    std::string_view name(int aIndex) const { return FItems[size_t(aIndex)].first; }
    std::string_view value(int aIndex) const { return FItems[size_t(aIndex)].second; }
    int indexOf(std::string_view aName) const;
    bool has(std::string_view aName) const { return indexOf(aName) >= 0; }
    // The value, empty when the name is absent.
    std::string_view value(std::string_view aName) const;

    bool match() const { return FMatch; }
    void setMatch(bool aMatch) { FMatch = aMatch; }

private:
    static int capacityFor(int aNeeded);
    void fitCapacity(int aNeeded);
    void shrink();

    std::vector<std::pair<std::string_view, std::string_view>> FItems; // FCount used
    int FCount = 0;
    int FCapacity = kInitialCapacity;
    bool FMatch = true;
};

} // namespace qv
