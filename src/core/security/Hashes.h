#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// Lower-case hexadecimal digests of the UTF-8 form of a text.
QString sha256Hex(const QString& aText);
QString sha384Hex(const QString& aText);
QString sha512Hex(const QString& aText);
QString md5Hex(const QString& aText);

// The same over raw bytes.
QString sha256Hex(const QByteArray& aBytes);
QString sha512Hex(const QByteArray& aBytes);
QString md5Hex(const QByteArray& aBytes);

} // namespace qv
