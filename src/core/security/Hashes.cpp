/*
 * Hashes text or raw bytes into hex strings: the public overloads choose the algorithm, text ones
 * encoding to UTF-8 first, and one helper does the rest.
 */
#include "security/Hashes.h"

#include <QCryptographicHash>

namespace qv {

namespace {
QString hexDigest(const QByteArray& aBytes, QCryptographicHash::Algorithm aAlgorithm)
{
    // toHex yields only ASCII, two characters a byte, so Latin-1 decoding is exact: a 32-byte
    // SHA-256 digest gives 64 characters.
    return QString::fromLatin1(QCryptographicHash::hash(aBytes, aAlgorithm).toHex());
}
} // namespace

// An empty text still gives a full-length digest, not an empty string.
QString sha256Hex(const QString& aText) { return hexDigest(aText.toUtf8(), QCryptographicHash::Sha256); }
QString sha384Hex(const QString& aText) { return hexDigest(aText.toUtf8(), QCryptographicHash::Sha384); }
QString sha512Hex(const QString& aText) { return hexDigest(aText.toUtf8(), QCryptographicHash::Sha512); }
QString md5Hex(const QString& aText) { return hexDigest(aText.toUtf8(), QCryptographicHash::Md5); }

QString sha256Hex(const QByteArray& aBytes) { return hexDigest(aBytes, QCryptographicHash::Sha256); }
QString sha512Hex(const QByteArray& aBytes) { return hexDigest(aBytes, QCryptographicHash::Sha512); }
QString md5Hex(const QByteArray& aBytes) { return hexDigest(aBytes, QCryptographicHash::Md5); }

} // namespace qv
