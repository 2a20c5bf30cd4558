/*
 * Turns the server's short replies into messages for the user. Download results and status replies
 * are separate vocabularies that share spellings: "a4" means a missing users list after a
 * download, but an incomplete configuration as a status. A reply must therefore go to the function
 * for its own kind of request. Comparisons are exact and case-sensitive, and an unknown text is
 * returned as it is.
 */
#include "exchange/ReplyCodes.h"

#include "BuildSettings.h"
#include "exchange/ExchangeTexts.h"
#include "text/LocalizedText.h"

#include <QStringList>

namespace qv {

QString outdatedMessage()
{
    return fillPlaceholders(texts::outdatedVersion(), {QString::fromUtf8(build::kVendorSite)});
}

QString downloadReplyMessage(const QString& aResult, TDownloadContext aContext)
{
    if (aResult == QLatin1String("200"))
        return {};
    if (aResult == QLatin1String("0"))
        return outdatedMessage();
    if (aResult == QLatin1String("a1"))
        return texts::accountNotFound();
    if (aResult == QLatin1String("a2"))
        return texts::versionNotFound();
    if (aResult == QLatin1String("a3"))
        return texts::noUpdateRequired();
    if (aResult == QLatin1String("a4"))
        return texts::usersListNotFound();
    if (aResult == QLatin1String("a5")) {
        // Each context returns from here, so "a5" never reaches the comparisons below.
        switch (aContext) {
        case TDownloadContext::SignIn: return texts::userAccountNotFound();
        case TDownloadContext::Onboarding: return texts::operatorAccountNotFound();
        case TDownloadContext::Synchronisation: return {};
        }
    }
    if (aResult == QLatin1String("a6"))
        return texts::archiveNotFound();
    return aResult;
}

bool isConfigurationCode(const QString& aReply)
{
    static const QStringList codes{QStringLiteral("a"), QStringLiteral("a2"), QStringLiteral("a4"),
                                   QStringLiteral("a6"), QStringLiteral("b"), QStringLiteral("b2"),
                                   QStringLiteral("b4"), QStringLiteral("b6")};
    return codes.contains(aReply);
}

bool isIncompleteConfigurationCode(const QString& aReply)
{
    // The list holds codes of one or two characters, so the length separates "a" and "b" from the
    // six incomplete ones.
    return isConfigurationCode(aReply) && aReply.size() == 2;
}

QString wizardStatusMessage(const QString& aReply)
{
    if (aReply == QLatin1String("-") || aReply == QLatin1String("a") || aReply == QLatin1String("b"))
        return {};
    if (isIncompleteConfigurationCode(aReply))
        return texts::damagedConfiguration();
    if (aReply == QLatin1String("0"))
        return outdatedMessage();
    return aReply;
}

QString setupStatusMessage(const QString& aReply)
{
    // Incomplete codes are silent here too: "a2" gives no text, while wizardStatusMessage reports
    // damage.
    if (isConfigurationCode(aReply))
        return {};
    if (aReply == QLatin1String("0"))
        return outdatedMessage();
    if (aReply == QLatin1String("-"))
        return texts::configurationNotFound();
    return aReply;
}

} // namespace qv
