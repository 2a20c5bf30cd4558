/*
 * Converts UTF-16 to UTF-8 and back one code point at a time, with the byte rules left to the
 * helpers from text/. Strict decoding gives up on the whole input at the first malformed sequence;
 * tolerant decoding fills one presized buffer in a single call.
 */
#include "security/Utf8Codec.h"

#include "text/Utf8Append.h"
#include "text/Utf8Decode.h"

#include <cstdint>

namespace qv {

namespace {

// Length of the well-formed sequence at aPos and its code point; 0 if there
// is none.
int readSequence(const QByteArray& aBytes, qsizetype aPos, bool aAllowSurrogates, char32_t& aCode)
{
    return readUtf8Sequence(reinterpret_cast<const unsigned char*>(aBytes.constData()) + aPos,
                            aBytes.size() - aPos, aAllowSurrogates, aCode);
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
    // Three bytes per unit is the upper bound: a surrogate pair takes four bytes for two units.
    result.reserve(aText.size() * 3);
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText.at(i);
        // The bounds check comes first, so a high surrogate at the end of the text falls to the
        // else branch.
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
    // One unit per byte is the most that can come out (four bytes give two units), so the buffer
    // is cut to the returned count afterwards.
    QString result(aBytes.size(), Qt::Uninitialized);
    result.truncate(decodeUtf8Lenient(aBytes.constData(), aBytes.size(),
                                      reinterpret_cast<char16_t*>(result.data())));
    return result;
}

} // namespace qv
