// The first run through the window, offscreen, against the generated server
// script in PHP behind nginx with TLS: the agreement, the wizard's address
// and role decision, the demonstration switch, and a user's sign-in from an
// empty profile to the catalogue, with the failures a user meets on the way,
// and an operator's onboarding from the key file to the catalogue.
#include "DirectoryRoles.h"
#include "TestServer.h"

#include "EmblemFaintness.h"
#include "FirstRunDriver.h"
#include "LoopbackPorts.h"
#include "TempDataFolder.h"

#include "catalogue/LockController.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TLockView.h"
#include "catalogue/TRecordList.h"
#include "catalogue/TfCatalog.h"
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
#include "onboarding/TDateFields.h"
#include "onboarding/TfLicense.h"
#include "onboarding/TfOperator.h"
#include "onboarding/TfUser.h"
#include "onboarding/TfWizard.h"
#include "onboarding/WizardRules.h"
#include "platform/AccountIdentity.h"
#include "platform/CancelableTask.h"
#include "platform/ShellState.h"
#include "security/OperatorKey.h"
#include "shell/Animations.h"
#include "shell/ShellEvents.h"
#include "shell/TEmblem.h"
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
#include <QMimeData>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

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

// Replaces the whole content of a file with UTF-8 text. It returns false if the file cannot be
// opened or its permissions cannot be set.
bool writeText(const QString& aPath, const QString& aText)
{
    QFile file(aPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(aText.toUtf8());
    file.close();
    // The permissions are set explicitly because the process umask would otherwise decide them,
    // and the web server may read the page under another account.
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// What the data folder holds: nothing may be left that lets the next start
// skip the wizard, and after a failed first run nothing at all.
QStringList dataFolderEntries()
{
    // Hidden entries are listed so that a leftover dot file counts too. Without NoDotAndDotDot the
    // list would hold "." and ".." and could not be empty.
    return QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The connect-to entries have curl's form "host:port:target:target port". A request for the
// website on port 443 goes to the loopback address on the test server's port, while the TLS check
// still uses the name that was asked for. With a server port of 8443, for example, the website's
// port 443 leads to local port 8443. The CA file lets the client accept the server's own
// certificate.
TWebClientOptions optionsFor(const test::TTestServer& aServer, const QStringList& aExtraConnectTo = {})
{
    TWebClientOptions options;
    options.ConnectTo = QStringList{QStringLiteral("%1:443:127.0.0.1:%2").arg(kHost).arg(aServer.httpsPort())}
                        + aExtraConnectTo;
    options.CaFile = aServer.caFile();
    return options;
}

// Gives a test a temporary data folder and puts the program's global state back afterwards, so
// that tests can share one process.
class FirstRunBase : public ::testing::Test {
protected:
    // The module, settings, shell state and language are process-wide, and a later test would
    // inherit them. TearDown also runs after a failed assertion, and it runs before the fixture's
    // members are destroyed, so the database is closed while its folder still exists. The web
    // client options are not reset here: a test or its SetUp sets its own.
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

// One window goes through three stages: what the address field accepts, addresses that are
// refused, and a page that makes this installation the administrator's. A refusal has to bring the
// window back to a usable address page, or the next row of the table cannot run.
TEST_F(WizardAddresses, EachAddressGetsItsRoleOrItsMessage)
{
    test::TTestServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const test::THeldPort silent; // a server that hangs
    ASSERT_NE(silent.port(), 0);
    const int closed = test::closedPort();
    // Two of these hosts lead to a port that refuses and a port that stays silent. The other two
    // lead to the real test server, so the TLS handshake takes place and fails over the name. The
    // international name is listed in its "xn--" form because the entry must match the host the
    // client really asks for.
    const TWebClientOptions trusted =
        optionsFor(server, {QStringLiteral("closed.test:443:127.0.0.1:%1").arg(closed),
                            QStringLiteral("silent.test:443:127.0.0.1:%1").arg(silent.port()),
                            QStringLiteral("stranger.test:443:127.0.0.1:%1").arg(server.httpsPort()),
                            QStringLiteral("xn--e1afmkfd.test:443:127.0.0.1:%1").arg(server.httpsPort())});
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
    // In the first row the scheme goes, the capitals become small and everything from the slash on
    // is cut, which takes ":80" with it. In the fifth row the leading "-" and "." go and the
    // double dot becomes one. The last three rows stay in the field but keep the button disabled:
    // one has no dot, the others end in a dot or a hyphen.
    const TTyped typed[] = {
        {"HTTPS://Quorvista.TEST/path:80", "quorvista.test", true},
        {"quorvista.test:8080", "quorvista.test", true},
        {"quorv ista.test", "quorvista.test", true},
        {"HTTPS://Пример.TEST/путь", "пример.test", true},
        {"-.quorvista..test", "quorvista.test", true},
        {"localhost", "localhost", false},
        {"quorvista.", "quorvista.", false},
        {"quorvista-", "quorvista-", false},
    };
    for (const TTyped& each : typed) {
        run.address()->clear();
        // The text goes in as one piece, so the filter has to deal with a whole pasted address and
        // not just with single keys.
        run.address()->insert(QString::fromUtf8(each.Typed));
        EXPECT_EQ(run.address()->text(), QString::fromUtf8(each.Field)) << each.Typed;
        EXPECT_EQ(next->isEnabled(), each.Enabled) << each.Typed;
    }

    // Refusals: each shows its message, keeps the text and lets the user
    // try again; nothing is written to the data folder.
    const QString scriptFolder = server.scriptFolder();
    // The refusals below capture this and the other locals by reference and run later in the loop,
    // so these must stay alive until the loop is done.
    const TServerFiles files = generateServerFiles(kWebsite, kIdentifier, QStringLiteral("en"));
    // One refused address. Prepare may be empty. With Exact the whole English text must match;
    // otherwise it is enough that the text contains Expected, in any case, since transport
    // messages carry further details.
    struct TRefusal {
        const char* Name;
        QString Address;
        std::function<void()> Prepare;
        QString Expected; // English text, or a part of a transport message
        bool Exact;
    };
    // The order of the rows matters, because what a Prepare changes stays in force for the rows
    // after it. The redirect page replaces the deployed script, and the options with the wrong CA
    // file stay until the "no answer" row puts the trusted ones back.
    const std::vector<TRefusal> refusals = {
        {"script without a directory", kHost, [&] { ASSERT_TRUE(server.deploy(files.ScriptText)); },
         QStringLiteral(
             "An incomplete or damaged configuration was found on the server — before deleting it, be "
             "sure to make a backup and ensure it contains no important data and is not being used by "
             "anyone in parallel"),
         true},
        {"redirect loop", kHost,
         [&] {
             // The redirect leads back to a page that redirects again, so the client goes round
             // until its limit of five and reports that.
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
        // An internationalised name goes out in its "xn--" form: the server
        // is reached, and its certificate is for another name.
        {"internationalised name",
         QStringLiteral("пример.test"),
         {},
         QStringLiteral("xn--e1afmkfd.test"),
         false},
        {"certificate not in the CA file", kHost,
         [&] {
             // The copy keeps the host routing, so the test server is still reached. Just the CA
             // file changes, to the system's bundle, which does not contain the test server's CA.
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
        // Calling an empty std::function would throw, so rows without a preparation are skipped
        // here. An ASSERT inside a preparation ends that lambda and not the loop.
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
        // The field has to be editable again and no longer busy, since the next row types into it.
        EXPECT_FALSE(run.address()->isReadOnly());
        EXPECT_FALSE(shellState().OnboardingBusy);
        // A refused address must not leave a role behind, because the role decides which notice
        // and which frame come next.
        EXPECT_EQ(run.wizard()->chosenRole(), TChosenRole::None);
        // This one is fatal: with the banner still up, the next row could read the text of this
        // one.
        ASSERT_TRUE(run.dismissBanner());
        EXPECT_TRUE(dataFolderEntries().isEmpty()) << dataFolderEntries().join(u' ').toStdString();
    }
    saveShot(run.main(), QStringLiteral("wizard-after-error"));

    // An HTML page where the script should be: no script answers, so this
    // installation is the administrator's. Abort goes back to the address.
    ASSERT_TRUE(writeText(QDir(scriptFolder).filePath(QStringLiteral("index.php")),
                          QStringLiteral("<!doctype html><html><body><h1>Welcome</h1></body></html>")));
    run.address()->clear();
    // The address is typed with a scheme, a capital letter and a closing slash. The settings are
    // expected to hold the plain website address below, so the filtered form is what gets used.
    run.address()->insert(QStringLiteral("HTTPS://Quorvista.test/"));
    run.control<QAbstractButton>("wViewLayoutNext")->click();
    ASSERT_TRUE(run.licenseShown(TfLicense::TMode::Notice)) << english(run.bannerText(1)).toStdString();
    EXPECT_EQ(run.wizard()->chosenRole(), TChosenRole::Administrator);
    // The section call takes the text up to the first line break, so just the heading is compared
    // and the body can change freely.
    EXPECT_EQ(english(run.license()->textShown()).section(u'\n', 0, 0),
              QStringLiteral("<s=21><b>DEAR ADMINISTRATOR</b></s>"));
    EXPECT_EQ(settingsValues().WebsiteAddress, kWebsite);
    auto* abort = run.control<QAbstractButton>("lViewDecline");
    EXPECT_EQ(abort->text(), QStringLiteral("Abort"));
    EXPECT_FALSE(abort->isEnabled()); // not before the text was read
    // The End key scrolls the notice to its bottom, which counts as having read it and enables the
    // button. A click on a disabled button does nothing, so without this step the address page
    // would not come back.
    pressKey(run.control<QScrollArea>("lViewList"), Qt::Key_End);
    abort->click();
    ASSERT_TRUE(run.addressReady());
    EXPECT_EQ(run.wizard()->chosenRole(), TChosenRole::None);
    // Unlike a refusal, which keeps the typed address, Abort returns to a page as it was at the
    // start: an empty field, no role and the demonstration switch off.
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
    // Routing the demonstration host of every listed language to the local server keeps the test's
    // requests on this machine.
    for (const QString& language : languageCodes())
        demoSites << QStringLiteral("%1:443:127.0.0.1:%2").arg(demoHost(language)).arg(server.httpsPort());
    setWebClientOptions(optionsFor(server, demoSites));

    TFirstRun run;
    ASSERT_TRUE(run.readAndAccept(TfLicense::TMode::Agreement));
    ASSERT_TRUE(run.addressReady());
    auto* demo = run.control<QAbstractButton>("wViewLayoutAddressEntrySwitchView");
    auto* header = run.control<QLabel>("wViewLayoutAddressHeaderLabel");
    // The expected captions are written with all their languages in one text, and localizeText
    // picks the one for the round. A single literal thus serves the whole loop.
    const QString demoCaption =
        QStringLiteral("%en[Demo mode]en%%kk[Демо режимі]kk%%ru[Демо-режим]ru%%uk[Демо-режим]uk%");
    for (const QString& language : languageCodes()) {
        SCOPED_TRACE(language.toStdString());
        // The language is set before the signal goes out, so a handler that asks for the current
        // language gets the new one.
        setCurrentLanguage(language);
        Q_EMIT run.main().events().languageChanged();
        // The typed address differs from round to round, such as "example-kk.org" and then
        // "example-ru.org". An address left over from an earlier language therefore cannot pass
        // for the restored one.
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
        // The request ends in an error, yet the settings already hold the demonstration address:
        // it is stored for the request and does not wait for success.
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
    // Runs once for the whole suite and builds what its tests share. The steps depend on each
    // other: the script must be deployed before the check can publish the empty directory, and the
    // operator needs that directory before the account, the employees and the final
    // synchronisation can follow. A failed step returns early and leaves FReady false, which SetUp
    // then reports with the server's error and logs.
    static void SetUpTestSuite()
    {
        FServer = new test::TTestServer;
        if (!FServer->start())
            return;
        test::TMachine admin(kWebsite);
        const TServerFiles files = generateServerFiles(kWebsite, kIdentifier, QStringLiteral("en"));
        const QString keyPath = writeOperatorKeyFile(admin.Folder.path(), files.KeyFileText);
        // Kept for the failed sign-in test, which overwrites the page on the shared server and has
        // to put the script back.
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
        // The last argument says that the directory has no employees yet. It is passed as a plain
        // true because the administrator's check has just published an empty one.
        const TUpdateBaseResult account =
            updateBase(operatorMachine.local(),
                       {QStringLiteral("Olga"), QStringLiteral("Orlova"), QStringLiteral("Operator"),
                        QStringLiteral("2019-09-02"), QStringLiteral("1980-12-31"),
                        QStringLiteral("Quorvista Test Ltd"), QStringLiteral("1 Test Street")},
                       true);
        if (!account.Ok)
            return;
        // The number returned by the insertion is the employee's PIN, kept as text because the
        // test types it. The last value of the record makes the difference between the two
        // employees: 1 for the one who can sign in, 0 for the blocked one.
        FAlicePin = QString::number(test::insertEmployee(
            operatorMachine, {QStringLiteral("Alice"), QStringLiteral("Adams"), QStringLiteral("2015-03-01"),
                              QStringLiteral("1990-06-15"), QString::fromLatin1(kAlicePassword), 1}));
        FBobPin = QString::number(test::insertEmployee(
            operatorMachine, {QStringLiteral("Bob"), QStringLiteral("Brown"), QStringLiteral("2016-04-01"),
                              QStringLiteral("1991-07-16"), QString::fromLatin1(kBobPassword), 0}));
        // The employees must be inserted before this call, since it publishes the operator's local
        // directory as it stands.
        const TSyncResult published =
            synchronise(operatorMachine.local(),
                        {kOperatorSid, key.OperatorCode, account.Password, makeOperatorSecret(kWebsite)});
        // A PIN of "0" marks a failed insertion, so both PINs are checked along with the outcome.
        FReady = published.Outcome == TSyncOutcome::Published && FAlicePin != QLatin1String("0")
                 && FBobPin != QLatin1String("0");
    }
    static void TearDownTestSuite()
    {
        delete FServer;
        FServer = nullptr;
    }
    // A fatal failure here makes the framework skip the test body, so no test runs against a
    // half-built server. The options are set anew for each test because the failed sign-in test
    // points the client elsewhere.
    void SetUp() override
    {
        ASSERT_TRUE(FReady) << FServer->error().toStdString() << FServer->logs().toStdString();
        setWebClientOptions(optionsFor(*FServer));
    }

    // From the agreement through the address and the user's notice to the
    // sign-in step.
    void reachSignIn(TFirstRun& aRun)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so the test would go
        // on to its own checks.
        ASSERT_TRUE(aRun.readAndAccept(TfLicense::TMode::Agreement));
        ASSERT_TRUE(aRun.addressReady());
        // The helper returns the controls that have no name, so an empty list is the good result.
        // The text after it tells which page a failure belongs to.
        EXPECT_EQ(test::unnamedControls(&aRun.main()), QStringList()) << "the address page";
        aRun.submitAddress(kHost);
        ASSERT_TRUE(aRun.licenseShown(TfLicense::TMode::Notice)) << english(aRun.bannerText(1)).toStdString();
        EXPECT_EQ(test::unnamedControls(&aRun.main()), QStringList()) << "the notice";
        // The role follows from what the server holds: this directory already has an operator and
        // employees, so the same address that would make a newcomer to an empty directory the
        // operator makes this one a user.
        EXPECT_EQ(aRun.wizard()->chosenRole(), TChosenRole::User);
        // The same button reads "Abort" on the administrator's notice, where it goes back to the
        // address. Here it ends the first run.
        EXPECT_EQ(aRun.control<QAbstractButton>("lViewDecline")->text(), QStringLiteral("Complete"));
        ASSERT_TRUE(aRun.readAndAccept(TfLicense::TMode::Notice));
        ASSERT_TRUE(waitUntil([&] { return signInReady(aRun); }, 10000));
        EXPECT_FALSE(aRun.wizard()->isVisible()); // kept, hidden, until the catalogue frees it
        EXPECT_EQ(aRun.main().frame(TFrameKind::License), nullptr);
    }
    // Ready means that the PIN field can be typed into, no sign-in is running and neither the
    // button nor the overlay is still moving. The frame and the field are tested for null before
    // they are used, because the page may not exist yet while the test is waiting.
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
        // Both fields are emptied before either is typed into, so a new PIN is not paired for a
        // moment with the password of the last attempt.
        pin->clear();
        password->clear();
        pin->setFocus();
        typeInto(pin, aPin);
        password->setFocus();
        typeInto(password, aPassword);
    }

    // These serve both for inserting the employees and for signing in, so they must satisfy the
    // sign-in page's strength rule. Both have 14 characters with capital and small letters, digits
    // and a hyphen.
    static constexpr const char* kAlicePassword = "Alice-Secret42";
    static constexpr const char* kBobPassword = "Bob-Secret4242";
    // Static because SetUpTestSuite fills these once, while the framework creates a new fixture
    // object for each test.
    static inline test::TTestServer* FServer = nullptr;
    static inline QString FScript, FAlicePin, FBobPin;
    static inline bool FReady = false;
};

TEST_F(UserFirstRun, FromAnEmptyProfileToTheCatalogueWithThePublishedDirectory)
{
    TFirstRun run;
    reachSignIn(run);
    // Just the host was typed into the wizard; the sign-in page shows the full website address.
    EXPECT_EQ(run.control<QLabel>("uViewLayout1AddressEntryLabel")->text(), kWebsite);
    EXPECT_EQ(test::unnamedControls(&run.main()), QStringList()) << "the sign-in";
    saveShot(run.main(), QStringLiteral("user-sign-in"));

    TUEdit* pin = run.control<TUEdit>("uViewLayout1LoginPINEntryEdit");
    auto* next = run.control<QAbstractButton>("uViewLayout1Next");
    // A leading zero never stays; the password must be strong.
    pin->setFocus();
    typeInto(pin, QStringLiteral("0") + FAlicePin);
    EXPECT_EQ(pin->text(), FAlicePin);
    // This is the right password with its capitals made small. Without a capital letter it is too
    // weak, so the button stays disabled and no request is made.
    typeCredentials(run, FAlicePin, QStringLiteral("alice-secret42"));
    EXPECT_FALSE(next->isEnabled());
    typeCredentials(run, FAlicePin, QString::fromLatin1(kAlicePassword));
    ASSERT_TRUE(next->isEnabled());
    TUEdit* password = run.control<TUEdit>("uViewLayout1LoginPasswordEntryEdit");
    // The text shown must begin with the mask character for this font and not with the letter that
    // was typed.
    EXPECT_EQ(password->displayText().at(0), QChar(maskCharacterFor(password->font())));
    pressKey(password, Qt::Key_Return);

    // The directory arrives; the lock code follows.
    TUEdit* lock = run.control<TUEdit>("uViewLayout2LockEntryEdit");
    ASSERT_TRUE(waitUntil([&] { return lock->isVisible() && !lock->isReadOnly(); }, kRequestWait))
        << english(run.bannerText(1)).toStdString();
    EXPECT_EQ(test::unnamedControls(&run.main()), QStringList()) << "the lock code";
    EXPECT_EQ(run.main().banner()->kind(), TBannerKind::Warning);
    saveShot(run.main(), QStringLiteral("user-lock-code"));
    EXPECT_TRUE(QFile::exists(localFile(kDatabaseFile)));
    // The account is in memory as soon as the directory has arrived, although the settings file is
    // still absent at the end of this test.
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
    // This code differs from both the PIN and the password, which is what enables the button.
    typeInto(lock, QStringLiteral("river-7-lantern"));
    ASSERT_TRUE(finish->isEnabled());
    pressKey(lock, Qt::Key_Return);

    // The catalogue takes over; the user frame answers its lock screen.
    ASSERT_TRUE(waitUntil([&] {
        // The frame does not exist until the catalogue is created, so the null check has to come
        // first while the test polls.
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
    // Opening the program's local directory opens the global module, which is why the queries go
    // through dataModule(). It is closed before the checks.
    ASSERT_TRUE(local.open());
    auto people =
        dataModule().connection().query(QStringLiteral("SELECT fn FROM u WHERE ty IN (1, 2) ORDER BY pc"));
    auto blocked = dataModule().connection().query(QStringLiteral("SELECT fn FROM u WHERE ty = 0"));
    dataModule().close();
    ASSERT_TRUE(people.ok());
    // Of the three people published, the operator and one employee are found here and the blocked
    // employee by the other query. A blocked account is thus published as well, but marked.
    ASSERT_EQ(people.Value.rowCount(), 2);
    EXPECT_EQ(people.Value.text(0, u"fn"), QStringLiteral("Olga"));
    EXPECT_EQ(people.Value.text(1, u"fn"), QStringLiteral("Alice"));
    EXPECT_EQ(blocked.Value.rowCount(), 1);
    // The settings file is the catalogue's first load's to write; the
    // catalogue may already have laid down its field positions.
    EXPECT_FALSE(QFile::exists(localFile(kSettingsFile)));
    QStringList entries = dataFolderEntries();
    // Removing a name that is not in the list does nothing, so the check holds whether or not the
    // catalogue has written its positions yet.
    entries.removeAll(QString::fromLatin1(kPositionsFile));
    EXPECT_EQ(entries, QStringList{QString::fromLatin1(kDatabaseFile)});
}

TEST_F(UserFirstRun, CompletingAtTheNoticeTakesTheEmblemAwayAtOnceAndEnds)
{
    TFirstRun run;
    ASSERT_TRUE(run.readAndAccept(TfLicense::TMode::Agreement));
    ASSERT_TRUE(run.addressReady());
    run.submitAddress(kHost);
    ASSERT_TRUE(run.licenseShown(TfLicense::TMode::Notice)) << english(run.bannerText(1)).toStdString();
    QList<TEmblemDot*> dots;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The dots are looked up again in each round, as the emblem may not be complete at
            // first. All nine must be fully opaque and at rest, or a dot still fading in could be
            // mistaken for one that was taken away.
            dots = run.main().findChildren<TEmblemDot*>();
            return dots.size() == 9 && std::all_of(dots.begin(), dots.end(), [](TEmblemDot* aDot) {
                       return aDot->alpha() == 255 && !aDot->moving();
                   });
        },
        10000));

    // The slot is called directly and the dots are checked with no event loop in between. They
    // therefore have to be cleared within the call itself; a fade-out would still show some alpha
    // and fail.
    qobject_cast<TfLicense*>(run.main().frame(TFrameKind::License))->lViewDeclineClick();
    for (TEmblemDot* dot : dots)
        EXPECT_EQ(dot->alpha(), 0) << qPrintable(dot->objectName());
    // Ending the first run hides the window, which may take up to five seconds, unlike the emblem.
    EXPECT_TRUE(waitUntil([&] { return !run.main().isVisible(); }, 5000));
}

TEST_F(UserFirstRun, EveryFailedSignInLeavesTheDataFolderEmpty)
{
    TFirstRun run;
    reachSignIn(run);
    const test::THeldPort silent; // a server that hangs
    ASSERT_NE(silent.port(), 0);

    // The password typed with the Russian layout still on: the same keys.
    QString otherLayout;
    // The two strings run in step: the same index is the same key in either layout. 'A' is at
    // index 36 in the Latin string, and index 36 of the Cyrillic one is 'Ф'. Characters not found,
    // such as digits and the hyphen, are kept as they are.
    const QString latin = QStringLiteral("qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM");
    const QString cyrillic = QStringLiteral("йцукенгшщзфывапролдячсмитьЙЦУКЕНГШЩЗФЫВАПРОЛДЯЧСМИТЬ");
    for (const QChar each : QString::fromLatin1(kAlicePassword)) {
        const qsizetype index = latin.indexOf(each);
        otherLayout.append(index >= 0 ? cyrillic.at(index) : each);
    }
    // A wrong PIN, a blocked account and a wrong password share this one text, so the answer does
    // not tell the user which of them it was.
    const QString accountNotFound = QStringLiteral(
        "User account not found in the system — please try entering your credentials again, or contact your "
        "operator");
    const QString scriptPath = QDir(FServer->scriptFolder()).filePath(QStringLiteral("index.php"));

    // One failed sign-in. Prepare may be empty, and Exact chooses between comparing the whole text
    // and looking for a part of it.
    struct TFailure {
        const char* Name;
        QString Pin, Password;
        std::function<void()> Prepare;
        QString Expected;
        bool Exact;
        bool Reload; // the banner restarts the program when it goes
    };
    // The order matters here too. The first three rows use the options from SetUp, the next two
    // replace them, and the last one restores them before it replaces the page on the server. A
    // row placed after it would find no script.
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
             // The list is replaced and not extended, so the website itself now leads to the
             // silent port. The address in the wizard and the settings stays the same; just the
             // answer fails to come.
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
        // The sign-in page may still be settling after the last banner, and keys typed too early
        // would be lost.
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
        // The restart code tells what happens when the banner goes: 2 restarts the program, 0
        // returns to the page.
        EXPECT_EQ(run.main().banner()->restartCode(), each.Reload ? 2 : 0);
        EXPECT_FALSE(run.control<TUEdit>("uViewLayout1LoginPINEntryEdit")->isReadOnly());
        EXPECT_FALSE(shellState().OnboardingBusy);
        // With nothing in the data folder the next start has to begin with the wizard again, as if
        // this attempt had not been made.
        EXPECT_EQ(decideStartFromFiles(false), TStartFrame::Wizard);
        EXPECT_TRUE(dataFolderEntries().isEmpty()) << dataFolderEntries().join(u' ').toStdString();
        // The reload banner stays up because dismissing it would restart the program in the middle
        // of the test.
        if (!each.Reload) {
            ASSERT_TRUE(run.dismissBanner());
        }
    }
    saveShot(run.main(), QStringLiteral("user-reload-banner"));
    // The server is shared by the suite, and tests may run in another order, so the script is put
    // back for whichever test comes next.
    EXPECT_TRUE(writeText(scriptPath, FScript));
}

// An operator's first run: the administrator has set the server up with
// quorvista-cli server-files for this account and published the empty
// directory; the operator starts from an empty profile with the key file.
class OperatorFirstRun : public FirstRunBase {
protected:
    // Issues and publishes for the account that really runs the test, because the window compares
    // the key file with that account. If the platform gives no identifier for it, or a later step
    // fails, FReady stays false and SetUp stops the tests.
    static void SetUpTestSuite()
    {
        FServer = new test::TTestServer;
        FFiles = new QTemporaryDir;
        if (!FServer->start() || currentSid().isEmpty())
            return;
        // The command-line tool takes the identifier without its fixed prefix, so as many
        // characters are skipped as the prefix has.
        FIdentifier = currentSid().mid(qsizetype(qstrlen(kSidPrefix)));
        const QString out = FFiles->filePath(QStringLiteral("issued"));
        if (!serverFiles(FIdentifier, out))
            return;
        QFile script(QDir(out).filePath(QStringLiteral("quorvista/index.php")));
        if (!script.open(QIODevice::ReadOnly) || !FServer->deploy(QString::fromUtf8(script.readAll())))
            return;
        FKeyPath = QDir(out).filePath(QString::fromLatin1(kOperatorKeyFileName));
        // The administrator's check needs the operator code, and the issued key file is where this
        // setup gets it from.
        const TKeyFileResult key = readOperatorKeyFiles({FKeyPath}, kWebsite, currentSid());
        if (key.Status != TKeyFileStatus::Ok)
            return;
        test::TMachine admin(kWebsite);
        const TSetupCheckResult check = checkAdministratorSetup(
            admin.Module, {admin.Folder.path(), kWebsite, FIdentifier, key.OperatorCode,
                           makeOperatorSecret(kWebsite), QStringLiteral("session")});
        FReady = check.Ok;
    }
    static void TearDownTestSuite()
    {
        delete FServer;
        FServer = nullptr;
        // Deleting the temporary folder object also removes the issued files and the copies made
        // of the key.
        delete FFiles;
        FFiles = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(FReady) << FServer->error().toStdString() << FServer->logs().toStdString();
        setWebClientOptions(optionsFor(*FServer));
    }

    // quorvista-cli server-files for aIdentifier into aOut.
    static bool serverFiles(const QString& aIdentifier, const QString& aOut)
    {
        QProcess cli;
        // The program's path comes from the QV_CLI environment variable. If that is unset the
        // process does not start, the wait below returns false and the caller sees a failure.
        cli.start(QString::fromLocal8Bit(qgetenv("QV_CLI")),
                  {QStringLiteral("server-files"), QStringLiteral("--site"), kHost,
                   QStringLiteral("--identifier"), aIdentifier, QStringLiteral("--out"), aOut,
                   QStringLiteral("--lang"), QStringLiteral("en")});
        // The wait comes first because the exit status and code mean something just after the
        // process has ended. A crash or a run of more than a minute counts as a failure.
        return cli.waitForFinished(60000) && cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
    }

    // From the agreement through the address and the operator's notice to
    // the key-file step.
    static void reachKeyFile(TFirstRun& aRun)
    {
        ASSERT_TRUE(aRun.readAndAccept(TfLicense::TMode::Agreement));
        ASSERT_TRUE(aRun.addressReady());
        aRun.submitAddress(kHost);
        ASSERT_TRUE(aRun.licenseShown(TfLicense::TMode::Notice)) << english(aRun.bannerText(1)).toStdString();
        // The server's directory is still empty, so whoever comes to this address first is taken
        // for the operator.
        EXPECT_EQ(aRun.wizard()->chosenRole(), TChosenRole::Operator);
        ASSERT_TRUE(aRun.readAndAccept(TfLicense::TMode::Notice));
        ASSERT_TRUE(waitUntil([&] { return keyFileReady(aRun); }, 10000));
        EXPECT_EQ(test::unnamedControls(&aRun.main()), QStringList()) << "the key file";
    }
    // Gives null while there is no operator frame, since qobject_cast passes null through. Waiting
    // code has to check for that.
    static TfOperator* operatorFrame(TFirstRun& aRun)
    {
        return qobject_cast<TfOperator*>(aRun.main().frame(TFrameKind::Operator));
    }
    // Whether step aStep (1 the key file, 2 the operator's record, 3 the
    // organisation, 4 the lock code) is the one shown.
    static bool stepShown(TfOperator* aFrame, int aStep)
    {
        const auto* step = aFrame->findChild<QWidget*>(QStringLiteral("oViewLayout%1").arg(aStep));
        return step && step->isVisible();
    }
    // Besides the step being visible, the frame must accept drops and nothing may be busy or
    // moving. Otherwise a dropped file could arrive before the frame takes it.
    static bool keyFileReady(TFirstRun& aRun)
    {
        TfOperator* frame = operatorFrame(aRun);
        return frame && frame->isVisible() && stepShown(frame, 1) && frame->acceptDrops()
               && !shellState().OnboardingBusy && !aRun.main().overlay().isVisible()
               && !aRun.main().overlay().inTransition();
    }
    // Drags aPaths onto the frame and lets go, as a file manager does.
    static void dropFiles(QWidget* aTarget, const QStringList& aPaths)
    {
        // The data lives on the stack. That is enough because sendEvent delivers at once and
        // returns when the handler is done.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& each : aPaths)
            urls.append(QUrl::fromLocalFile(each));
        data.setUrls(urls);
        const QPoint middle = aTarget->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(aTarget, &enter);
        // A real drag ends in a drop just when the target has accepted it, so a refused enter
        // event stops here and no drop is sent.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(aTarget, &drop);
    }
    // A copy of the issued key file under aName in a folder of its own,
    // with aEdit applied to its bytes.
    static QString keyCopy(const QString& aName, const std::function<void(QByteArray&)>& aEdit = {})
    {
        QFile original(FKeyPath);
        if (!original.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = original.readAll();
        if (aEdit)
            aEdit(bytes);
        // The counter gives a copy its own folder, "copy-1", "copy-2" and so on, so two files with
        // the same name can exist side by side.
        const QString folder = FFiles->filePath(QStringLiteral("copy-%1").arg(++FCopies));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(aName);
        QFile copy(path);
        // An empty path reports a copy that could not be opened or was written short. On success
        // the file is closed as the function returns, so the caller finds it complete.
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
            return {};
        return path;
    }

    static inline test::TTestServer* FServer = nullptr;
    static inline QTemporaryDir* FFiles = nullptr;
    static inline QString FIdentifier, FKeyPath;
    static inline int FCopies = 0;
    static inline bool FReady = false;
};

TEST_F(OperatorFirstRun, EveryRefusedKeyFileLeavesTheDataFolderEmpty)
{
    TFirstRun run;
    reachKeyFile(run);
    // The result is not checked, because the wait just lets the picture come to rest before the
    // screenshot.
    waitUntil([&] { return !isAnimating(run.control<QWidget>("oViewLayout1SVGa")); });
    saveShot(run.main(), QStringLiteral("operator-key-file"));

    // A key issued for another account on this site, and one issued for this
    // account by a later run whose script was never put on the server.
    const QString otherAccount = FFiles->filePath(QStringLiteral("other-account"));
    ASSERT_TRUE(serverFiles(kIdentifier, otherAccount));
    const QString notDeployed = FFiles->filePath(QStringLiteral("not-deployed"));
    // The identifier is the same as for the deployed script, so this key fits the account. What it
    // lacks is a script on the server that belongs to it.
    ASSERT_TRUE(serverFiles(FIdentifier, notDeployed));
    const QString keyName = QString::fromLatin1(kOperatorKeyFileName);
    const QString askAgain =
        QStringLiteral(" — please ask your administrator to generate a new \"Operator.key\" file for you");

    // One refused drop. The text shown must equal one of the entries in Expected as a whole, not
    // just contain it.
    struct TRefusal {
        const char* Name;
        QStringList Paths;
        QStringList Expected; // any of these English texts
    };
    // The copies are made while this table is built, before the first drop. The file in the last
    // row passes the checks on name, account and content, so it is the server's directory that has
    // to turn it down.
    const std::vector<TRefusal> refusals = {
        {"two files",
         {keyCopy(keyName), keyCopy(keyName)},
         {QStringLiteral("There cannot be multiple key files")}},
        {"another file name",
         {keyCopy(QStringLiteral("operator.txt"))},
         {QStringLiteral("Only for Operator.key")}},
        {"another account",
         {QDir(otherAccount).filePath(keyName)},
         {QStringLiteral("Operator identifier does not match your system account") + askAgain,
          QStringLiteral("Key data not found") + askAgain}},
        {"edited by one byte",
         {keyCopy(keyName,
                  [](QByteArray& aBytes) {
                      // The middle byte becomes 'A', or 'B' if it was 'A' already, so the content
                      // differs in every case while the size stays the same.
                      const qsizetype middle = aBytes.size() / 2;
                      aBytes[middle] = aBytes[middle] == 'A' ? 'B' : 'A';
                  })},
         {QStringLiteral("File contents do not match source") + askAgain}},
        {"a key the server does not know",
         {QDir(notDeployed).filePath(keyName)},
         {QStringLiteral(
             "Operator account with these credentials was not found in the system — please ensure you "
             "are using the current key file")}},
    };
    for (const TRefusal& each : refusals) {
        SCOPED_TRACE(each.Name);
        ASSERT_TRUE(waitUntil([&] { return keyFileReady(run); }, kRequestWait));
        dropFiles(operatorFrame(run), each.Paths);
        const QString shown = english(run.bannerText());
        std::printf("operator key file, %s: %s\n", each.Name, qPrintable(shown));
        EXPECT_TRUE(each.Expected.contains(shown)) << shown.toStdString();
        EXPECT_EQ(run.main().banner()->kind(), TBannerKind::Error);
        EXPECT_TRUE(stepShown(operatorFrame(run), 1));
        EXPECT_TRUE(operatorFrame(run)->acceptDrops()); // another key file may be tried
        EXPECT_FALSE(shellState().OnboardingBusy);
        // The settings in memory are checked as well as the folder: a refused key must not leave
        // an account code that a later step could pick up.
        EXPECT_TRUE(settingsValues().AccountCode.isEmpty());
        EXPECT_EQ(decideStartFromFiles(false), TStartFrame::Wizard);
        EXPECT_TRUE(dataFolderEntries().isEmpty()) << dataFolderEntries().join(u' ').toStdString();
        ASSERT_TRUE(run.dismissBanner());
    }
    saveShot(run.main(), QStringLiteral("operator-after-refusal"));
}

TEST_F(OperatorFirstRun, FromAnEmptyProfileWithTheIssuedKeyToTheCatalogue)
{
    TFirstRun run;
    reachKeyFile(run);
    TfOperator* frame = operatorFrame(run);
    // OPERATOR.KEY is the key file too.
    dropFiles(frame, {keyCopy(QStringLiteral("OPERATOR.KEY"))});

    // The directory arrives; the operator's own record is next.
    TUEdit* first = run.control<TUEdit>("oViewLayout2FirstEntryEdit");
    // The step counts as reached when its first field can be typed into, not as soon as it is
    // visible.
    ASSERT_TRUE(waitUntil([&] { return stepShown(frame, 2) && !first->isReadOnly(); }, kRequestWait))
        << english(run.bannerText(1)).toStdString();
    EXPECT_EQ(run.main().banner()->kind(), TBannerKind::Warning);
    EXPECT_TRUE(QFile::exists(localFile(kDatabaseFile)));
    // The key has been taken, so a second key file can no longer be dropped while the operator
    // fills in the record.
    EXPECT_FALSE(frame->acceptDrops());
    ASSERT_TRUE(run.dismissBanner());

    TUEdit* last = run.control<TUEdit>("oViewLayout2LastEntryEdit");
    TUEdit* position = run.control<TUEdit>("oViewLayout2PositionEntryEdit");
    auto* hire = run.control<TDateFields>("oViewLayout2Hire");
    auto* birth = run.control<TDateFields>("oViewLayout2Birth");
    auto* next = run.control<QAbstractButton>("oViewLayout2Next");
    first->setFocus();
    // The small letter and the two spaces at the end are typed on purpose. The first becomes a
    // capital and the spaces go, which is checked further down once the focus has moved on.
    typeInto(first, QStringLiteral("olga  "));
    last->setFocus();
    typeInto(last, QStringLiteral("o'brien-smith-jones1"));
    // A capital follows the start, the apostrophe and the first hyphen. The second hyphen is
    // dropped, which joins "smith" and "jones", and the digit is dropped too.
    EXPECT_EQ(last->text(), QStringLiteral("O'Brien-Smithjones"));
    position->setFocus();
    typeInto(position, QStringLiteral("operator§ of the directory"));
    // The sign that does not belong in a position is filtered out, and just the first letter of
    // the whole text becomes a capital, not that of each word as in a name.
    EXPECT_EQ(position->text(), QStringLiteral("Operator of the directory"));
    EXPECT_FALSE(next->isEnabled());

    // Dates typed field by field in the locale's order: too close first.
    auto typeDate = [](TDateFields* aDates, const QString& aDay, const QString& aMonth,
                       const QString& aYear) {
        // The date fields follow the locale, so each is asked which part it holds. If the month
        // comes first, field 0 gets the month. The field is cleared because the birth date is
        // typed a second time below.
        for (int index = 0; index < 3; ++index) {
            TUEdit* each = aDates->fieldAt(index);
            each->setFocus();
            each->clear();
            const TDatePart part = aDates->order().at(index);
            typeInto(each, part == TDatePart::Day ? aDay : part == TDatePart::Month ? aMonth : aYear);
        }
    };
    typeDate(hire, QStringLiteral("02"), QStringLiteral("09"), QStringLiteral("2019"));
    // Born in January 2008 and hired in September 2019 is less than twelve years apart. The button
    // is enabled all the same, as the form is complete; the distance is checked when the step is
    // submitted.
    typeDate(birth, QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("2008"));
    ASSERT_TRUE(next->isEnabled());
    pressKey(first, Qt::Key_Return);
    EXPECT_EQ(english(run.bannerText()),
              QStringLiteral("The difference between hire date and birth date is too small"));
    // After the refusal the button stays disabled until a date is changed. The new birth date
    // leaves more than 38 years and is accepted.
    EXPECT_FALSE(next->isEnabled());
    ASSERT_TRUE(run.dismissBanner());
    typeDate(birth, QStringLiteral("31"), QStringLiteral("12"), QStringLiteral("1980"));
    ASSERT_TRUE(next->isEnabled());
    EXPECT_EQ(first->text(), QStringLiteral("Olga")); // trimmed when the field was left
    waitUntil([&] { return !isAnimating(next); });
    test::spin(400); // the captions settle
    // The record's panel lies over the emblem: the dots under it are faint.
    const auto* panel = run.control<QWidget>("oViewLayout2");
    // The panel's corner is converted to the main window's coordinates, because the emblem check
    // works on the whole window.
    const QRect panelArea(panel->mapTo(&run.main(), QPoint()), panel->size());
    EXPECT_EQ(test::emblemFaintnessMismatch(run.main(), panelArea), QString());
    EXPECT_EQ(test::unnamedControls(&run.main()), QStringList()) << "the operator's record";
    saveShot(run.main(), QStringLiteral("operator-record"));
    // Every language re-texts the step in place, the date fields' small label too.
    for (const QString& language : {QStringLiteral("kk"), QStringLiteral("ru"), QStringLiteral("en")}) {
        setCurrentLanguage(language);
        Q_EMIT run.main().events().languageChanged();
        EXPECT_EQ(run.control<QLabel>("oViewLayout2LastHeaderLabel")->text(),
                  localizeText(QStringLiteral("%en[Last name]en%%kk[Тегі]kk%%ru[Фамилия]ru%%uk[Прізвище]uk%"),
                               language));
        saveShot(run.main(), QStringLiteral("operator-record-") + language);
    }
    EXPECT_EQ(run.control<QLabel>("oViewLayout2BirthCaptionHeaderFieldsLabel")->text(),
              QStringLiteral("YYYY"));
    next->click();

    // The directory names no organisation yet: it is asked for.
    TUEdit* company = run.control<TUEdit>("oViewLayout3CompanyEntryEdit");
    TUEdit* address = run.control<TUEdit>("oViewLayout3AddressEntryEdit");
    ASSERT_TRUE(waitUntil([&] { return stepShown(frame, 3) && !company->isReadOnly(); }, 10000));
    EXPECT_EQ(test::unnamedControls(&run.main()), QStringList()) << "the organisation";
    EXPECT_EQ(first->text(), QStringLiteral("Olga"));
    EXPECT_EQ(english(run.bannerText()), QStringLiteral("Now please fill in your organization's profile"));
    ASSERT_TRUE(run.dismissBanner());
    auto* next3 = run.control<QAbstractButton>("oViewLayout3Next");
    company->setFocus();
    // The runs of spaces shrink to one and just the first letter becomes a capital; the directory
    // is checked for that form at the end. The address typed below begins with a digit and stays
    // as typed.
    typeInto(company, QStringLiteral("quorvista   test ltd"));
    EXPECT_FALSE(next3->isEnabled());
    pressKey(company, Qt::Key_Return); // the empty field is next
    EXPECT_TRUE(address->hasFocus());
    typeInto(address, QStringLiteral("1 test street"));
    ASSERT_TRUE(next3->isEnabled());
    test::spin(400); // the captions settle
    saveShot(run.main(), QStringLiteral("operator-organisation"));
    // With both fields filled, Return submits the step, where in the half-empty form it moved the
    // focus.
    pressKey(address, Qt::Key_Return);

    // The lock code, then the catalogue.
    TUEdit* lock = run.control<TUEdit>("oViewLayout4LockEntryEdit");
    ASSERT_TRUE(waitUntil([&] { return stepShown(frame, 4) && !lock->isReadOnly(); }, 10000));
    ASSERT_TRUE(run.dismissBanner());
    EXPECT_EQ(test::unnamedControls(&run.main()), QStringList()) << "the operator's lock code";
    auto* finish = run.control<QAbstractButton>("oViewLayout4Next");
    EXPECT_FALSE(finish->isEnabled());
    lock->setFocus();
    typeInto(lock, QStringLiteral("harbour-9-kite"));
    EXPECT_EQ(lock->displayText().at(0), QChar(maskCharacterFor(lock->font())));
    ASSERT_TRUE(finish->isEnabled());
    test::spin(400); // the captions settle
    saveShot(run.main(), QStringLiteral("operator-lock-code"));
    pressKey(lock, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        TFrame* catalog = run.main().frame(TFrameKind::Catalog);
        return catalog && catalog->isVisible();
    }));
    EXPECT_TRUE(frame->lockCodeMatches(QStringLiteral("harbour-9-kite")));
    // A beginning of the code is not enough; the whole code has to match.
    EXPECT_FALSE(frame->lockCodeMatches(QStringLiteral("harbour-9")));
    EXPECT_FALSE(QFile::exists(localFile(kSettingsFile)));

    // The catalogue's lock view takes the code once more; its first load has
    // the frame store the operator's account and the organisation in the
    // downloaded directory, writes the settings and opens the list.
    auto* catalog = qobject_cast<TfCatalog*>(run.main().frame(TFrameKind::Catalog));
    ASSERT_NE(catalog, nullptr);
    // The lock view is on screen before it takes input, so the test waits until its field can be
    // edited.
    ASSERT_TRUE(waitUntil([&] { return !catalog->lock().view()->codeEdit()->isReadOnly(); }, 10000));
    // No Return is sent here: the lock view opens as soon as the typed code is complete.
    typeInto(catalog->lock().view()->codeEdit(), QStringLiteral("harbour-9-kite"));
    // This wait is longer than the others because the first load does its storing before the list
    // appears.
    ASSERT_TRUE(waitUntil(
        [&] { return !catalog->lockScreenShown() && catalog->records().list()->isVisible(); }, 30000))
        << english(run.bannerText(1)).toStdString();
    saveShot(run.main(), QStringLiteral("operator-catalogue"));
    // The operator was not asked for a password on the way. It comes into being when the first
    // load stores the account.
    EXPECT_FALSE(settingsValues().Password.isEmpty());
    EXPECT_TRUE(QFile::exists(localFile(kSettingsFile)));
    EXPECT_EQ(run.main().frame(TFrameKind::Operator), nullptr); // freed with the wizard

    // The catalogue has the database open by now, so the queries run without opening it first,
    // unlike in the user's test.
    auto own =
        dataModule().connection().query(QStringLiteral("SELECT fn, ln, pn, lc, hd, bd, pc, ty FROM u"));
    auto organisation = dataModule().connection().query(QStringLiteral("SELECT na, ad FROM c"));
    auto state = dataModule().connection().query(QStringLiteral("SELECT a3 FROM a WHERE id = 1"));
    ASSERT_TRUE(own.ok());
    // The query has no condition, so a single row shows that the downloaded directory was empty
    // and that the account was stored once.
    ASSERT_EQ(own.Value.rowCount(), 1);
    EXPECT_EQ(own.Value.text(0, u"fn"), QStringLiteral("Olga"));
    EXPECT_EQ(own.Value.text(0, u"ln"), QStringLiteral("O'Brien-Smithjones"));
    EXPECT_EQ(own.Value.text(0, u"pn"), QStringLiteral("Operator of the directory"));
    // The address typed at the organisation step is expected in the operator's own record too,
    // although the record step did not ask for one.
    EXPECT_EQ(own.Value.text(0, u"lc"), QStringLiteral("1 test street"));
    // The dates went in as separate parts in the locale's order and are stored with the year
    // first.
    EXPECT_EQ(own.Value.text(0, u"hd"), QStringLiteral("2019-09-02"));
    EXPECT_EQ(own.Value.text(0, u"bd"), QStringLiteral("1980-12-31"));
    EXPECT_EQ(own.Value.value(0, u"pc").toInteger(), 1);
    EXPECT_EQ(own.Value.value(0, u"ty").toInteger(), 2);
    ASSERT_TRUE(organisation.ok());
    ASSERT_EQ(organisation.Value.rowCount(), 1);
    EXPECT_EQ(organisation.Value.text(0, u"na"), QStringLiteral("Quorvista test ltd"));
    ASSERT_TRUE(state.ok());
    EXPECT_EQ(state.Value.value(0, u"a3").toInteger(), 1);
    // The next start opens the catalogue at its lock view.
    EXPECT_EQ(decideStartFromFiles(false), TStartFrame::Catalogue);
}
