/*
 * Derives the key of an encrypted directory file and checks the file's pages without the database
 * engine. The salt read from the start of the file turns the password into the file key, and the
 * same salt, masked, turns that key into the MAC key. checkFilePages then reads the file in blocks
 * and compares a computed MAC with the stored one, page by page, stopping at the first mismatch.
 */
#include "database/CipherPages.h"

#include "security/HmacSha1.h"

#include <QFile>

#include <openssl/crypto.h>
#include <sqlcipher/sqlite3.h>

#include <cstring>
#include <vector>

namespace qv {

using namespace cipherpages;

namespace {

// Pages are read a thousand at a time: few calls into the kernel, little memory.
constexpr qint64 kChunkPages = 1024;

TDbStatus damaged(const QString& aWhy)
{
    return TDbStatus::failure(SQLITE_CORRUPT, aWhy);
}

} // namespace

QByteArray deriveFileKey(const QString& aPath, const QByteArray& aPassword)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() < kPageSize)
        return {};
    uint8_t salt[kSaltSize];
    if (file.read(reinterpret_cast<char*>(salt), kSaltSize) != kSaltSize)
        return {};
    QByteArray key(kKeySize, Qt::Uninitialized);
    pbkdf2HmacSha1(aPassword, salt, kSaltSize, kKeyRounds, reinterpret_cast<uint8_t*>(key.data()), kKeySize);
    return key;
}

// The intermediate hex copy is wiped here; the returned text still spells out the key, so the
// caller has to wipe it too. A 32-byte key gives 67 characters.
QByteArray rawKeyText(const QByteArray& aKey)
{
    QByteArray hex = aKey.toHex();
    QByteArray text = "x'" + hex + "'";
    OPENSSL_cleanse(hex.data(), size_t(hex.size()));
    return text;
}

TDbStatus checkFilePages(const QString& aPath, const QByteArray& aKey)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return TDbStatus::failure(SQLITE_IOERR, file.errorString());
    const qint64 size = file.size();
    if (size < kPageSize || size % kPageSize != 0)
        return damaged(QStringLiteral("the file ends inside a page"));
    if (aKey.size() != kKeySize)
        return TDbStatus::failure(SQLITE_MISUSE, QStringLiteral("no key for the page check"));

    std::vector<uint8_t> pages(size_t(kChunkPages * kPageSize));
    if (file.read(reinterpret_cast<char*>(pages.data()), kSaltSize) != kSaltSize)
        return TDbStatus::failure(SQLITE_IOERR, file.errorString());
    uint8_t macSalt[kSaltSize];
    for (int i = 0; i < kSaltSize; ++i)
        macSalt[i] = pages[size_t(i)] ^ kMacSaltMask;
    uint8_t macKey[kKeySize];
    pbkdf2HmacSha1(aKey, macSalt, kSaltSize, kMacKeyRounds, macKey, kKeySize);
    const THmacSha1 mac(macKey, kKeySize);
    OPENSSL_cleanse(macKey, sizeof macKey);

    // The salt was read on its own, so go back for page 1 to enter the loop whole.
    file.seek(0);
    quint32 number = 0;
    for (qint64 offset = 0; offset < size;) {
        const qint64 wanted = qMin(size - offset, kChunkPages * kPageSize);
        if (file.read(reinterpret_cast<char*>(pages.data()), wanted) != wanted)
            return TDbStatus::failure(SQLITE_IOERR, file.errorString());
        for (qint64 at = 0; at < wanted; at += kPageSize) {
            ++number;
            const uint8_t* page = pages.data() + at;
            // The salt in front of page 1 is outside its encryption and MAC.
            const int start = number == 1 ? kSaltSize : 0;
            // Covers the encrypted bytes and the IV: 1024 - 48 + 16 = 992 bytes, or 976 on page 1,
            // where the start moves by 16. Either way the signed part ends at offset 992, where
            // the stored digest begins.
            const size_t signedSize = size_t(kPageSize - kReserve + kIvSize - start);
            // Lowest byte first, whatever the machine's byte order. Signing the number ties a page
            // to its position.
            const uint8_t pageNumber[4] = {uint8_t(number), uint8_t(number >> 8), uint8_t(number >> 16),
                                           uint8_t(number >> 24)};
            uint8_t digest[THmacSha1::kDigestSize];
            mac.sign(page + start, signedSize, pageNumber, sizeof pageNumber, digest);
            if (CRYPTO_memcmp(digest, page + start + signedSize, sizeof digest) != 0)
                return damaged(QStringLiteral("page %1 is damaged").arg(number));
        }
        offset += wanted;
    }
    return TDbStatus::success();
}

} // namespace qv
