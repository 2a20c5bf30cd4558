#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// The single-byte code page used wherever bytes of a text must match what
// the program wrote on any machine (archive passwords, QR byte payloads).
// Characters outside it become "?".
QByteArray toWindows1252(const QString& aText);
QString fromWindows1252(const QByteArray& aBytes);

} // namespace qv
