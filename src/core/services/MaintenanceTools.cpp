/*
 * Provides three maintenance actions: issuing a new operator key, making a random string for the
 * server script, and choosing the program's language. They share no state and each reports through
 * its return value. Key regeneration runs its checks in sequence and stops at the first refusal,
 * so the key file is written last.
 */
#include "services/MaintenanceTools.h"

#include "exchange/WebClient.h"
#include "exchange/WebsiteAddress.h"
#include "files/DataFolder.h"
#include "files/LanguageFile.h"
#include "security/Generators.h"
#include "security/OperatorKey.h"
#include "security/RandomSource.h"

#include <QDir>

namespace qv {

TRegeneratedKey regenerateOperatorKey(const QString& aFolder, const QString& aHost,
                                      const QString& aIdentifier)
{
    TRegeneratedKey result;
    // A blank or implausible address is refused with the field alone and no message, before any
    // request goes out.
    if (aHost.trimmed().isEmpty() || !isPlausibleHost(aHost.trimmed())) {
        result.Field = TKeyField::Address;
        return result;
    }
    if (aIdentifier.isEmpty()) {
        result.Field = TKeyField::Identifier;
        return result;
    }
    const QString website = websiteAddressOf(aHost);
    const TWebClient client(website, QString::fromLatin1(kSidPrefix) + aIdentifier);
    // Any answer other than "ok", in whatever letter case, counts as unreachable, and its
    // lower-cased text becomes the message.
    const QString reachable = client.reachability().text();
    if (reachable.toLower() != QLatin1String("ok")) {
        result.Field = TKeyField::Address;
        result.Message = reachable.toLower();
        return result;
    }
    if (!isValidIdentifier(aIdentifier)) {
        result.Field = TKeyField::Identifier;
        result.Message = invalidSidMessage();
        return result;
    }
    const TIssuedKey issued = issueOperatorKey(website, aIdentifier);
    // An empty path signals that the write failed. Field then stays None, since neither input is
    // to blame, and the hashes are left empty because no key file goes with them.
    result.KeyPath = writeOperatorKeyFile(aFolder, issued.KeyFileText);
    if (result.KeyPath.isEmpty()) {
        result.Message = QStringLiteral("%1 cannot be written")
                             .arg(QDir(aFolder).filePath(QLatin1String(kOperatorKeyFileName)));
        return result;
    }
    result.Ok = true;
    result.CodeHash = issued.CodeHash;
    result.NameHash = issued.NameHash;
    return result;
}

QString secureString()
{
    // The + 1 makes the upper bound reachable: 192 - 128 + 1 = 65 possible values, 0 to 64, give
    // lengths 128 to 192.
    const int length = kSecureStringMin + int(randomSource().below(kSecureStringMax - kSecureStringMin + 1));
    return shuffleText(randomText(length, true));
}

bool chooseLanguage(const QString& aCode)
{
    if (!aCode.isEmpty())
        return saveLanguage(aCode);
    // The language file has to go first, or the folder would not be empty and rmdir would refuse
    // it. The result reports on the file alone; a folder that stays is no failure.
    const bool removed = saveLanguage(QString());
    QDir().rmdir(dataFolder()); // only when nothing else is in it
    return removed;
}

} // namespace qv
