// The cache of sort keys behind LSORT: whatever it holds must be the key
// stored for exactly that text, through growth and starting over.
#include "database/SortKeyCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace qv;

namespace {

std::string textNumber(int aNumber)
{
    return "name-" + std::to_string(aNumber);
}

std::string keyOf(const std::string& aText)
{
    return "KEY(" + aText + ")00";
}

} // namespace

TEST(SortKeyCache, FindsWhatWasStoredAndNothingElse)
{
    TSortKeyCache cache;
    EXPECT_EQ(cache.find("Smith").data(), nullptr);
    cache.insert("Smith", "4A2F00");
    cache.insert("Smit", "");
    EXPECT_EQ(cache.find("Smith"), "4A2F00");
    // A text with no key is remembered as such.
    ASSERT_NE(cache.find("Smit").data(), nullptr);
    EXPECT_TRUE(cache.find("Smit").empty());
    EXPECT_EQ(cache.find("Smith ").data(), nullptr);
    EXPECT_EQ(cache.find("smith").data(), nullptr);
}

TEST(SortKeyCache, OnlyShortTextsAreKept)
{
    TSortKeyCache cache;
    const std::string longest(TSortKeyCache::kMaxText, 'a');
    const std::string tooLong(TSortKeyCache::kMaxText + 1, 'a');
    cache.insert(longest, "01");
    cache.insert(tooLong, "02");
    cache.insert("", "03");
    EXPECT_EQ(cache.find(longest), "01");
    EXPECT_EQ(cache.find(tooLong).data(), nullptr);
    EXPECT_EQ(cache.find("").data(), nullptr);
}

TEST(SortKeyCache, EveryHitIsRightThroughGrowthAndStartingOver)
{
    TSortKeyCache cache;
    // Far more distinct texts than the cache keeps: it grows, then starts over.
    for (int i = 0; i < 200000; ++i) {
        const std::string text = textNumber(i);
        cache.insert(text, keyOf(text));
        if (i % 997 == 0) {
            for (int j = std::max(0, i - 50000); j <= i; j += 131) {
                const std::string earlier = textNumber(j);
                const std::string_view key = cache.find(earlier);
                if (key.data() != nullptr) {
                    ASSERT_EQ(key, keyOf(earlier)) << earlier;
                }
            }
        }
    }
    // The most recent texts are always there.
    for (int i = 199990; i < 200000; ++i)
        EXPECT_EQ(cache.find(textNumber(i)), keyOf(textNumber(i)));
}
