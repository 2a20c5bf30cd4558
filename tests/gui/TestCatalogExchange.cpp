// The catalogue's start and update button against the generated script in
// PHP behind nginx: an administrator publishes the empty directory, the
// operator stores its account and an employee and publishes; the user's
// profile is made from a real download; then the program opens it, asks
// the server at the first unlock, and the update button finds nothing new,
// then a newer publication.
#include "DirectoryRoles.h"
#include "TestServer.h"

#include "Frames.h"
#include "catalogue/TLockView.h"
#include "catalogue/TRecordList.h"
#include "catalogue/TfCatalog.h"
#include "exchange/AdministratorBase.h"
#include "exchange/DirectoryDownload.h"
#include "exchange/OperatorAccount.h"
#include "exchange/Publisher.h"
#include "exchange/ServerScript.h"
#include "exchange/Synchronisation.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "platform/AccountIdentity.h"
#include "platform/CancelableTask.h"
#include "platform/ShellState.h"
#include "security/KeyStore.h"
#include "security/OperatorKey.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "text/LocalizedText.h"

#include "EventWait.h"
#include "TempDataFolder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using qv::test::waitUntil;

namespace {

const QString kWebsite = QString::fromLatin1(test::TTestServer::kWebsite);
const QString kIdentifier = QString::fromLatin1(test::kTestIdentifier);
const QString kOperatorSid = QString::fromLatin1(test::kTestOperatorSid);
const QString kCode = QStringLiteral("2580");
const test::TEmployee kAlice{QStringLiteral("Alice"), QStringLiteral("Adams"), QStringLiteral("2020-01-15"),
                             QStringLiteral("1990-02-28"), QStringLiteral("Alice-Pass#1x")};
constexpr int kFlowTimeout = 30000;

QString english(const QString& aText)
{
    return localizeText(aText, QStringLiteral("en"));
}

} // namespace

TEST(CatalogExchange, StartsOnlineThenUpdatesOnlyWhenTheOperatorPublished)
{
    test::TempDataFolder folder;
    test::TTestServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const TServerFiles files = generateServerFiles(kWebsite, kIdentifier, QStringLiteral("en"));
    ASSERT_TRUE(server.deploy(files.ScriptText));

    // Administrator and operator: the directory with the operator and Alice, published.
    test::TMachine admin(kWebsite), operatorMachine(kWebsite);
    const TSetupCheckResult check =
        checkAdministratorSetup(admin.Module, {admin.Folder.path(), kWebsite, kIdentifier, files.OperatorCode,
                                               makeOperatorSecret(kWebsite), QStringLiteral("session-tag")});
    ASSERT_TRUE(check.Ok) << english(check.Message).toStdString();
    const TKeyFileResult key = readOperatorKeyText(files.KeyFileText, kWebsite, kOperatorSid);
    ASSERT_EQ(key.Status, TKeyFileStatus::Ok);
    ASSERT_TRUE(downloadDirectory(operatorMachine.local(), kOperatorSid, QStringLiteral("0"),
                                  key.OperatorCode, QStringLiteral("-1"), TDownloadContext::Onboarding)
                    .Applied);
    const TOperatorProfile profile{QStringLiteral("Olga"),         QStringLiteral("Orlova"),
                                   QStringLiteral("Operator"),     QStringLiteral("2019-09-02"),
                                   QStringLiteral("1980-12-31"),   QStringLiteral("Quorvista Test Ltd"),
                                   QStringLiteral("1 Test Street")};
    const TUpdateBaseResult stored = updateBase(operatorMachine.local(), profile, true);
    ASSERT_TRUE(stored.Ok) << stored.Message.toStdString();
    const TExchangeAccount publisher{kOperatorSid, key.OperatorCode, stored.Password,
                                     makeOperatorSecret(kWebsite)};
    ASSERT_EQ(test::insertEmployee(operatorMachine, kAlice), 2);
    ASSERT_EQ(synchronise(operatorMachine.local(), publisher).Outcome, TSyncOutcome::Published);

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
    values.AccountCode = QStringLiteral("2");
    values.Password = kAlice.Password;
    values.RoleMarker = makeRoleMarker(QStringLiteral("a"));
    values.ThemeSettings = QStringLiteral("000");
    const TKeyStore keys = TKeyStore::forCurrentAccount();
    ASSERT_TRUE(keys.prepareKey(false));
    values.StoredLockCode = keys.encrypt(kCode);
    ASSERT_TRUE(writeSettingsFile());
    values = TSettingsValues{}; // the program reads them with the code

    registerFrames();
    auto main = std::make_unique<TfQuorvista>(QStringList{}, false);
    main->show();
    ASSERT_TRUE(waitUntil([&] { return main->frame(TFrameKind::Catalog) != nullptr; }));
    auto* catalog = qobject_cast<TfCatalog*>(main->frame(TFrameKind::Catalog));
    ASSERT_NE(catalog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !catalog->lockView()->codeEdit()->isReadOnly(); }, 5000));

    // The first unlock asks the server (a user of this directory, up to
    // date) and opens the list: the operator and Alice.
    catalog->lockView()->codeEdit()->insert(kCode);
    ASSERT_TRUE(waitUntil([&] { return catalog->loaded() && !catalog->lockScreenShown(); }, kFlowTimeout))
        << server.logs().toStdString();
    EXPECT_EQ(settingsValues().AccountCode, QStringLiteral("2"));
    EXPECT_EQ(catalog->list()->count(), 2);
    ASSERT_TRUE(waitUntil([&] { return !main->overlay().isVisible(); }));

    // Nothing new on the server: said as information, the list stays.
    catalog->getUpdate();
    ASSERT_TRUE(waitUntil([&] { return main->banner() && main->banner()->isVisible(); }, kFlowTimeout));
    EXPECT_EQ(english(main->banner()->givenText()), QStringLiteral("No update required"));
    EXPECT_EQ(main->banner()->kind(), TBannerKind::Plain);
    EXPECT_FALSE(shellState().UpdateInProgress);
    EXPECT_EQ(catalog->list()->count(), 2);
    // A click on the dimmed view once it has settled closes the message.
    ASSERT_TRUE(waitUntil([&] { return !main->overlay().inTransition() && !main->overlay().activityRunning(); }));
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
    ASSERT_TRUE(waitUntil([&] { return catalog->list()->count() == 3; }, kFlowTimeout))
        << server.logs().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !main->overlay().isVisible(); }));
    EXPECT_FALSE(shellState().UpdateInProgress);
    EXPECT_TRUE(main->banner() == nullptr || !main->banner()->isVisible());

    main.reset();
    dataModule().close();
    settingsValues() = TSettingsValues{};
    shellState() = TShellState{};
    releaseDoLater();
}
