/*
 * Checks the conversion to and from Windows-1252, first on samples and then by a round trip of the
 * assigned byte values.
 */
#include "text/Windows1252.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(Windows1252, MapsTheCodePageAndReplacesTheRest)
{
    EXPECT_EQ(toWindows1252(QStringLiteral("Abc-1")), QByteArray("Abc-1"));
    EXPECT_EQ(toWindows1252(QStringLiteral("€ü")), QByteArray("\x80\xfc"));
    // The emoji takes two UTF-16 units but counts as one character, so three question marks are
    // expected, not four.
    EXPECT_EQ(toWindows1252(QStringLiteral("Жә😀")), QByteArray("???"));
    EXPECT_EQ(fromWindows1252(QByteArray("\x80\x9f\xe9")), QStringLiteral("€Ÿé"));
    for (int b = 0; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue; // unassigned bytes have no character to come back from
        const QByteArray one(1, char(b));
        EXPECT_EQ(toWindows1252(fromWindows1252(one)), one) << b;
    }
}
