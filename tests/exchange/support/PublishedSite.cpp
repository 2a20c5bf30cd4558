/*
 * Takes a site from no server at all to a published directory. The script must be deployed before
 * the setup, whose steps talk to it, and a failed assertion returns at once, so later steps never
 * run on a half-built site.
 */
#include "PublishedSite.h"

#include <gtest/gtest.h>

namespace qv::test {

TPublishedSite::TPublishedSite() : Site(QString::fromLatin1(TTestServer::kWebsite)) {}

void publishAlice(TPublishedSite& aSite)
{
    const QString website = QString::fromLatin1(TTestServer::kWebsite);
    const QString identifier = QString::fromLatin1(kTestIdentifier);
    const QString operatorSid = QString::fromLatin1(kTestOperatorSid);
    ASSERT_TRUE(aSite.Server.start()) << aSite.Server.error().toStdString();
    const TServerFiles files = generateServerFiles(website, identifier, QStringLiteral("en"));
    ASSERT_TRUE(aSite.Server.deploy(files.ScriptText));
    ASSERT_TRUE(setUpOperatedSite(aSite.Site, files, identifier, operatorSid))
        << aSite.Site.Failure.toStdString();
    // PINs are given out smallest first: the operator's own record holds 1, so Alice gets 2.
    ASSERT_EQ(insertEmployee(aSite.Site.Operator, kAlice), 2);
    ASSERT_EQ(synchronise(aSite.Site.Operator.local(), aSite.Site.Publisher).Outcome,
              TSyncOutcome::Published);
}

} // namespace qv::test
