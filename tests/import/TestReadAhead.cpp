/*
 * Checks that TXReadAhead hands on the bytes of a source unchanged and in order, repeats the
 * source's end value, and can be stopped midway. TSource computes each byte from its position, so
 * the tests work out what they expect from a running count and keep no copy of the data.
 */
#include "import/XReadAhead.h"

#include <gtest/gtest.h>

#include <string>

using namespace qv;

namespace {

// A source of aTotal bytes (byte i is i % 251) given out in pieces of
// changing size, then aEnd (0 or -1).
struct TSource {
    qint64 Total;
    qint64 End;
    qint64 Given = 0;
    int Calls = 0;

    qint64 read(char* aData, qint64 aMax)
    {
        // Calls 0, 1 and 2 offer at most 1, 7920 and 15839 bytes, so the pieces differ from the
        // sizes the consumer asks for. Once Total bytes are given, the remainder makes the piece 0
        // and End is returned.
        const qint64 piece = std::min({aMax, Total - Given, qint64(1 + (Calls++ * 7919) % 70000)});
        if (piece <= 0)
            return End;
        for (qint64 i = 0; i < piece; ++i)
            aData[i] = char((Given + i) % 251);
        Given += piece;
        return piece;
    }
};

} // namespace

TEST(ReadAhead, HandsOverEveryByteInOrderThenTheEnd)
{
    // No data at all, the lengths on both sides of 64 KiB, and a longer run.
    for (const qint64 total : {0ll, 1ll, 65535ll, 65536ll, 65537ll, 3000000ll}) {
        for (const qint64 end : {0ll, -1ll}) {
            for (const qint64 want : {1ll, 4096ll, 100000ll}) {
                TSource source{total, end};
                TXReadAhead ahead([&](char* aData, qint64 aMax) { return source.read(aData, aMax); });
                std::string buffer(size_t(want), '\0');
                qint64 read = 0;
                qint64 result = 0;
                bool inOrder = true;
                while ((result = ahead.readSome(buffer.data(), want)) > 0) {
                    for (qint64 i = 0; i < result; ++i)
                        inOrder = inOrder && buffer[size_t(i)] == char((read + i) % 251);
                    read += result;
                }
                EXPECT_TRUE(inOrder) << total << " " << want;
                EXPECT_EQ(read, total) << total << " " << want;
                EXPECT_EQ(result, end) << total << " " << want;
                EXPECT_EQ(ahead.readSome(buffer.data(), want), end) << "the end stays the end";
            }
        }
    }
}

TEST(ReadAhead, StopsMidwayWithoutReadingFurther)
{
    TSource source{50000000, 0};
    TXReadAhead ahead([&](char* aData, qint64 aMax) { return source.read(aData, aMax); });
    std::string buffer(100000, '\0');
    qint64 read = ahead.readSome(buffer.data(), qint64(buffer.size()));
    ASSERT_GT(read, 0);
    ahead.stop();
    // Taken after stop(), so it is the exact amount that may still come out; the last expectation
    // shows that nothing was read from the source later.
    const qint64 given = source.Given;
    EXPECT_LT(given, source.Total); // only a few chunks ahead
    // What was read ahead still comes out, in order; then the read fails.
    qint64 result = 0;
    bool inOrder = true;
    while ((result = ahead.readSome(buffer.data(), qint64(buffer.size()))) > 0) {
        for (qint64 i = 0; i < result; ++i)
            inOrder = inOrder && buffer[size_t(i)] == char((read + i) % 251);
        read += result;
    }
    EXPECT_TRUE(inOrder);
    // The source itself would end with 0, so this -1 can only come from the stop.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(read, given);
    EXPECT_EQ(source.Given, given);
}
