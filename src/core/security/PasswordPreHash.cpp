#include "security/PasswordPreHash.h"

#include "security/Hashes.h"

namespace qv {

namespace {

// Reverses by code point, so a character outside the BMP stays one character
// instead of becoming two unpaired surrogates.
QString reversedText(const QString& aText)
{
    QString result;
    result.reserve(aText.size());
    for (qsizetype i = aText.size(); i > 0;) {
        --i;
        if (i > 0 && aText[i].isLowSurrogate() && aText[i - 1].isHighSurrogate()) {
            result.append(aText[i - 1]);
            result.append(aText[i]);
            --i;
        } else {
            result.append(aText[i]);
        }
    }
    return result;
}

} // namespace

QString passwordCaseMix(const QString& aDigest)
{
    const qsizetype n = 1 + aDigest.count(QLatin1Char('1'));
    qsizetype found = 0;
    qsizetype sum = 0;
    for (qsizetype i = 0; i < aDigest.size() && found < n; ++i) {
        const char16_t c = aDigest[i].unicode();
        if (c >= '1' && c <= '9') {
            ++found;
            sum += c - '0';
        }
    }
    QString result = aDigest;
    if (found == 0 || sum < n)
        return result;
    // Positions n..s counted from 1, limited to the digest.
    for (qsizetype i = n - 1; i < sum && i < result.size(); ++i) {
        const char16_t c = result[i].unicode();
        if (c >= 'a' && c <= 'f')
            result[i] = QChar(c - 'a' + 'A');
    }
    return result;
}

QString passwordPreHash(const QString& aPassword)
{
    return passwordCaseMix(sha512Hex(reversedText(aPassword)));
}

} // namespace qv
