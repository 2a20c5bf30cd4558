// The operator's daily round on a real window against the generated script
// in PHP behind nginx: the account card blocks an employee and the update
// button publishes it, after which the employee's download is refused with
// "Account not found"; unblocked with a new password and published again,
// the employee downloads with the new password only. A script engine that
// is gone during the publication leaves the local directory as it was, and
// the next press publishes.
#include "DirectoryRoles.h"
#include "TestServer.h"

#include "Frames.h"
#include "catalogue/CatalogControls.h"
#include "catalogue/CatalogHeader.h"
#include "catalogue/LockController.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TLockView.h"
#include "catalogue/TRecordList.h"
#include "catalogue/TfCatalog.h"
#include "exchange/DirectoryDownload.h"
#include "exchange/ExchangeTexts.h"
#include "exchange/Publisher.h"
#include "exchange/ReplyCodes.h"
#include "exchange/ServerScript.h"
#include "exchange/Synchronisation.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "onboarding/OnboardingControls.h"
#include "onboarding/TfEmployee.h"
#include "platform/AccountIdentity.h"
#include "platform/ShellState.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "text/LocalizedText.h"

#include "CatalogueSession.h"
#include "EventWait.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using qv::test::directoryRows;
using qv::test::kAlice;
using qv::test::waitUntil;

namespace {

const QString kWebsite = QString::fromLatin1(test::TTestServer::kWebsite);
constexpr int kFlowTimeout = 60000;

QString english(const QString& aText)
{
    return localizeText(aText, QStringLiteral("en"));
}

// Alice's download on a machine of her own.
TDownloadOutcome downloadAs(const QString& aPin, const QString& aPassword)
{
    test::TMachine machine(kWebsite);
    return downloadDirectory(machine.local(),
                             QStringLiteral("S-1-5-21-1111111111-2222222222-3333333333-1000"), aPin,
                             aPassword, QStringLiteral("-1"), TDownloadContext::SignIn);
}

} // namespace

// The program's own context; the operator's profile comes from the server.
using AccountPublishing = test::TCatalogueSession;

TEST_F(AccountPublishing, BlockedThenNewPasswordPublishedThroughTheButton)
{
    test::TTestServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // The script knows this machine's account as the operator's.
    const QString sid = currentSid();
    const QString identifier = sid.mid(QStringLiteral("S-1-5-21-").size());
    const TServerFiles files = generateServerFiles(kWebsite, identifier, QStringLiteral("en"));
    ASSERT_TRUE(server.deploy(files.ScriptText));

    test::TOperatedSite site(kWebsite);
    ASSERT_TRUE(test::setUpOperatedSite(site, files, identifier, sid)) << site.Failure.toStdString();
    test::TMachine& operatorMachine = site.Operator;
    const TExchangeAccount& publisher = site.Publisher;
    ASSERT_EQ(test::insertEmployee(operatorMachine, kAlice), 2);
    ASSERT_EQ(synchronise(operatorMachine.local(), publisher).Outcome, TSyncOutcome::Published);
    ASSERT_TRUE(downloadAs(QStringLiteral("2"), kAlice.Password).Applied);

    // The operator's profile where the program looks.
    operatorMachine.Module.close();
    ASSERT_TRUE(ensureDataFolder());
    ASSERT_TRUE(QFile::copy(operatorMachine.Folder.filePath(QStringLiteral("quorvista.d")),
                            localFile(kDatabaseFile)));
    settingsValues() = operatorMachine.Saved;
    ASSERT_TRUE(storeSettings(publisher.AccountCode, publisher.Password, QStringLiteral("b")));

    setCurrentLanguage(QStringLiteral("en"));
    TfQuorvista* main = &showWindow(TAppContext::process(), QSize(958, 700));
    TfCatalog* catalog = lockView();
    ASSERT_NE(catalog, nullptr);
    catalog->lock().view()->codeEdit()->insert(kLockCode);
    ASSERT_TRUE(
        waitUntil([&] { return catalog->lock().loaded() && !catalog->lockScreenShown(); }, kFlowTimeout))
        << server.logs().toStdString();
    ASSERT_FALSE(shellState().OperatorSecret.isEmpty()) << "the server named the operator";
    const auto settle = [&]() {
        // A failure can come before the overlay has finished coming in.
        test::spin(400);
        waitUntil([&] { return !main->overlay().inTransition(); });
        if (main->overlay().isVisible())
            main->overlay().doFake();
        const bool gone = waitUntil([&] { return !main->overlay().isVisible(); });
        if (!gone)
            ADD_FAILURE() << "overlay: transition " << main->overlay().inTransition() << " blocked "
                          << main->overlay().blocked() << " activity " << main->overlay().activityRunning()
                          << " alpha " << main->overlay().alpha() << " banner "
                          << (main->banner() ? main->banner()->isVisible() : false);
        return gone;
    };
    ASSERT_TRUE(settle());
    const auto aliceRow = [&]() {
        const TRecordSet& records = dataModule().records();
        for (int row = 0; row < records.rowCount(); ++row)
            if (records.text(row, u"pc") == QLatin1String("2"))
                return row;
        return -1;
    };
    const auto openAlice = [&]() -> TfEmployee* {
        TRecordList* list = catalog->records().list();
        QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier,
                          QPoint(40, list->rowOffset(aliceRow()) + 5));
        auto* card = qobject_cast<TfEmployee*>(main->frame(TFrameKind::Employee));
        if (!card || !waitUntil([&] { return card->isVisible() && !main->overlay().inTransition(); }))
            return nullptr;
        return card;
    };
    // Nothing to publish yet: the press does nothing.
    EXPECT_FALSE(catalog->header().updateButton()->property("qvChanges").toBool());

    // Blocked and published through the button: Alice's download is refused.
    TfEmployee* card = openAlice();
    ASSERT_NE(card, nullptr);
    card->expandRow(TfEmployee::TRow::Status);
    QTest::mouseClick(card->statusSwitch(), Qt::LeftButton);
    EXPECT_TRUE(catalog->header().updateButton()->property("qvChanges").toBool());
    card->setVisibility(false);
    ASSERT_TRUE(settle());
    catalog->getUpdate();
    ASSERT_TRUE(waitUntil([&] { return !catalog->busy() && !shellState().UpdateInProgress; }, kFlowTimeout))
        << server.logs().toStdString();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(catalog->header().updateButton()->property("qvChanges").toBool());
    const TDownloadOutcome blocked = downloadAs(QStringLiteral("2"), kAlice.Password);
    EXPECT_FALSE(blocked.Applied);
    // Her line of the published hash list is empty: the server answers as
    // for credentials it does not know.
    EXPECT_EQ(blocked.Result, QStringLiteral("a5"));
    EXPECT_EQ(english(blocked.Message), english(texts::userAccountNotFound()));

    // Unblocked with a new password: published, she downloads with it only.
    card = openAlice();
    ASSERT_NE(card, nullptr);
    card->expandRow(TfEmployee::TRow::Status);
    QTest::mouseClick(card->statusSwitch(), Qt::LeftButton);
    card->setChangeMode(true);
    card->passwordEdit()->setText(QStringLiteral("Alice-New#2024x"));
    card->savePassword();
    ASSERT_TRUE(waitUntil([&] { return !card->saving(); }, kFlowTimeout));
    card->setVisibility(false);
    ASSERT_TRUE(settle());

    // The script engine is gone during the publication: the message, and
    // the local directory as it was.
    const QStringList before = directoryRows();
    server.stopScriptEngine();
    catalog->getUpdate();
    ASSERT_TRUE(bannerSays(texts::synchronizeAgain()))
        << english(main->banner() ? main->banner()->givenText() : QString()).toStdString();
    EXPECT_EQ(main->banner()->kind(), TBannerKind::Error);
    ASSERT_TRUE(dataModule().isOpen());
    EXPECT_EQ(directoryRows(), before);
    EXPECT_TRUE(catalog->header().updateButton()->property("qvChanges").toBool());
    ASSERT_TRUE(settle());

    // Back again: the next press publishes.
    ASSERT_TRUE(server.startScriptEngine());
    catalog->getUpdate();
    ASSERT_TRUE(waitUntil([&] { return !catalog->busy() && !shellState().UpdateInProgress; }, kFlowTimeout));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(catalog->header().updateButton()->property("qvChanges").toBool());
    EXPECT_FALSE(downloadAs(QStringLiteral("2"), kAlice.Password).Applied);
    EXPECT_TRUE(downloadAs(QStringLiteral("2"), QStringLiteral("Alice-New#2024x")).Applied);
    closeWindow();
}
