/*
 * Holds the first run's decisions: which website address to check, which role the server's reply
 * stands for, and when the agreement text has been read to its end. Only checkWebsite goes to the
 * network; it passes the status reply on to roleOfStatus.
 */
#include "onboarding/WizardRules.h"

#include "BuildSettings.h"
#include "exchange/ReplyCodes.h"
#include "exchange/WebClient.h"
#include "exchange/WebsiteAddress.h"
#include "platform/BackgroundTask.h"

#include <QLocale>

namespace qv {

QString demoDomain()
{
    return QString::fromUtf8(build::kDemoDomain);
}

QString demoHost(const QString& aLanguage)
{
    return aLanguage + QLatin1Char('.') + demoDomain();
}

bool isDemoWebsite(const QString& aWebsiteAddress)
{
    // The dot in front keeps out the bare domain and longer names that merely end in the same
    // letters.
    return aWebsiteAddress.endsWith(QLatin1Char('.') + demoDomain(), Qt::CaseInsensitive);
}

QString wizardWebsiteAddress(const QString& aFieldText, const QString& aLanguage)
{
    const QString prefix = QString::fromLatin1(kHttpsPrefix);
    const QString address = QLocale().toLower((prefix + aFieldText).trimmed());
    // The match is on the whole address, so one with a port or path after the demo domain is not
    // rewritten.
    if (address == prefix + demoDomain() || address == prefix + demoHost(aLanguage))
        return prefix + demoHost(aLanguage);
    return address;
}

TRoleDecision roleOfStatus(const QString& aReply)
{
    if (aReply == QLatin1String("-"))
        return {TChosenRole::Administrator, {}};
    if (aReply == QLatin1String("b"))
        return {TChosenRole::Operator, {}};
    if (aReply == QLatin1String("a"))
        return {TChosenRole::User, {}};
    return {TChosenRole::Refused, wizardStatusMessage(aReply)};
}

TRoleDecision checkWebsite(const QString& aWebsiteAddress, const QString& aSid, const TStopFlag& aStop)
{
    const TWebClient client(aWebsiteAddress, aSid);
    const QString reachable = QLocale().toLower(client.reachability().text());
    if (reachable != QLatin1String("ok"))
        return {TChosenRole::Refused, reachable};
    // Neither request is given the flag, so a stop raised during the first takes effect once it
    // returns. The empty message means there is nothing to report.
    if (aStop.stopRequested())
        return {TChosenRole::Refused, {}};
    return roleOfStatus(client.status().text());
}

bool textEndInSight(int aScroll, int aPanelHeight, int aFooterHeight, int aTextBottom)
{
    // With scroll 300, panel 500 and footer 80 the visible text ends at 720: a last line ending at
    // 720 counts as seen, one at 721 does not.
    return aScroll + aPanelHeight - aFooterHeight >= aTextBottom;
}

} // namespace qv
