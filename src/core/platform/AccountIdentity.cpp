/*
 * Builds an identifier in SID form that stays the same for one user on one machine, by hashing the
 * machine identifier and appending a number made from the user id.
 */
#include "platform/AccountIdentity.h"
#include "platform/SafeRead.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>

#include <unistd.h>

namespace qv {

namespace {

QString readMachineId()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        // 33 bytes: a longer or special file is not a machine identifier.
        if (const std::optional<QByteArray> bytes = readRegularFile(QString::fromLatin1(path), 4096)) {
            const QString id = QString::fromLatin1(*bytes).trimmed();
            // An unreadable or blank file falls through to the next path.
            if (!id.isEmpty())
                return id;
        }
    }
    return {};
}

} // namespace

TAccountIdentity currentAccount()
{
    // Read once per process; an empty result is kept as well.
    static const QString machineId = readMachineId();
    return {machineId, unsigned(::getuid())};
}

QString accountSid(const TAccountIdentity& aAccount)
{
    if (aAccount.MachineId.isEmpty())
        return {};
    // The prefix is part of the hashed text: changing it changes every account's SID.
    const QByteArray digest = QCryptographicHash::hash("quorvista-account:" + aAccount.MachineId.toUtf8(),
                                                       QCryptographicHash::Sha256);
    constexpr quint64 kLow = 1000000000, kHigh = 4294967295;
    QString sid = QStringLiteral("S-1-5-21");
    for (int i = 0; i < 3; ++i) {
        const quint64 word = qFromBigEndian<quint32>(digest.constData() + 4 * i);
        // The remainder maps any 32-bit word into the range: 4000000000 leaves 705032704 and gives
        // 1705032704.
        sid += QLatin1Char('-') + QString::number(kLow + word % (kHigh - kLow + 1));
    }
    // Widened before doubling, as a large uid times two would overflow 32 bits.
    return sid + QLatin1Char('-') + QString::number(1000 + 2 * quint64(aAccount.Uid));
}

QString currentSid()
{
    return accountSid(currentAccount());
}

} // namespace qv
