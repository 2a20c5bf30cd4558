/*
 * Turns texts into hexadecimal ciphertext bound to a website address, and back. seal complements
 * the text, encrypts it with AES under a word picked by a random index, records that index in a
 * tag, adds an MD5 check and masks the whole with the site key; unseal undoes these steps in the
 * opposite order. The XOR mask and the keyed AES functions also work on their own. Failure shows
 * in the return value: nullopt from the try functions, an empty text from their plain counterparts
 * and from seal and unseal.
 */
#include "security/Sealing.h"

#include "security/CodeTable.h"
#include "security/Hashes.h"
#include "security/RandomSource.h"
#include "security/Utf8Codec.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace qv {

namespace {

constexpr int kAesKeySize = 32;
constexpr int kAesBlockSize = 16;
constexpr int kCheckLength = 32; // MD5 in hexadecimal
constexpr int kTagLength = 8;

const char kHexDigits[] = "0123456789ABCDEF";

// Digits above aDigits are dropped without notice: 0x1FF with two digits gives "FF". Callers
// choose a width that holds the value.
void appendHex(QString& aOut, uint32_t aValue, int aDigits)
{
    for (int shift = 4 * (aDigits - 1); shift >= 0; shift -= 4)
        aOut.append(QChar(kHexDigits[(aValue >> shift) & 0xF]));
}

QString hexOf(const QByteArray& aBytes)
{
    QString result;
    result.reserve(aBytes.size() * 2);
    for (char byte : aBytes)
        appendHex(result, uint8_t(byte), 2);
    return result;
}

// Lower-case digits are refused, so a text whose letter case was changed on the way no longer
// decodes.
int hexValue(QChar aChar)
{
    const char16_t c = aChar.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads aDigits upper-case hexadecimal digits at aPos; -1 if any is not one.
int64_t readHex(QStringView aText, qsizetype aPos, int aDigits)
{
    // The signed 64-bit type keeps -1 apart from any value of up to eight digits. The caller makes
    // sure that aPos + aDigits lies within the text.
    int64_t value = 0;
    for (int i = 0; i < aDigits; ++i) {
        const int digit = hexValue(aText.at(aPos + i));
        if (digit < 0)
            return -1;
        value = (value << 4) | digit;
    }
    return value;
}

std::optional<QByteArray> bytesOfHex(QStringView aHex)
{
    if (aHex.size() % 2 != 0)
        return std::nullopt;
    QByteArray result(aHex.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < result.size(); ++i) {
        const int64_t value = readHex(aHex, 2 * i, 2);
        if (value < 0)
            return std::nullopt;
        result[i] = char(value);
    }
    return result;
}

// The cipher reads 32 bytes from the key pointer whatever the array holds, so a longer key is cut
// and a shorter one filled up with spaces.
QByteArray aesKeyOf(const QString& aKeyText)
{
    QByteArray key = codeTableDecode(aKeyText).toUtf8().left(kAesKeySize);
    key.append(QByteArray(kAesKeySize - key.size(), ' '));
    return key;
}

QString sealWordKey(int aIndex)
{
    QString key;
    appendHex(key, sealWord(aIndex), 8);
    return key;
}

QString upperMd5(const QString& aText)
{
    return md5Hex(aText).toUpper();
}

// Lets unique_ptr free the context on each early return of aesCbc.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* aContext) const { EVP_CIPHER_CTX_free(aContext); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// One AES-256-CBC pass with PKCS #7 padding; nullopt on any failure
// (for decryption: a wrong key or a changed text shows as bad padding).
std::optional<QByteArray> aesCbc(bool aEncrypt, const QByteArray& aKey, const QByteArray& aIv,
                                 const QByteArray& aInput)
{
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    const auto* key = reinterpret_cast<const unsigned char*>(aKey.constData());
    const auto* iv = reinterpret_cast<const unsigned char*>(aIv.constData());
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, iv, aEncrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so one extra block is enough: 16 bytes of input become 32.
    QByteArray output(aInput.size() + kAesBlockSize, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(aInput.constData()), int(aInput.size())) != 1
        || EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        return std::nullopt;
    output.truncate(written + last);
    return output;
}

} // namespace

QString siteKey(const QString& aWebsiteAddress)
{
    return codeTableEncode(aWebsiteAddress);
}

QString reversedSiteKey(const QString& aWebsiteAddress)
{
    return reverseText(siteKey(aWebsiteAddress));
}

// The same text as reversedSiteKey gives for the same input. The layers of the operator key use
// this form, while seal uses siteKey in forward order.
QString plainKeyForm(const QString& aText)
{
    return reverseText(codeTableEncode(aText));
}

QString pathKey(const QString& aPath)
{
    return plainKeyForm(aPath);
}

// XORs each UTF-16 unit with the key, repeated as often as needed. "AB" under "-1" gives 41^2D =
// 6C and 42^31 = 73, so "6C73". An empty key gives an empty text, as there is nothing to repeat.
QString mask(const QString& aText, const QString& aKey)
{
    if (aKey.isEmpty())
        return {};
    const auto unitAt = [&](qsizetype i) {
        return uint32_t(aText.at(i).unicode() ^ aKey.at(i % aKey.size()).unicode());
    };
    // One unit above 0xFF switches the whole text to four digits each, marked by a leading "0".
    // U+0416 under "-" gives "0043B": the odd length tells the reader which width was used.
    bool wide = false;
    for (qsizetype i = 0; i < aText.size() && !wide; ++i)
        wide = unitAt(i) > 0xFF;
    QString result;
    result.reserve(aText.size() * (wide ? 4 : 2) + 1);
    if (wide)
        result.append(QLatin1Char('0'));
    for (qsizetype i = 0; i < aText.size(); ++i)
        appendHex(result, unitAt(i), wide ? 4 : 2);
    return result;
}

std::optional<QString> tryUnmask(const QString& aHex, const QString& aKey)
{
    if (aKey.isEmpty())
        return std::nullopt;
    const bool wide = aHex.size() % 2 == 1;
    const int digits = wide ? 4 : 2;
    const qsizetype start = wide ? 1 : 0;
    // The wide form is the mark plus whole groups of four digits; anything else of odd length was
    // not made by mask.
    if (wide && (aHex.at(0) != QLatin1Char('0') || (aHex.size() - 1) % 4 != 0))
        return std::nullopt;
    QString result;
    result.reserve((aHex.size() - start) / digits);
    for (qsizetype pos = start, i = 0; pos < aHex.size(); pos += digits, ++i) {
        const int64_t value = readHex(aHex, pos, digits);
        if (value < 0)
            return std::nullopt;
        result.append(QChar(char16_t(value ^ aKey.at(i % aKey.size()).unicode())));
    }
    return result;
}

// An empty result can also mean an empty masked text; callers that must tell the two apart use
// tryUnmask.
QString unmask(const QString& aHex, const QString& aKey)
{
    return tryUnmask(aHex, aKey).value_or(QString());
}

// Its own inverse: 0x0041 becomes 0xFFBE and then 0x0041 again. U+2000 to U+27FF turn into
// surrogate values, often unpaired, which is why keyedAesEncrypt needs a lossless UTF-8 codec.
QString complement(const QString& aText)
{
    QString result = aText;
    for (QChar& c : result)
        c = QChar(char16_t(0xFFFF - c.unicode()));
    return result;
}

// Works by UTF-16 unit, so a surrogate pair comes out swapped; a second call restores it.
QString reverseText(const QString& aText)
{
    QString result = aText;
    std::reverse(result.begin(), result.end());
    return result;
}

QString indexTag(int aIndex)
{
    return indexTag(aIndex, uint8_t(randomSource().below(256)));
}

// Hides the three decimal digits of an index from 0 to 999 behind one byte. Index 427 with byte
// 0x5A gives "5A5E585D", and tagIndex gets 4, 2 and 7 back by XOR with the first byte.
QString indexTag(int aIndex, uint8_t aRandomByte)
{
    const uint32_t k = aRandomByte;
    QString tag;
    appendHex(tag, k, 2);
    appendHex(tag, k ^ uint32_t(aIndex / 100), 2);
    appendHex(tag, k ^ uint32_t(aIndex / 10 % 10), 2);
    appendHex(tag, k ^ uint32_t(aIndex % 10), 2);
    return tag;
}

// A tag that indexTag did not make can give values far above 999, so the caller has to check the
// range.
int tagIndex(const QString& aTag)
{
    const std::optional<QByteArray> bytes = aTag.size() == kTagLength ? bytesOfHex(aTag) : std::nullopt;
    if (!bytes)
        return -1;
    const auto t = [&](int i) { return int(uint8_t(bytes->at(i))); };
    return (t(0) ^ t(1)) * 100 + (t(0) ^ t(2)) * 10 + (t(0) ^ t(3));
}

QString keyedAesEncrypt(const QString& aText, const QString& aKeyText)
{
    // The fresh IV makes equal texts encrypt differently; it travels in front of the ciphertext
    // because decryption needs it.
    const QByteArray iv = randomSource().bytes(kAesBlockSize);
    const std::optional<QByteArray> cipher = aesCbc(true, aesKeyOf(aKeyText), iv, toUtf8Lossless(aText));
    return cipher ? hexOf(iv + *cipher) : QString();
}

std::optional<QString> tryKeyedAesDecrypt(const QString& aHex, const QString& aKeyText)
{
    const std::optional<QByteArray> bytes = bytesOfHex(aHex);
    if (!bytes)
        return std::nullopt;
    // Counts the whole blocks after the IV: 50 bytes give (50 - 16) / 16 = 2, and the last two
    // bytes are left out. Even an empty text encrypts to one block, so fewer than one is a
    // failure.
    const qsizetype blocks = (bytes->size() - kAesBlockSize) / kAesBlockSize;
    if (blocks < 1)
        return std::nullopt;
    const std::optional<QByteArray> plain = aesCbc(false, aesKeyOf(aKeyText), bytes->left(kAesBlockSize),
                                                   bytes->mid(kAesBlockSize, blocks * kAesBlockSize));
    if (!plain)
        return std::nullopt;
    return fromUtf8Strict(*plain, true);
}

QString keyedAesDecrypt(const QString& aHex, const QString& aKeyText)
{
    return tryKeyedAesDecrypt(aHex, aKeyText).value_or(QString());
}

QString seal(const QString& aText, const QString& aWebsiteAddress)
{
    const int index = randomSource().between(100, 999);
    const QString tag = indexTag(index);
    const QString cipher = keyedAesEncrypt(complement(aText), sealWordKey(index));
    if (cipher.isEmpty())
        return {};
    // The MD5 check covers the tag and the ciphertext in its reversed order, so unseal must
    // compare it before turning the ciphertext round.
    const QString body = tag + reverseText(cipher);
    return reverseText(mask(upperMd5(body) + body, siteKey(aWebsiteAddress)));
}

QString unseal(const QString& aSealed, const QString& aWebsiteAddress)
{
    const std::optional<QString> plain = tryUnmask(reverseText(aSealed), siteKey(aWebsiteAddress));
    // Requires at least one character after the 32 of the check and the 8 of the tag, so the cuts
    // below stay within the text.
    if (!plain || plain->size() <= kCheckLength + kTagLength)
        return {};
    const QString body = plain->mid(kCheckLength);
    if (upperMd5(body) != plain->left(kCheckLength))
        return {};
    // seal draws its index from 100 to 999; a value outside that range must not reach sealWordKey.
    const int index = tagIndex(body.left(kTagLength));
    if (index < 100 || index > 999)
        return {};
    const std::optional<QString> text =
        tryKeyedAesDecrypt(reverseText(body.mid(kTagLength)), sealWordKey(index));
    return text ? complement(*text) : QString();
}

} // namespace qv
