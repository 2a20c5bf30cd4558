/*
 * Converts one host label between Unicode text and Punycode. Both directions keep the same state,
 * a code point n, a running delta and a bias, and must update it identically, because the bias
 * decides where each variable-length number ends. The encoder works on whole code points, writes
 * the ASCII ones first and then one number per remaining character; the decoder reads each number
 * back as a code point and an insert position. Arithmetic is in 32 bits, with overflow checked
 * before it can wrap or right after an increment.
 */
#include "exchange/Punycode.h"

#include <QList>

#include <cstdint>
#include <limits>

namespace qv {

namespace {

constexpr uint32_t kBase = 36;
constexpr uint32_t kTMin = 1;
constexpr uint32_t kTMax = 26;
constexpr uint32_t kSkew = 38;
constexpr uint32_t kDamp = 700;
constexpr uint32_t kInitialBias = 72;
constexpr uint32_t kInitialN = 128;
constexpr char kDelimiter = '-';
constexpr uint32_t kMaxInt = std::numeric_limits<uint32_t>::max();

char digitChar(uint32_t aDigit)
{
    return aDigit < 26 ? char('a' + aDigit) : char('0' + aDigit - 26);
}

// Lower- and upper-case letters both decode.
std::optional<uint32_t> digitValue(char32_t aChar)
{
    if (aChar >= '0' && aChar <= '9')
        return uint32_t(aChar - '0' + 26);
    if (aChar >= 'a' && aChar <= 'z')
        return uint32_t(aChar - 'a');
    if (aChar >= 'A' && aChar <= 'Z')
        return uint32_t(aChar - 'A');
    return std::nullopt;
}

// Integer division throughout, so the order of the steps counts. A later delta of 10000 with one
// point becomes 5000, then 10000, is divided once by 35 to 285 with k = 36, and gives 36 + 31 =
// 67.
uint32_t adapt(uint32_t aDelta, uint32_t aNumPoints, bool aFirstTime)
{
    aDelta = aFirstTime ? aDelta / kDamp : aDelta / 2;
    aDelta += aDelta / aNumPoints;
    uint32_t k = 0;
    while (aDelta > ((kBase - kTMin) * kTMax) / 2) {
        aDelta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * aDelta / (aDelta + kSkew);
}

// Limits aK - aBias to 1 … 26. The lower case is tested first, so the unsigned subtraction cannot
// go below zero. With bias 72, k = 36 and 72 give 1, and 108 gives 26.
uint32_t threshold(uint32_t aK, uint32_t aBias)
{
    if (aK <= aBias)
        return kTMin;
    if (aK >= aBias + kTMax)
        return kTMax;
    return aK - aBias;
}

std::optional<QList<char32_t>> codePointsOf(const QString& aText)
{
    QList<char32_t> points;
    points.reserve(aText.size());
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar unit = aText[i];
        if (unit.isHighSurrogate() && i + 1 < aText.size() && aText[i + 1].isLowSurrogate()) {
            points.append(QChar::surrogateToUcs4(unit, aText[i + 1]));
            ++i;
        } else if (unit.isSurrogate()) {
            return std::nullopt;
        } else {
            points.append(unit.unicode());
        }
    }
    return points;
}

} // namespace

QString punycodeEncode(const QString& aLabel)
{
    const std::optional<QList<char32_t>> input = codePointsOf(aLabel);
    if (!input)
        return {};

    QString output;
    for (char32_t point : *input) {
        if (point < 0x80)
            output.append(QChar(char16_t(point)));
    }
    const uint32_t basicCount = uint32_t(output.size());
    uint32_t handled = basicCount;
    // Without ASCII characters there is no delimiter. A purely ASCII label still gets one: "abc"
    // becomes "abc-", which the decoder turns back into "abc".
    if (basicCount > 0)
        output.append(QLatin1Char(kDelimiter));

    uint32_t n = kInitialN;
    uint32_t delta = 0;
    uint32_t bias = kInitialBias;
    const uint32_t total = uint32_t(input->size());
    while (handled < total) {
        uint32_t next = kMaxInt;
        for (char32_t point : *input) {
            if (point >= n && point < next)
                next = point;
        }
        // Tested by division, since the product itself could wrap.
        if (next - n > (kMaxInt - delta) / (handled + 1))
            return {};
        delta += (next - n) * (handled + 1);
        n = next;
        for (char32_t point : *input) {
            if (point < n && ++delta == 0)
                return {};
            if (point != n)
                continue;
            // For "bücher" the delta here is 745: the digits 10, 21 and 0 follow, so the result is
            // "bcher-kva".
            uint32_t q = delta;
            for (uint32_t k = kBase;; k += kBase) {
                const uint32_t t = threshold(k, bias);
                if (q < t)
                    break;
                output.append(QLatin1Char(digitChar(t + (q - t) % (kBase - t))));
                q = (q - t) / (kBase - t);
            }
            output.append(QLatin1Char(digitChar(q)));
            bias = adapt(delta, handled + 1, handled == basicCount);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return output;
}

std::optional<QString> punycodeDecode(const QString& aEncoded)
{
    const qsizetype delimiter = aEncoded.lastIndexOf(QLatin1Char(kDelimiter));
    QList<char32_t> output;
    for (qsizetype i = 0; i < std::max<qsizetype>(delimiter, 0); ++i) {
        if (aEncoded[i].unicode() >= 0x80)
            return std::nullopt;
        output.append(aEncoded[i].unicode());
    }

    uint32_t n = kInitialN;
    uint32_t i = 0;
    uint32_t bias = kInitialBias;
    // A delimiter at index 0 is not skipped; it is then read as a digit and rejected.
    for (qsizetype in = delimiter > 0 ? delimiter + 1 : 0; in < aEncoded.size();) {
        const uint32_t oldI = i;
        uint32_t w = 1;
        for (uint32_t k = kBase;; k += kBase) {
            if (in >= aEncoded.size())
                return std::nullopt;
            const std::optional<uint32_t> digit = digitValue(aEncoded[in++].unicode());
            if (!digit || *digit > (kMaxInt - i) / w)
                return std::nullopt;
            i += *digit * w;
            const uint32_t t = threshold(k, bias);
            if (*digit < t)
                break;
            if (w > kMaxInt / (kBase - t))
                return std::nullopt;
            w *= kBase - t;
        }
        // The number holds position and code point together. For "bcher-kva" i is 745 and count 6:
        // n grows by 124 to 252, "ü", and the remainder 1 is the insert position.
        const uint32_t count = uint32_t(output.size()) + 1;
        // After every insertion i is at least 1, so a zero oldI marks the first number, just as
        // handled == basicCount does in the encoder.
        bias = adapt(i - oldI, count, oldI == 0);
        if (i / count > kMaxInt - n)
            return std::nullopt;
        n += i / count;
        i %= count;
        if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF))
            return std::nullopt;
        output.insert(i, char32_t(n));
        ++i;
    }

    QString text;
    for (char32_t point : output)
        text.append(QString::fromUcs4(&point, 1));
    return text;
}

} // namespace qv
