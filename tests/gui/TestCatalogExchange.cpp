// The catalogue's start and update button against the generated script in
// PHP behind nginx: an administrator publishes the empty directory, the
// operator stores its account and an employee and publishes; the user's
// profile is made from a real download; then the program opens it, asks
// the server at the first unlock, and the update button finds nothing new,
// then a newer publication.
#include "DirectoryRoles.h"
#include "PublishedSite.h"
#include "TestServer.h"

#include "Frames.h"
#include "catalogue/LockController.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TLockView.h"
#include "catalogue/TRecordList.h"
#include "catalogue/TfCatalog.h"
#include "exchange/DirectoryDownload.h"
#include "exchange/Publisher.h"
#include "exchange/ServerScript.h"
#include "exchange/Synchronisation.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "platform/AccountIdentity.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "text/LocalizedText.h"

#include "CatalogueSession.h"
#include "EventWait.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using qv::test::kAlice;
using qv::test::waitUntil;

namespace {

const QString kWebsite = QString::fromLatin1(test::TTestServer::kWebsite);
constexpr int kFlowTimeout = 30000;

QString english(const QString& aText)
{
    return localizeText(aText, QStringLiteral("en"));
}

} // namespace

// The program's own context; no sample: the profile comes from the server.
using CatalogExchange = test::TCatalogueSession;

TEST_F(CatalogExchange, StartsOnlineThenUpdatesOnlyWhenTheOperatorPublished)
{
    // Administrator and operator: the directory with the operator and Alice, published.
    test::TPublishedSite published;
    ASSERT_NO_FATAL_FAILURE(test::publishAlice(published));
    const test::TTestServer& server = published.Server;
    test::TMachine& operatorMachine = published.Site.Operator;
    const TExchangeAccount& publisher = published.Site.Publisher;

    // Alice's profile where the program looks: the downloaded directory and
    // the settings bound to her lock code.
    TSettingsValues& values = settingsValues();
    values = TSettingsValues{};
    values.WebsiteAddress = kWebsite;
    ASSERT_TRUE(ensureDataFolder());
    TLocalDirectory local(dataModule(), dataFolder(), values);
    const TDownloadOutcome signIn =
        downloadDirectory(local, currentSid(), QStringLiteral("2"), kAlice.Password, QStringLiteral("-1"),
                          TDownloadContext::SignIn);
    ASSERT_TRUE(signIn.Applied) << english(signIn.Message).toStdString();
    dataModule().close();
    ASSERT_TRUE(storeSettings(QStringLiteral("2"), kAlice.Password, QStringLiteral("a")));

    TfQuorvista* main = &showWindow(TAppContext::process());
    TfCatalog* catalog = lockView();
    ASSERT_NE(catalog, nullptr);

    // The first unlock asks the server (a user of this directory, up to
    // date) and opens the list: the operator and Alice.
    catalog->lock().view()->codeEdit()->insert(kLockCode);
    ASSERT_TRUE(
        waitUntil([&] { return catalog->lock().loaded() && !catalog->lockScreenShown(); }, kFlowTimeout))
        << server.logs().toStdString();
    EXPECT_EQ(settingsValues().AccountCode, QStringLiteral("2"));
    EXPECT_EQ(catalog->records().list()->count(), 2);
    ASSERT_TRUE(waitUntil([&] { return !main->overlay().isVisible(); }));

    // Nothing new on the server: said as information, the list stays.
    catalog->getUpdate();
    ASSERT_TRUE(waitUntil([&] { return main->banner() && main->banner()->isVisible(); }, kFlowTimeout));
    EXPECT_EQ(english(main->banner()->givenText()), QStringLiteral("No update required"));
    EXPECT_EQ(main->banner()->kind(), TBannerKind::Plain);
    EXPECT_FALSE(shellState().UpdateInProgress);
    EXPECT_EQ(catalog->records().list()->count(), 2);
    // A click on the dimmed view once it has settled closes the message.
    ASSERT_TRUE(
        waitUntil([&] { return !main->overlay().inTransition() && !main->overlay().activityRunning(); }));
    main->overlay().doFake();
    ASSERT_TRUE(waitUntil([&] { return !main->overlay().isVisible(); }));

    // The operator adds Bob and publishes: the next update brings him.
    ASSERT_EQ(
        test::insertEmployee(operatorMachine,
                             {QStringLiteral("Bob"), QStringLiteral("Brown"), QStringLiteral("2021-03-01"),
                              QStringLiteral("1985-07-04"), QStringLiteral("Bob-Pass#2yz")}),
        3);
    ASSERT_EQ(synchronise(operatorMachine.local(), publisher).Outcome, TSyncOutcome::Published);
    catalog->getUpdate();
    ASSERT_TRUE(waitUntil([&] { return catalog->records().list()->count() == 3; }, kFlowTimeout))
        << server.logs().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !main->overlay().isVisible(); }));
    EXPECT_FALSE(shellState().UpdateInProgress);
    EXPECT_TRUE(main->banner() == nullptr || !main->banner()->isVisible());
    closeWindow();
}
