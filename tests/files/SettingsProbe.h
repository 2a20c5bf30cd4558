#pragma once

#include "files/SettingsFile.h"
#include "security/BCrypt.h"
#include "security/Hashes.h"
#include "security/KeyStore.h"
#include "security/Sealing.h"
#include "text/LineBreak.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the settings tests need to stand in for an earlier version and for
// someone holding a copied settings file.
namespace qv::test {

// The values of a signed-in user, with aCode stored under aKeys.
inline TSettingsValues sampleSettingsValues(const TKeyStore& aKeys, const QString& aCode)
{
    TSettingsValues values;
    values.WebsiteAddress = QStringLiteral("https://example.kz");
    values.AccountCode = QStringLiteral("1042");
    values.Password = QStringLiteral("Ab3$xYz9-Qw7");
    values.RoleMarker = TBCrypt::GenerateHash(QStringLiteral("a"), 0);
    values.DatabasePassword = QStringLiteral("00471F5A2B");
    values.ThemeSettings = QStringLiteral("101");
    values.StoredLockCode = aKeys.encrypt(aCode);
    return values;
}

// A settings file of the form written before its check value was keyed:
// the body under the SHA-256 of the code and a plain SHA-512 at the end.
inline QString earlierSettingsText(const QString& aPath, const QString& aSid, const TSettingsValues& aValues,
                                   const QString& aCode)
{
    const QString key = pathKey(aPath);
    QStringList lines{mask(TBCrypt::GenerateHash(aSid, 12), key)};
    for (const QString& value : {aValues.WebsiteAddress, aValues.AccountCode, aValues.Password,
                                 aValues.RoleMarker, aValues.DatabasePassword, aValues.ThemeSettings})
        lines.append(mask(value, key));
    const QString body = mask(lines.join(kLineBreak), sha256Hex(aCode));
    return aValues.StoredLockCode + reverseText(sha512Hex(body).toUpper()) + body
           + sha512Hex(aPath + aSid + aCode).toUpper();
}

// The offline guess of a copied file, with what any local account knows
// (path, account identifier): each 4-digit code against the plain SHA-512
// check value and against the body's first line under the SHA-256 of the
// code. The first code that either recognises, or nothing.
inline std::optional<QString> guessFourDigitCode(const QString& aText, const QString& aPath,
                                                 const QString& aSid)
{
    const QString tail = aText.right(128);
    const QString body = aText.mid(256 + 128, aText.size() - 256 - 2 * 128);
    // Every account check starts the same way: "$2b$12$" masked with the path key.
    const QString knownStart = mask(TBCrypt::GenerateHash(aSid, 12).left(7), pathKey(aPath));
    for (int n = 0; n < 10000; ++n) {
        const QString code = QString::number(n).rightJustified(4, QLatin1Char('0'));
        if (sha512Hex(aPath + aSid + code).toUpper() == tail
            || tryUnmask(body.left(2 * knownStart.size()), sha256Hex(code)) == knownStart)
            return code;
    }
    return std::nullopt;
}

} // namespace qv::test
