#include "security/Utf8Codec.h"

#include "text/Utf8Append.h"

#include <cstdint>

namespace qv {

namespace {


bool isContinuation(uint8_t aByte)
{
    return (aByte & 0xC0) == 0x80;
}

// Length of the well-formed sequence at aPos and its code point; 0 if there
// is none.
int readSequence(const QByteArray& aBytes, qsizetype aPos, bool aAllowSurrogates, char32_t& aCode)
{
    const auto at = [&](qsizetype i) { return uint8_t(aBytes.at(i)); };
    const uint8_t lead = at(aPos);
    const qsizetype left = aBytes.size() - aPos;
    if (lead < 0x80) {
        aCode = lead;
        return 1;
    }
    int length = 0;
    uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED && !aAllowSurrogates)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || at(aPos + 1) < low || at(aPos + 1) > high)
        return 0;
    char32_t code = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(at(aPos + i)))
            return 0;
        code = (code << 6) | (at(aPos + i) & 0x3F);
    }
    aCode = code;
    return length;
}

void appendUtf16(QString& aOut, char32_t aCode)
{
    if (aCode >= 0x10000) {
        aOut.append(QChar::highSurrogate(aCode));
        aOut.append(QChar::lowSurrogate(aCode));
    } else {
        aOut.append(QChar(char16_t(aCode)));
    }
}

} // namespace

QByteArray toUtf8Lossless(const QString& aText)
{
    QByteArray result;
    result.reserve(aText.size() * 3);
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText.at(i);
        if (c.isHighSurrogate() && i + 1 < aText.size() && aText.at(i + 1).isLowSurrogate()) {
            appendUtf8(result, QChar::surrogateToUcs4(c, aText.at(i + 1)));
            ++i;
        } else {
            appendUtf8(result, c.unicode());
        }
    }
    return result;
}

std::optional<QString> fromUtf8Strict(const QByteArray& aBytes, bool aAllowSurrogates)
{
    QString result;
    result.reserve(aBytes.size());
    for (qsizetype pos = 0; pos < aBytes.size();) {
        char32_t code = 0;
        const int length = readSequence(aBytes, pos, aAllowSurrogates, code);
        if (length == 0)
            return std::nullopt;
        appendUtf16(result, code);
        pos += length;
    }
    return result;
}

QString fromUtf8Lenient(const QByteArray& aBytes)
{
    QString result;
    result.reserve(aBytes.size());
    for (qsizetype pos = 0; pos < aBytes.size();) {
        char32_t code = 0;
        const int length = readSequence(aBytes, pos, false, code);
        if (length == 0) {
            result.append(QChar(QChar::ReplacementCharacter));
            ++pos;
        } else {
            appendUtf16(result, code);
            pos += length;
        }
    }
    return result;
}

} // namespace qv
