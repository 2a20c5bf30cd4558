/*
 * Converts between UTF-16 text and one byte per character. Values below 0x80 and from 0xA0 to 0xFF
 * are the same number on both sides; only the 32 values between them go through kHigh, searched by
 * value when encoding and indexed directly when decoding.
 */
#include "text/Windows1252.h"

#include <array>

namespace qv {

namespace {
// Code points of bytes 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

char toByte(char16_t aUnit)
{
    if (aUnit < 0x80 || (aUnit >= 0xA0 && aUnit <= 0xFF))
        return char(aUnit);
    // The index gives the byte: 0x2122 stands at index 25, so it becomes 0x80 + 25 = 0x99.
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == aUnit)
            return char(0x80 + i);
    return '?';
}
} // namespace

QByteArray toWindows1252(const QString& aText)
{
    QByteArray result;
    result.reserve(aText.size());
    // A surrogate pair is one character outside the code page: one "?".
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText.at(i);
        // A lone surrogate fails this test and becomes "?" through toByte. A pair makes the result
        // one byte shorter than the text.
        if (c.isHighSurrogate() && i + 1 < aText.size() && aText.at(i + 1).isLowSurrogate()) {
            result.append('?');
            ++i;
            continue;
        }
        result.append(toByte(c.unicode()));
    }
    return result;
}

QString fromWindows1252(const QByteArray& aBytes)
{
    QString result;
    result.reserve(aBytes.size());
    for (char byte : aBytes) {
        const unsigned char b = static_cast<unsigned char>(byte);
        // An unassigned byte keeps its own value, so 0x81 becomes U+0081.
        if (b >= 0x80 && b < 0xA0)
            result.append(kHigh[b - 0x80] ? QChar(kHigh[b - 0x80]) : QChar(b));
        else
            result.append(QChar(b));
    }
    return result;
}

} // namespace qv
