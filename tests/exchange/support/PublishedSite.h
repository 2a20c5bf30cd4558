#pragma once

#include "DirectoryRoles.h"
#include "TestServer.h"

namespace qv::test {

// The test site (TTestServer::kWebsite, kTestIdentifier) on a server of its
// own, set up by its administrator and joined by its operator
// (kTestOperatorSid), with Alice stored and published: where the tests of a
// user's side of the exchange begin.
struct TPublishedSite {
    TPublishedSite();

    TTestServer Server;
    TOperatedSite Site;
};

// Starts aSite's server and publishes Alice on it. A step that fails is a
// fatal failure of the test: call it as
// ASSERT_NO_FATAL_FAILURE(publishAlice(site)).
void publishAlice(TPublishedSite& aSite);

} // namespace qv::test
