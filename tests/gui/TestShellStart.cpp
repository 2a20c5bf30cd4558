#include "files/DataFolder.h"
#include "files/ProfileTexts.h"
#include "files/SettingsFile.h"
#include "platform/CancelableTask.h"
#include "platform/ShellState.h"
#include "security/KeyStore.h"
#include "services/AppContext.h"
#include "shell/ShellEvents.h"
#include "shell/TFrame.h"
#include "shell/TInstanceGuard.h"
#include "shell/TfQuorvista.h"
#include "text/LocalizedText.h"

#include "EventWait.h"
#include "ScopedClock.h"
#include "TempDataFolder.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::waitUntil;

class ShellStart : public ::testing::Test {
protected:
    void TearDown() override
    {
        releaseDoLater();
        shellState() = TShellState{};
    }
    test::TempDataFolder FFolder;
};

TEST_F(ShellStart, LeftoversGiveTheWizardAndAreDeleted)
{
    ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.q")));
    ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.p")));
    TfQuorvista main({}, false);
    EXPECT_NE(main.frame(TFrameKind::Wizard), nullptr);
    EXPECT_EQ(main.frame(TFrameKind::Catalog), nullptr);
    EXPECT_FALSE(QFile::exists(localFile(QStringLiteral("quorvista.q"))));
    EXPECT_FALSE(QFile::exists(localFile(QStringLiteral("quorvista.p"))));
    EXPECT_TRUE(main.sessionTag().startsWith(QLatin1Char('$')));
    EXPECT_EQ(main.sessionTag().size(), 9);

    // The wizard cannot be maximized and closes after freeing its frames.
    main.show();
    ASSERT_TRUE(waitUntil([&] { return main.frame(TFrameKind::License) != nullptr; }));
    // Not while the agreement slides in (the onboarding is busy).
    ASSERT_TRUE(waitUntil([&] { return !shellState().OnboardingBusy; }));
    EXPECT_TRUE(main.close());
    EXPECT_EQ(main.frame(TFrameKind::Wizard), nullptr);
}

TEST_F(ShellStart, DatabaseAndSettingsGiveTheLockedCatalogue)
{
    ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.d")));
    ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.q")));
    TfQuorvista main({}, false);
    main.show();
    ASSERT_TRUE(waitUntil([&] { return main.lockScreen() != nullptr; }));
    EXPECT_TRUE(main.lockScreen()->lockScreenShown());
    // The machine-bound key was made at start, so a lock code can be kept.
    EXPECT_FALSE(TKeyStore::forCurrentAccount().encrypt(QStringLiteral("2580")).isEmpty());
    EXPECT_EQ(main.frame(TFrameKind::Wizard), nullptr);
    EXPECT_TRUE(QFile::exists(localFile(QStringLiteral("quorvista.q"))));
    EXPECT_TRUE(main.sizeFrozen()); // the lock screen freezes the size

    // Closing the lock screen with an account code is refused.
    settingsValues().AccountCode = QStringLiteral("1234");
    EXPECT_FALSE(main.close());
    // A clean reload deletes the settings file and closes.
    main.reloadSelf(true, false);
    EXPECT_FALSE(QFile::exists(localFile(QStringLiteral("quorvista.q"))));
    EXPECT_FALSE(main.isVisible());
}

TEST_F(ShellStart, AnAutomaticRestartKeepsTheBackupsAndTheKeyAndOnlyAskedRemovalTakesThem)
{
    // The automatic clean restart (a broken profile, a vanished database)
    // drops the settings file alone: the backups may be all that is left of
    // the directory, and the key still opens their settings copies.
    struct {
        const char* Name;
        bool AskedRemoval;
    } cases[] = {{"automatic clean restart", false}, {"removal the user asked for", true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.Name);
        shellState() = TShellState{};
        const TKeyStore keys = TKeyStore::forCurrentAccount();
        ASSERT_TRUE(keys.prepareKey(false));
        const QString backup = localFile(QStringLiteral("backup/2026-01-02 03-04-05 — 7 — 300"));
        ASSERT_TRUE(QDir().mkpath(backup));
        ASSERT_TRUE(test::writeLocalFile(QStringLiteral("backup/2026-01-02 03-04-05 — 7 — 300/quorvista.d")));
        ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.q")));
        {
            TfQuorvista main({}, false);
            if (each.AskedRemoval)
                main.removeProfile(false);
            else
                main.reloadSelf(true, false);
        }
        EXPECT_FALSE(QFile::exists(localFile(QStringLiteral("quorvista.q"))));
        EXPECT_EQ(QFileInfo::exists(backup), !each.AskedRemoval);
        EXPECT_EQ(QFileInfo::exists(keys.keyFile()), !each.AskedRemoval);
    }
}

TEST_F(ShellStart, AnUnusableKeyStoreIsToldOnceTheCatalogueIsShown)
{
    // A store that cannot be used ends the program when the message goes; a
    // key that cannot be loaded asks for a restart.
    struct {
        const char* Name;
        std::function<void()> Break;
        TBannerKind Kind;
        int Restart;
        QString Text;
    } cases[] = {
        {"store folder is a file", [] { test::writeLocalFile(QStringLiteral("../quorvista-keys")); },
         TBannerKind::Error, int(TRestartCode::Close), keyStoreDisabledMessage()},
        // A restart would find the same folder: the file is named and the
        // program closes instead of restarting for ever.
        {"key is a folder",
         [] { QDir().mkpath(TKeyStore::defaultFolder() + QStringLiteral("/Quorvista.pem")); },
         TBannerKind::Error, int(TRestartCode::Close), keyFileUnreadableMessage(QStringLiteral("%KEY%"))},
        {"key is damaged",
         [] {
             QDir().mkpath(TKeyStore::defaultFolder());
             QFile key(TKeyStore::defaultFolder() + QStringLiteral("/Quorvista.pem"));
             ASSERT_TRUE(key.open(QIODevice::WriteOnly));
             key.write("-----BEGIN ENCRYPTED PRIVATE KEY-----\nMIIC\n");
         },
         TBannerKind::Attention, int(TRestartCode::None),
         keyFileDamagedMessage(QStringLiteral("%KEY%.damaged-1"))},
    };
    for (const auto& each : cases) {
        test::TempDataFolder folder;
        ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.d")));
        ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.q")));
        each.Break();
        TfQuorvista main({}, false);
        main.show();
        ASSERT_TRUE(waitUntil([&] { return main.banner() && main.banner()->isVisible(); }, 10000))
            << each.Name;
        EXPECT_EQ(main.banner()->kind(), each.Kind) << each.Name;
        EXPECT_EQ(main.banner()->restartCode(), each.Restart) << each.Name;
        QString text = each.Text;
        text.replace(QStringLiteral("%KEY%"), TKeyStore::defaultFolder() + QStringLiteral("/Quorvista.pem"));
        EXPECT_EQ(main.banner()->givenText(), text) << each.Name;
        shellState() = TShellState{};
    }
}

TEST_F(ShellStart, ADataFolderThatCannotHoldAProfileIsSaidAndLeftAsItIs)
{
    // Not an empty folder: the agreement would start a new profile over it.
    struct {
        const char* Name;
        std::function<void(const QString&)> Break;
        QString Text;
    } cases[] = {
        {"replaced by a file",
         [](const QString& p) {
             QDir().mkpath(QFileInfo(p).path());
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a folder");
         },
         texts::dataFolderNotAFolder},
        {"mode 000",
         [](const QString& p) {
             ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.q")));
             QFile::setPermissions(p, {});
         },
         texts::dataFolderNoRights},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.Name);
        test::TempDataFolder folder;
        each.Break(dataFolder());
        {
            TfQuorvista main({}, false);
            main.show();
            ASSERT_TRUE(waitUntil([&] { return main.banner() && main.banner()->isVisible(); }, 10000));
            EXPECT_EQ(main.banner()->kind(), TBannerKind::Error);
            EXPECT_EQ(main.banner()->restartCode(), int(TRestartCode::Close));
            EXPECT_EQ(main.banner()->givenText(),
                      QString(each.Text).replace(QStringLiteral("%1"), dataFolder()));
            EXPECT_EQ(main.frame(TFrameKind::License), nullptr);
        }
        QFile::setPermissions(dataFolder(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_TRUE(QFileInfo(dataFolder()).isFile()
                    || QFileInfo::exists(localFile(QStringLiteral("quorvista.q"))));
        shellState() = TShellState{};
    }
}

TEST_F(ShellStart, AnArgumentOpensMaintenanceWithAFixedSize)
{
    TfQuorvista main({QStringLiteral("x")}, false);
    EXPECT_TRUE(main.maintenance());
    EXPECT_NE(main.frame(TFrameKind::Handling), nullptr);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Application is running in maintenance mode"));
    EXPECT_TRUE(main.sessionTag().isEmpty());
    main.show();
    EXPECT_TRUE(main.sizeFrozen());
    EXPECT_EQ(main.minimumSize(), main.maximumSize());
}

TEST_F(ShellStart, TheCloseButtonIsReachedByTabNamedInTheLanguageAndClosesFromTheKeyboard)
{
    TfQuorvista main({QStringLiteral("x")}, false);
    main.show();
    QApplication::setActiveWindow(&main);
    auto* close = main.findChild<QWidget*>(QStringLiteral("tViewButton"));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(waitUntil([&] { return close->isVisible() && QApplication::focusWidget(); }, 5000));

    bool reached = false;
    for (int step = 0; step < 60 && !reached; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = QApplication::focusWidget() == close;
    }
    ASSERT_TRUE(reached);

    const struct {
        const char* Language;
        QString Name;
    } names[] = {{"ru", QStringLiteral("Закрыть")},
                 {"uk", QStringLiteral("Закрити")},
                 {"kk", QStringLiteral("Жабу")},
                 {"en", QStringLiteral("Close")}};
    for (const auto& each : names) {
        setCurrentLanguage(QString::fromLatin1(each.Language));
        Q_EMIT main.events().languageChanged();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(close)->text(QAccessible::Name), each.Name)
            << each.Language;
    }

    QTest::keyClick(close, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return !main.isVisible(); }));
}

TEST(InstanceGuard, OneHolderAndTheOthersAskItToRaise)
{
    const QString name = QStringLiteral("quorvista-test-%1").arg(QCoreApplication::applicationPid());
    TInstanceGuard first(name), second(name);
    ASSERT_TRUE(first.acquire());
    EXPECT_FALSE(second.acquire());
    int raised = 0, closed = 0;
    QObject::connect(&first, &TInstanceGuard::raiseRequested, [&] { ++raised; });
    QObject::connect(&first, &TInstanceGuard::closeRequested, [&] { ++closed; });
    EXPECT_TRUE(second.send("raise"));
    ASSERT_TRUE(waitUntil([&] { return raised == 1; }));
    EXPECT_EQ(closed, 0);

    // After the first lets go (as before a restart) exactly one new holder wins.
    first.release();
    EXPECT_FALSE(second.otherRunning());
    TInstanceGuard third(name);
    EXPECT_TRUE(second.acquire());
    EXPECT_FALSE(third.acquire());
}

TEST_F(ShellStart, IdleTimeRunsOnTheClockAndAnyInputRestartsIt)
{
    // The window runs on the test's clock and a context of its own shell state.
    test::ScopedClock fixed(1'700'000'000);
    TShellState shell;
    TAppContext::TParts parts;
    parts.Shell = &shell;
    TAppContext context(parts);
    ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.d")));
    ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.q")));
    TfQuorvista main({}, false, context);
    main.show();
    ASSERT_TRUE(waitUntil([&] { return main.lockScreen() != nullptr; }));

    fixed.set(1'700'000'046);
    EXPECT_EQ(main.idleSeconds(), 46);
    const QPointF inside(10, 10);
    QMouseEvent move(QEvent::MouseMove, inside, main.mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &move);
    EXPECT_EQ(main.idleSeconds(), 0);
    fixed.set(1'700'000'091);
    EXPECT_EQ(main.idleSeconds(), 45);

    // A locked catalogue stays as it is when the idle check runs.
    fixed.set(1'700'000'200);
    main.checkIdle();
    EXPECT_TRUE(main.lockScreen()->lockScreenShown());
}
