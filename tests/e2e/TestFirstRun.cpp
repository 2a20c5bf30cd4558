// The first run through the window, offscreen, against the generated server
// script in PHP behind nginx with TLS: the agreement, the wizard's address
// and role decision, the demonstration switch, and a user's sign-in from an
// empty profile to the catalogue, with the failures a user meets on the way.
#include "DirectoryRoles.h"
#include "TestServer.h"

#include "FirstRunDriver.h"
#include "TempDataFolder.h"

#include "database/Datamodule.h"
#include "exchange/AdministratorBase.h"
#include "exchange/DirectoryDownload.h"
#include "exchange/LocalDirectory.h"
#include "exchange/OperatorAccount.h"
#include "exchange/Publisher.h"
#include "exchange/ServerScript.h"
#include "exchange/Synchronisation.h"
#include "exchange/WebClient.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "files/StartDecision.h"
#include "onboarding/TfLicense.h"
#include "onboarding/TfUser.h"
#include "onboarding/TfWizard.h"
#include "onboarding/WizardRules.h"
#include "platform/CancelableTask.h"
#include "platform/ShellState.h"
#include "security/OperatorKey.h"
#include "shell/Animations.h"
#include "shell/ShellEvents.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "text/LocalizedText.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

using namespace qv;
using qv::test::english;
using qv::test::kRequestWait;
using qv::test::pressKey;
using qv::test::saveShot;
using qv::test::TFirstRun;
using qv::test::typeInto;
using qv::test::waitUntil;

namespace {

const QString kWebsite = QString::fromLatin1(test::TTestServer::kWebsite);
const QString kHost = QString::fromLatin1(test::TTestServer::kHost);
const QString kIdentifier = QString::fromLatin1(test::kTestIdentifier);
const QString kOperatorSid = QString::fromLatin1(test::kTestOperatorSid);

bool writeText(const QString& aPath, const QString& aText)
{
    QFile file(aPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(aText.toUtf8());
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// What the data folder holds: nothing may be left that lets the next start
// skip the wizard, and after a failed first run nothing at all.
QStringList dataFolderEntries()
{
    return QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A TCP port that accepts connections (the kernel's backlog does) and never
// answers: a server that hangs.
class TSilentPort {
public:
    TSilentPort()
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (FSocket >= 0 && ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), size) == 0
            && ::listen(FSocket, 4) == 0
            && ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            FPort = ntohs(address.sin_port);
    }
    ~TSilentPort()
    {
        if (FSocket >= 0)
            ::close(FSocket);
    }
    int port() const { return FPort; }

private:
    int FSocket = -1;
    int FPort = 0;
};

// A port nothing listens on.
int closedPort()
{
    TSilentPort probe;
    return probe.port(); // closed again when probe goes
}

TWebClientOptions optionsFor(const test::TTestServer& aServer, const QStringList& aExtraConnectTo = {})
{
    TWebClientOptions options;
    options.ConnectTo = QStringList{QStringLiteral("%1:443:127.0.0.1:%2").arg(kHost).arg(aServer.httpsPort())}
                        + aExtraConnectTo;
    options.CaFile = aServer.caFile();
    return options;
}

class FirstRunBase : public ::testing::Test {
protected:
    void TearDown() override
    {
        dataModule().close();
        settingsValues() = TSettingsValues{};
        shellState() = TShellState{};
        setCurrentLanguage(QStringLiteral("en"));
        releaseDoLater();
    }
    test::TempDataFolder FFolder;
};

} // namespace

class WizardAddresses : public FirstRunBase {};

TEST_F(WizardAddresses, EachAddressGetsItsRoleOrItsMessage)
{
    test::TTestServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const TSilentPort silent;
    ASSERT_NE(silent.port(), 0);
    const int closed = closedPort();
    const TWebClientOptions trusted =
        optionsFor(server, {QStringLiteral("closed.test:443:127.0.0.1:%1").arg(closed),
                            QStringLiteral("silent.test:443:127.0.0.1:%1").arg(silent.port()),
                            QStringLiteral("stranger.test:443:127.0.0.1:%1").arg(server.httpsPort())});
    setWebClientOptions(trusted);

    TFirstRun run;
    ASSERT_TRUE(run.readAndAccept(TfLicense::TMode::Agreement));
    ASSERT_TRUE(run.addressReady());
    saveShot(run.main(), QStringLiteral("wizard-address-en"));

    // The filter as the user types: no scheme, path, port or space survives,
    // and "Continue" waits for a plausible host.
    auto* next = run.control<QAbstractButton>("wViewLayoutNext");
    struct TTyped {
        const char* Typed;
        const char* Field;
        bool Enabled;
    };
    const TTyped typed[] = {
        {"HTTPS://Quorvista.TEST/path:80", "quorvista.test", true},
        {"quorvista.test:8080", "quorvista.test", true},
        {"quorv ista.test", "quorvista.test", true},
        {"-.quorvista..test", "quorvista.test", true},
        {"localhost", "localhost", false},
        {"quorvista.", "quorvista.", false},
        {"quorvista-", "quorvista-", false},
    };
    for (const TTyped& each : typed) {
        run.address()->clear();
        run.address()->insert(QString::fromUtf8(each.Typed));
        EXPECT_EQ(run.address()->text(), QString::fromUtf8(each.Field)) << each.Typed;
        EXPECT_EQ(next->isEnabled(), each.Enabled) << each.Typed;
    }

    // Refusals: each shows its message, keeps the text and lets the user
    // try again; nothing is written to the data folder.
    const QString scriptFolder = server.scriptFolder();
    const TServerFiles files = generateServerFiles(kWebsite, kIdentifier, QStringLiteral("en"));
    struct TRefusal {
        const char* Name;
        QString Address;
        std::function<void()> Prepare;
        QString Expected; // English text, or a part of a transport message
        bool Exact;
    };
    const std::vector<TRefusal> refusals = {
        {"script without a directory", kHost, [&] { ASSERT_TRUE(server.deploy(files.ScriptText)); },
         QStringLiteral(
             "An incomplete or damaged configuration was found on the server — before deleting it, be "
             "sure to make a backup and ensure it contains no important data and is not being used by "
             "anyone in parallel"),
         true},
        {"redirect loop", kHost,
         [&] {
             ASSERT_TRUE(writeText(QDir(scriptFolder).filePath(QStringLiteral("index.php")),
                                   QStringLiteral("<?php header('Location: /quorvista/', true, 302);")));
         },
         QStringLiteral("maximum (5) redirects followed"), false},
        {"nothing listens", QStringLiteral("closed.test"), {}, QStringLiteral("couldn't connect"), false},
        {"certificate for another host",
         QStringLiteral("stranger.test"),
         {},
         QStringLiteral("stranger.test"),
         false},
        {"certificate not in the CA file", kHost,
         [&] {
             TWebClientOptions untrusted = trusted;
             untrusted.CaFile = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
             setWebClientOptions(untrusted);
         },
         QStringLiteral("certificate"), false},
        {"no answer", QStringLiteral("silent.test"), [&] { setWebClientOptions(trusted); },
         QStringLiteral("timeout"), false},
    };
    for (const TRefusal& each : refusals) {
        SCOPED_TRACE(each.Name);
        if (each.Prepare)
            each.Prepare();
        run.submitAddress(each.Address);
        const QString shown = english(run.bannerText());
        if (each.Exact) {
            EXPECT_EQ(shown, each.Expected);
        } else {
            EXPECT_TRUE(shown.contains(each.Expected, Qt::CaseInsensitive)) << shown.toStdString();
        }
        std::printf("wizard, %s: %s\n", each.Name, qPrintable(shown));
        EXPECT_EQ(run.main().banner()->kind(), TBannerKind::Error);
        EXPECT_EQ(run.address()->text(), each.Address);
        EXPECT_FALSE(run.address()->isReadOnly());
        EXPECT_FALSE(shellState().OnboardingBusy);
        EXPECT_EQ(run.wizard()->chosenRole(), TChosenRole::None);
        ASSERT_TRUE(run.dismissBanner());
        EXPECT_TRUE(dataFolderEntries().isEmpty()) << dataFolderEntries().join(u' ').toStdString();
    }
    saveShot(run.main(), QStringLiteral("wizard-after-error"));

    // An HTML page where the script should be: no script answers, so this
    // installation is the administrator's. Abort goes back to the address.
    ASSERT_TRUE(writeText(QDir(scriptFolder).filePath(QStringLiteral("index.php")),
                          QStringLiteral("<!doctype html><html><body><h1>Welcome</h1></body></html>")));
    run.address()->clear();
    run.address()->insert(QStringLiteral("HTTPS://Quorvista.test/"));
    run.control<QAbstractButton>("wViewLayoutNext")->click();
    ASSERT_TRUE(run.licenseShown(TfLicense::TMode::Notice)) << english(run.bannerText(1)).toStdString();
    EXPECT_EQ(run.wizard()->chosenRole(), TChosenRole::Administrator);
    EXPECT_EQ(english(run.license()->textShown()).section(u'\n', 0, 0),
              QStringLiteral("<s=21><b>DEAR ADMINISTRATOR</b></s>"));
    EXPECT_EQ(settingsValues().WebsiteAddress, kWebsite);
    auto* abort = run.control<QAbstractButton>("lViewDecline");
    EXPECT_EQ(abort->text(), QStringLiteral("Abort"));
    EXPECT_FALSE(abort->isEnabled()); // not before the text was read
    pressKey(run.control<QScrollArea>("lViewList"), Qt::Key_End);
    abort->click();
    ASSERT_TRUE(run.addressReady());
    EXPECT_EQ(run.wizard()->chosenRole(), TChosenRole::None);
    EXPECT_TRUE(run.address()->text().isEmpty());
    EXPECT_FALSE(run.control<QAbstractButton>("wViewLayoutAddressEntrySwitchView")->isChecked());
    EXPECT_TRUE(dataFolderEntries().isEmpty());
}

class DemoSwitch : public FirstRunBase {};

TEST_F(DemoSwitch, EachLanguageAsksItsOwnDemonstrationSite)
{
    test::TTestServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // The language sites lead to the test server, whose certificate names
    // only its own host: the request gets as far as the TLS check, which
    // names the host that was asked for.
    QStringList demoSites;
    for (const QString& language : languageCodes())
        demoSites << QStringLiteral("%1:443:127.0.0.1:%2").arg(demoHost(language)).arg(server.httpsPort());
    setWebClientOptions(optionsFor(server, demoSites));

    TFirstRun run;
    ASSERT_TRUE(run.readAndAccept(TfLicense::TMode::Agreement));
    ASSERT_TRUE(run.addressReady());
    auto* demo = run.control<QAbstractButton>("wViewLayoutAddressEntrySwitchView");
    auto* header = run.control<QLabel>("wViewLayoutAddressHeaderLabel");
    const QString demoCaption =
        QStringLiteral("%en[Demo mode]en%%kk[Демо режимі]kk%%ru[Демо-режим]ru%%uk[Демо-режим]uk%");
    for (const QString& language : languageCodes()) {
        SCOPED_TRACE(language.toStdString());
        setCurrentLanguage(language);
        Q_EMIT run.main().events().languageChanged();
        const QString typed = QStringLiteral("example-") + language + QStringLiteral(".org");
        run.address()->setFocus();
        run.address()->clear();
        typeInto(run.address(), typed);

        demo->click();
        EXPECT_TRUE(run.address()->isReadOnly());
        EXPECT_EQ(run.address()->text(), demoDomain());
        EXPECT_EQ(header->text(), localizeText(demoCaption, language));
        saveShot(run.main(), QStringLiteral("wizard-demo-") + language);
        run.control<QAbstractButton>("wViewLayoutNext")->click();
        const QString shown = run.bannerText();
        EXPECT_EQ(settingsValues().WebsiteAddress, QStringLiteral("https://") + demoHost(language));
        EXPECT_TRUE(shown.contains(demoHost(language))) << shown.toStdString();
        ASSERT_TRUE(run.dismissBanner());

        // Off again: the typed address comes back as it was.
        demo->click();
        EXPECT_FALSE(run.address()->isReadOnly());
        EXPECT_EQ(run.address()->text(), typed);
        EXPECT_EQ(header->text(),
                  localizeText(QStringLiteral("%en[Website address]en%%kk[Веб-сайт мекенжайы]kk%"
                                              "%ru[Адрес веб-сайта]ru%%uk[Адреса веб-сайту]uk%"),
                               language));
    }
    EXPECT_TRUE(dataFolderEntries().isEmpty());
}

// A published directory on the test server: the administrator's script and
// empty directory, the operator's own account and two employees, one of
// them blocked.
class UserFirstRun : public FirstRunBase {
protected:
    static void SetUpTestSuite()
    {
        FServer = new test::TTestServer;
        if (!FServer->start())
            return;
        test::TMachine admin(kWebsite);
        const TServerFiles files = generateServerFiles(kWebsite, kIdentifier, QStringLiteral("en"));
        const QString keyPath = writeOperatorKeyFile(admin.Folder.path(), files.KeyFileText);
        FScript = files.ScriptText;
        if (!FServer->deploy(FScript))
            return;
        const TSetupCheckResult check = checkAdministratorSetup(
            admin.Module, {admin.Folder.path(), kWebsite, kIdentifier, files.OperatorCode,
                           makeOperatorSecret(kWebsite), QStringLiteral("session")});
        if (!check.Ok)
            return;
        test::TMachine operatorMachine(kWebsite);
        const TKeyFileResult key = readOperatorKeyFiles({keyPath}, kWebsite, kOperatorSid);
        const TDownloadOutcome download =
            downloadDirectory(operatorMachine.local(), kOperatorSid, QStringLiteral("0"), key.OperatorCode,
                              QStringLiteral("-1"), TDownloadContext::Onboarding);
        if (!download.Applied)
            return;
        const TUpdateBaseResult account =
            updateBase(operatorMachine.local(),
                       {QStringLiteral("Olga"), QStringLiteral("Orlova"), QStringLiteral("Operator"),
                        QStringLiteral("2019-09-02"), QStringLiteral("1980-12-31"),
                        QStringLiteral("Quorvista Test Ltd"), QStringLiteral("1 Test Street")},
                       true);
        if (!account.Ok)
            return;
        FAlicePin = QString::number(test::insertEmployee(
            operatorMachine, {QStringLiteral("Alice"), QStringLiteral("Adams"), QStringLiteral("2015-03-01"),
                              QStringLiteral("1990-06-15"), QString::fromLatin1(kAlicePassword), 1}));
        FBobPin = QString::number(test::insertEmployee(
            operatorMachine, {QStringLiteral("Bob"), QStringLiteral("Brown"), QStringLiteral("2016-04-01"),
                              QStringLiteral("1991-07-16"), QString::fromLatin1(kBobPassword), 0}));
        const TSyncResult published =
            synchronise(operatorMachine.local(),
                        {kOperatorSid, key.OperatorCode, account.Password, makeOperatorSecret(kWebsite)});
        FReady = published.Outcome == TSyncOutcome::Published && FAlicePin != QLatin1String("0")
                 && FBobPin != QLatin1String("0");
    }
    static void TearDownTestSuite()
    {
        delete FServer;
        FServer = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(FReady) << FServer->error().toStdString() << FServer->logs().toStdString();
        setWebClientOptions(optionsFor(*FServer));
    }

    // From the agreement through the address and the user's notice to the
    // sign-in step.
    void reachSignIn(TFirstRun& aRun)
    {
        ASSERT_TRUE(aRun.readAndAccept(TfLicense::TMode::Agreement));
        ASSERT_TRUE(aRun.addressReady());
        aRun.submitAddress(kHost);
        ASSERT_TRUE(aRun.licenseShown(TfLicense::TMode::Notice)) << english(aRun.bannerText(1)).toStdString();
        EXPECT_EQ(aRun.wizard()->chosenRole(), TChosenRole::User);
        EXPECT_EQ(aRun.control<QAbstractButton>("lViewDecline")->text(), QStringLiteral("Complete"));
        ASSERT_TRUE(aRun.readAndAccept(TfLicense::TMode::Notice));
        ASSERT_TRUE(waitUntil([&] { return signInReady(aRun); }, 10000));
        EXPECT_FALSE(aRun.wizard()->isVisible()); // kept, hidden, until the catalogue frees it
        EXPECT_EQ(aRun.main().frame(TFrameKind::License), nullptr);
    }
    static bool signInReady(TFirstRun& aRun)
    {
        TUEdit* pin = aRun.control<TUEdit>("uViewLayout1LoginPINEntryEdit");
        auto* next = aRun.control<QWidget>("uViewLayout1Next");
        return aRun.user() && pin && pin->isVisible() && !pin->isReadOnly() && !aRun.user()->signingIn()
               && !isAnimating(next) && !aRun.main().overlay().isVisible()
               && !aRun.main().overlay().inTransition();
    }
    static void typeCredentials(TFirstRun& aRun, const QString& aPin, const QString& aPassword)
    {
        TUEdit* pin = aRun.control<TUEdit>("uViewLayout1LoginPINEntryEdit");
        TUEdit* password = aRun.control<TUEdit>("uViewLayout1LoginPasswordEntryEdit");
        pin->clear();
        password->clear();
        pin->setFocus();
        typeInto(pin, aPin);
        password->setFocus();
        typeInto(password, aPassword);
    }

    static constexpr const char* kAlicePassword = "Alice-Secret42";
    static constexpr const char* kBobPassword = "Bob-Secret4242";
    static inline test::TTestServer* FServer = nullptr;
    static inline QString FScript, FAlicePin, FBobPin;
    static inline bool FReady = false;
};

TEST_F(UserFirstRun, FromAnEmptyProfileToTheCatalogueWithThePublishedDirectory)
{
    TFirstRun run;
    reachSignIn(run);
    EXPECT_EQ(run.control<QLabel>("uViewLayout1AddressEntryLabel")->text(), kWebsite);
    saveShot(run.main(), QStringLiteral("user-sign-in"));

    TUEdit* pin = run.control<TUEdit>("uViewLayout1LoginPINEntryEdit");
    auto* next = run.control<QAbstractButton>("uViewLayout1Next");
    // A leading zero never stays; the password must be strong.
    pin->setFocus();
    typeInto(pin, QStringLiteral("0") + FAlicePin);
    EXPECT_EQ(pin->text(), FAlicePin);
    typeCredentials(run, FAlicePin, QStringLiteral("alice-secret42"));
    EXPECT_FALSE(next->isEnabled());
    typeCredentials(run, FAlicePin, QString::fromLatin1(kAlicePassword));
    ASSERT_TRUE(next->isEnabled());
    EXPECT_EQ(run.control<TUEdit>("uViewLayout1LoginPasswordEntryEdit")->displayText().at(0), QChar(0x2981));
    pressKey(run.control<TUEdit>("uViewLayout1LoginPasswordEntryEdit"), Qt::Key_Return);

    // The directory arrives; the lock code follows.
    TUEdit* lock = run.control<TUEdit>("uViewLayout2LockEntryEdit");
    ASSERT_TRUE(waitUntil([&] { return lock->isVisible() && !lock->isReadOnly(); }, kRequestWait))
        << english(run.bannerText(1)).toStdString();
    EXPECT_EQ(run.main().banner()->kind(), TBannerKind::Warning);
    saveShot(run.main(), QStringLiteral("user-lock-code"));
    EXPECT_TRUE(QFile::exists(localFile(kDatabaseFile)));
    EXPECT_EQ(settingsValues().AccountCode, FAlicePin);
    EXPECT_EQ(settingsValues().Password, QString::fromLatin1(kAlicePassword));
    ASSERT_TRUE(run.dismissBanner());

    // The lock code may be neither the PIN nor the password.
    auto* finish = run.control<QAbstractButton>("uViewLayout2Next");
    lock->setFocus();
    typeInto(lock, FAlicePin);
    EXPECT_FALSE(finish->isEnabled());
    lock->clear();
    typeInto(lock, QString::fromLatin1(kAlicePassword));
    EXPECT_FALSE(finish->isEnabled());
    lock->clear();
    typeInto(lock, QStringLiteral("river-7-lantern"));
    ASSERT_TRUE(finish->isEnabled());
    pressKey(lock, Qt::Key_Return);

    // The catalogue takes over; the user frame answers its lock screen.
    ASSERT_TRUE(waitUntil([&] {
        TFrame* catalog = run.main().frame(TFrameKind::Catalog);
        return catalog && catalog->isVisible();
    }));
    TfUser* user = run.user();
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->lockCodeMatches(QStringLiteral("river-7-lantern")));
    EXPECT_FALSE(user->lockCodeMatches(FAlicePin));

    // The published directory is the local one, opened with the password kept
    // for it; the settings file is the catalogue's first load's to write.
    TLocalDirectory local = TLocalDirectory::program();
    ASSERT_TRUE(local.open());
    auto people =
        dataModule().connection().query(QStringLiteral("SELECT fn FROM u WHERE ty IN (1, 2) ORDER BY pc"));
    auto blocked = dataModule().connection().query(QStringLiteral("SELECT fn FROM u WHERE ty = 0"));
    dataModule().close();
    ASSERT_TRUE(people.ok());
    ASSERT_EQ(people.Value.rowCount(), 2);
    EXPECT_EQ(people.Value.text(0, u"fn"), QStringLiteral("Olga"));
    EXPECT_EQ(people.Value.text(1, u"fn"), QStringLiteral("Alice"));
    EXPECT_EQ(blocked.Value.rowCount(), 1);
    // The settings file is the catalogue's first load's to write; the
    // catalogue may already have laid down its field positions.
    EXPECT_FALSE(QFile::exists(localFile(kSettingsFile)));
    QStringList entries = dataFolderEntries();
    entries.removeAll(QString::fromLatin1(kPositionsFile));
    EXPECT_EQ(entries, QStringList{QString::fromLatin1(kDatabaseFile)});
}

TEST_F(UserFirstRun, EveryFailedSignInLeavesTheDataFolderEmpty)
{
    TFirstRun run;
    reachSignIn(run);
    const TSilentPort silent;
    ASSERT_NE(silent.port(), 0);

    // The password typed with the Russian layout still on: the same keys.
    QString otherLayout;
    const QString latin = QStringLiteral("qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM");
    const QString cyrillic = QStringLiteral("йцукенгшщзфывапролдячсмитьЙЦУКЕНГШЩЗФЫВАПРОЛДЯЧСМИТЬ");
    for (const QChar each : QString::fromLatin1(kAlicePassword)) {
        const qsizetype index = latin.indexOf(each);
        otherLayout.append(index >= 0 ? cyrillic.at(index) : each);
    }
    const QString accountNotFound = QStringLiteral(
        "User account not found in the system — please try entering your credentials again, or contact your "
        "operator");
    const QString scriptPath = QDir(FServer->scriptFolder()).filePath(QStringLiteral("index.php"));

    struct TFailure {
        const char* Name;
        QString Pin, Password;
        std::function<void()> Prepare;
        QString Expected;
        bool Exact;
        bool Reload; // the banner restarts the program when it goes
    };
    const std::vector<TFailure> failures = {
        {"wrong PIN",
         QStringLiteral("999"),
         QString::fromLatin1(kAlicePassword),
         {},
         accountNotFound,
         true,
         false},
        {"blocked account", FBobPin, QString::fromLatin1(kBobPassword), {}, accountNotFound, true, false},
        {"password in another layout", FAlicePin, otherLayout, {}, accountNotFound, true, false},
        {"certificate not in the CA file", FAlicePin, QString::fromLatin1(kAlicePassword),
         [&] {
             TWebClientOptions untrusted = optionsFor(*FServer);
             untrusted.CaFile = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
             setWebClientOptions(untrusted);
         },
         QStringLiteral("certificate"), false, false},
        {"no answer", FAlicePin, QString::fromLatin1(kAlicePassword),
         [&] {
             TWebClientOptions hanging = optionsFor(*FServer);
             hanging.ConnectTo = {QStringLiteral("%1:443:127.0.0.1:%2").arg(kHost).arg(silent.port())};
             setWebClientOptions(hanging);
         },
         QStringLiteral("timeout"), false, false},
        // Last: its banner restarts the program when dismissed.
        {"an HTML page instead of the script", FAlicePin, QString::fromLatin1(kAlicePassword),
         [&] {
             setWebClientOptions(optionsFor(*FServer));
             ASSERT_TRUE(writeText(scriptPath, QStringLiteral("<!doctype html><p>Maintenance</p>")));
         },
         QStringLiteral("0"), true, true},
    };
    for (const TFailure& each : failures) {
        SCOPED_TRACE(each.Name);
        ASSERT_TRUE(waitUntil([&] { return signInReady(run); }));
        if (each.Prepare)
            each.Prepare();
        typeCredentials(run, each.Pin, each.Password);
        run.control<QAbstractButton>("uViewLayout1Next")->click();
        const QString shown = english(run.bannerText());
        if (each.Exact) {
            EXPECT_EQ(shown, each.Expected);
        } else {
            EXPECT_TRUE(shown.contains(each.Expected, Qt::CaseInsensitive)) << shown.toStdString();
        }
        std::printf("sign-in, %s: %s\n", each.Name, qPrintable(shown));
        EXPECT_EQ(run.main().banner()->restartCode(), each.Reload ? 2 : 0);
        EXPECT_FALSE(run.control<TUEdit>("uViewLayout1LoginPINEntryEdit")->isReadOnly());
        EXPECT_FALSE(shellState().OnboardingBusy);
        EXPECT_EQ(decideStartFromFiles(false), TStartFrame::Wizard);
        EXPECT_TRUE(dataFolderEntries().isEmpty()) << dataFolderEntries().join(u' ').toStdString();
        if (!each.Reload) {
            ASSERT_TRUE(run.dismissBanner());
        }
    }
    saveShot(run.main(), QStringLiteral("user-reload-banner"));
    EXPECT_TRUE(writeText(scriptPath, FScript));
}
