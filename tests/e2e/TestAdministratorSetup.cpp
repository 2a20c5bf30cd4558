// An administrator's first run through the window, offscreen, from an empty
// profile: the agreement, the wizard finding no script on the test site, the
// administrator's notice, the identifier, the five steps with the files they
// hand over (the script the harness then serves, robots.txt), and the check
// that publishes an empty directory and downloads it back, refused first for
// every fault a site can have.
#include "../gui/EventWait.h"
#include "../gui/InputHelpers.h"
#include "../gui/ScreenReaderNames.h"
#include "EmblemFaintness.h"
#include "Frames.h"
#include "TempDataFolder.h"
#include "TestServer.h"
#include "administration/TfAdministrator.h"
#include "database/Datamodule.h"
#include "exchange/AdministratorBase.h"
#include "exchange/ExchangeTexts.h"
#include "exchange/ReplyCodes.h"
#include "exchange/ServerScript.h"
#include "exchange/WebClient.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "onboarding/TfLicense.h"
#include "platform/CancelableTask.h"
#include "platform/ShellState.h"
#include "services/AdministratorSetup.h"
#include "shell/Animations.h"
#include "shell/SettingControls.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "text/LocalizedText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace qv;
using qv::test::pressKey;
using qv::test::typeInto;
using qv::test::waitUntil;

namespace {

// Drives the real main window through one long administrator pass against a local test server,
// with the web client redirected there by process-wide options. The fixture owns the window and
// the temporary data folder, and its helpers wait until a view or banner has settled before they
// act on it, so the test body reads as a plain sequence. Each stage feeds the next: the script
// text captured in an early step is what is deployed, altered and checked later, and the
// robots.txt handed over is what the site must then serve. TearDown puts the shared state back
// even when an assertion ends the test early.
const QString kWebsite = QString::fromLatin1(test::TTestServer::kWebsite);
const QString kHost = QString::fromLatin1(test::TTestServer::kHost);
const QString kIdentifier = QString::fromLatin1(test::kTestIdentifier);
// Upper limit for waits that cover a request to the test server or a change of view; readAndAccept
// and takeBanner use it as well.
constexpr int kRequestWait = 30000;

// Text in localizable form is rendered in English and other text is returned unchanged, so either
// kind can be passed through here before a comparison.
QString english(const QString& aText)
{
    return isLocalized(aText) ? localizeText(aText, QStringLiteral("en")) : aText;
}

// A file that cannot be opened and an empty file both give an empty string, so callers check for
// content where it matters.
QString readText(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeText(const QString& aPath, const QString& aText)
{
    // QFile does not create missing folders when it opens a file for writing, so the parent path
    // is made first.
    QDir().mkpath(QFileInfo(aPath).path());
    QFile file(aPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(aText.toUtf8());
    file.close();
    // Ends as 0644 whatever the umask is, so that a web server running under another account can
    // still read the file.
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// Developer aid: with QV_SHOT_DIR set, the window is saved as NAME.png there.
void saveShot(QWidget& aWindow, const QString& aName)
{
    const QByteArray folder = qgetenv("QV_SHOT_DIR");
    if (!folder.isEmpty())
        aWindow.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(aName + QStringLiteral(".png")));
}

// The port is a parameter, so that a check can aim at a port other than the server's. The
// ConnectTo entry reads host, port, real address, real port: requests keep the site's name and
// port 443 while the connection goes to loopback. The server's own CA file goes along for the
// certificate check.
TWebClientOptions optionsFor(const test::TTestServer& aServer, int aPort)
{
    TWebClientOptions options;
    options.ConnectTo = {QStringLiteral("%1:443:127.0.0.1:%2").arg(kHost).arg(aPort)};
    options.CaFile = aServer.caFile();
    return options;
}

} // namespace

class AdministratorSetup : public ::testing::Test {
protected:
    // Runs before the test body, so the frames are registered by the time TfQuorvista is
    // constructed.
    void SetUp() override { registerFrames(); }
    void TearDown() override
    {
        // The window goes first, while the data module, settings and shell state it may use are
        // still in place. What follows is process-wide and would otherwise carry over into the
        // next test.
        FMain.reset();
        dataModule().close();
        settingsValues() = TSettingsValues{};
        shellState() = TShellState{};
        setCurrentLanguage(QStringLiteral("en"));
        releaseDoLater();
        // Withdraws the redirect to this test's server, which is already destroyed here because it
        // is local to the test body.
        setWebClientOptions(std::nullopt);
    }

    // Searches the whole window by object name. The result is null when no child has both that
    // name and type T, so a renamed control shows up here.
    template <typename T> T* control(const char* aName)
    {
        return FMain->findChild<T*>(QString::fromLatin1(aName));
    }
    // qobject_cast gives null for a missing frame or one of another type, which is why the wait
    // conditions test the pointer before using it.
    TfLicense* license() { return qobject_cast<TfLicense*>(FMain->frame(TFrameKind::License)); }
    TfAdministrator* administrator()
    {
        return qobject_cast<TfAdministrator*>(FMain->frame(TFrameKind::Administrator));
    }
    // The agreement and the notice share one frame, so the wait compares the mode too; otherwise
    // the agreement still on screen could be taken for the notice.
    bool readAndAccept(TfLicense::TMode aMode)
    {
        if (!waitUntil(
                [&] {
                    // The frame has arrived when its bottom edge meets the window's: in a window
                    // 600 high, a frame 500 high must stand at y = 100.
                    return license() && license()->isVisible() && license()->mode() == aMode
                           && license()->y() + license()->height() == FMain->height();
                },
                kRequestWait))
            return false;
        // Reading is simulated by jumping to the end of the text. Accept has to be enabled
        // directly after that, as there is no further wait.
        pressKey(control<QScrollArea>("lViewList"), Qt::Key_End);
        auto* accept = control<QAbstractButton>("lViewAccept");
        // click() does nothing on a disabled button, so without this test the failure would
        // surface only as a timeout in a later step.
        if (!accept->isEnabled())
            return false;
        accept->click();
        return true;
    }
    // The banner's text (English) once it shows, then the banner dismissed.
    QString takeBanner()
    {
        const bool shown = waitUntil(
            [&] {
                // The banner counts as shown only when it has text, is not on its way out and
                // neither it nor the overlay is still moving.
                TfMessage* banner = FMain->banner();
                return banner && banner->isVisible() && !banner->hiding() && !banner->givenText().isEmpty()
                       && !isAnimating(banner) && !FMain->overlay().inTransition();
            },
            kRequestWait);
        // An empty result means that no banner came in time; it cannot match the non-empty
        // messages the callers expect.
        if (!shown)
            return QString();
        const QString text = english(FMain->banner()->givenText());
        // The text is read before the banner is dismissed. Waiting for overlay and banner to
        // disappear keeps the next call from picking up this old message.
        FMain->overlay().doFake();
        waitUntil([&] { return !FMain->overlay().isVisible() && !FMain->banner()->isVisible(); });
        return text;
    }
    QStringList dataFolderEntries() const
    {
        // Hidden files and folders are listed too, so the emptiness check at the end of the pass
        // also notices a leftover dot file.
        return QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Declared before FMain, so it is constructed earlier and destroyed later: the data folder
    // exists for the window's whole life.
    test::TempDataFolder FFolder;
    std::unique_ptr<TfQuorvista> FMain;
};

TEST_F(AdministratorSetup, FromAnEmptyProfileToAVerifiedServerWithEveryRefusalOnTheWay)
{
    test::TTestServer server;
    ASSERT_TRUE(server.start()) << qPrintable(server.error());
    // Kept apart because the unreachable-site check replaces the options for a while and the check
    // after it needs these again.
    const TWebClientOptions live = optionsFor(server, server.httpsPort());
    setWebClientOptions(live);
    // A web page where the script should be: the website has no script yet.
    const QString scriptFolder = server.scriptFolder();
    ASSERT_TRUE(writeText(QDir(scriptFolder).filePath(QStringLiteral("index.php")),
                          QStringLiteral("<!doctype html><html><body>Welcome</body></html>")));
    // The site starts without robots.txt; the rights step depends on that, since it is expected to
    // hand one over.
    ASSERT_TRUE(server.removeRobots());

    FMain = std::make_unique<TfQuorvista>(QStringList{}, false);
    FMain->show();
    ASSERT_TRUE(readAndAccept(TfLicense::TMode::Agreement));
    auto* address = control<TUEdit>("wViewLayoutAddressEntryEdit");
    // The control is looked up once, before the wait, so it must already exist when the agreement
    // has been accepted; a null pointer lets the wait run out.
    ASSERT_TRUE(waitUntil([&] { return address && address->isVisible() && !address->isReadOnly(); }, 10000));
    address->insert(kHost);
    control<QAbstractButton>("wViewLayoutNext")->click();
    ASSERT_TRUE(readAndAccept(TfLicense::TMode::Notice));
    ASSERT_TRUE(waitUntil([&] { return administrator() && administrator()->isVisible(); }));
    TfAdministrator* setup = administrator();
    // Lets the layout finish its animation, so that the screenshot shows it in its final place.
    waitUntil([&] { return !isAnimating(setup->findChild<QWidget*>(QStringLiteral("aViewLayout1"))); });
    saveShot(*FMain, QStringLiteral("administrator-identity"));
    EXPECT_EQ(test::unnamedControls(FMain.get()), QStringList()) << "the identity";

    // The identifier: letters never reach the field; Continue waits for a valid one.
    TUEdit* identifier = setup->identifierEdit();
    typeInto(identifier, QStringLiteral("12ab34"));
    EXPECT_EQ(identifier->text(), QStringLiteral("1234"));
    EXPECT_FALSE(setup->continueButton()->isEnabled());
    identifier->clear();
    // A full SID may be inserted: the field drops the S-1-5-21- prefix and keeps only the
    // identifier.
    identifier->insert(QStringLiteral("S-1-5-21-") + kIdentifier);
    EXPECT_EQ(identifier->text(), kIdentifier);
    ASSERT_TRUE(setup->continueButton()->isEnabled());
    // Return in the field acts as Continue does; the button itself is not clicked here.
    pressKey(identifier, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return setup->stage() == TfAdministrator::TStage::Steps; }, kRequestWait));
    const QString keyFile = localFile(QStringLiteral("Operator.key"));
    EXPECT_TRUE(QFileInfo::exists(keyFile));
    // Read now because the first step deletes the key file; the text is looked at again at the
    // very end.
    const QString keyText = readText(keyFile);
    // The step list lies over the emblem: the dots under it go faint so
    // that the steps can be read; the others stay whole.
    const auto* steps = setup->findChild<QWidget*>(QStringLiteral("aViewLayout2"));
    ASSERT_NE(steps, nullptr);
    // mapTo turns the list's corner into window coordinates, the system in which the dots are
    // compared with it.
    const QRect stepArea(steps->mapTo(FMain.get(), QPoint()), steps->size());
    EXPECT_EQ(test::emblemFaintnessMismatch(*FMain, stepArea), QString());
    const QList<TEmblemDot*> dots = FMain->findChildren<TEmblemDot*>();
    // Supports the check above: if no dot lay under the list, that check would say nothing about
    // faint dots.
    EXPECT_TRUE(std::any_of(dots.begin(), dots.end(), [&](const TEmblemDot* aDot) {
        return aDot->geometry().intersects(stepArea);
    })) << "the step list covers the emblem";
    saveShot(*FMain, QStringLiteral("administrator-steps"));
    EXPECT_EQ(test::unnamedControls(FMain.get()), QStringList()) << "the steps";

    // Saved key: the key file goes, the server folder comes.
    EXPECT_FALSE(setup->stepBox(1)->isVisible());
    setup->stepBox(0)->click();
    // No wait is needed, as this step completes within the click.
    EXPECT_TRUE(setup->stepDone(0));
    EXPECT_FALSE(QFileInfo::exists(keyFile));
    const QString uploaded = dataFolder() + QStringLiteral("/quorvista/index.php");
    // The script has to be captured here, because ticking the next box removes the local folder.
    // Everything deployed later derives from this text.
    const QString script = readText(uploaded);
    ASSERT_FALSE(script.isEmpty());
    // Backed up: the local copy goes.
    setup->stepBox(1)->click();
    EXPECT_TRUE(setup->stepDone(1));
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("/quorvista")));

    // Uploaded? Not yet: the web page still answers. Then the harness serves the script.
    setup->stepBox(2)->click();
    EXPECT_EQ(takeBanner(), QStringLiteral("Configuration not found on server"));
    EXPECT_FALSE(setup->stepDone(2));
    // A failed step must untick its box, or the next click would clear the tick instead of trying
    // again.
    EXPECT_FALSE(setup->stepBox(2)->isChecked());
    ASSERT_TRUE(server.deploy(script));
    setup->stepBox(2)->click();
    ASSERT_TRUE(waitUntil([&] { return setup->stepDone(2); }, kRequestWait));

    // Rights set: the site has no robots.txt, so one is handed over.
    setup->stepBox(3)->click();
    EXPECT_TRUE(setup->stepDone(3));
    const QString robots = localFile(QStringLiteral("robots.txt"));
    // The comparison is exact: CRLF between the two lines and no line break after the last one.
    EXPECT_EQ(readText(robots), QStringLiteral("User-agent: *\r\nDisallow: /quorvista/"));

    // Indexing: refused while the site's robots.txt is missing or wrong.
    struct TRobots {
        const char* Name;
        // Puts the site into the state to be refused; false means the site could not be prepared
        // and ends the test.
        std::function<bool()> Prepare;
        QString Message;
    };
    // The last row has the right path but adds a comment behind it, and is still refused: the rule
    // must stand alone on its line.
    const TRobots refusals[] = {
        {"no robots.txt", [&] { return server.removeRobots(); }, robotsFileNotFound()},
        {"no rule", [&] { return server.setRobots("User-agent: *\r\nDisallow: /private/"); },
         robotsLineNotFound()},
        {"rule with a comment",
         [&] { return server.setRobots("User-agent: *\r\nDisallow: /quorvista/ # the directory"); },
         robotsLineIncorrect()},
    };
    for (const TRobots& each : refusals) {
        ASSERT_TRUE(each.Prepare()) << each.Name;
        setup->stepBox(4)->click();
        EXPECT_EQ(takeBanner(), english(each.Message)) << each.Name;
        EXPECT_FALSE(setup->stepDone(4)) << each.Name;
        EXPECT_FALSE(setup->stepBox(4)->isChecked()) << each.Name;
    }
    // Serves exactly the file the program wrote, so its own output has to satisfy its own check.
    ASSERT_TRUE(server.setRobots(readText(robots).toUtf8()));
    setup->stepBox(4)->click();
    ASSERT_TRUE(waitUntil([&] { return setup->stage() == TfAdministrator::TStage::Check; }, kRequestWait));
    // The step list is gone: every dot shines again.
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::all_of(dots.begin(), dots.end(),
                               [](TEmblemDot* aDot) { return aDot->alpha() == 255; });
        },
        5000));
    EXPECT_FALSE(QFileInfo::exists(robots));

    // The check: the identifier again.
    TUEdit* again = setup->checkEdit();
    // The identifier is inserted in two parts. The first ten characters alone must leave the
    // button disabled; left(10) and mid(10) together give the whole.
    again->insert(kIdentifier.left(10));
    EXPECT_FALSE(setup->checkButton()->isEnabled());
    again->insert(kIdentifier.mid(10));
    ASSERT_TRUE(setup->checkButton()->isEnabled());
    saveShot(*FMain, QStringLiteral("administrator-check"));

    // Generated for the same website but another identifier, so that only the operator differs
    // from the right script.
    const TServerFiles stranger = generateServerFiles(
        kWebsite, QStringLiteral("9234567890-2345678901-3456789012-1002"), QStringLiteral("en"));
    QString outdated = script;
    // replace() changes nothing and reports nothing when the text is absent, so the assertion
    // after it makes sure the protocol number really was lowered.
    outdated.replace(QStringLiteral("$coreInfo = '1';"), QStringLiteral("$coreInfo = '0';"));
    ASSERT_NE(outdated, script) << "the script names its protocol differently";
    const QString database = localFile(QStringLiteral("quorvista.d"));
    const QString elsewhere = server.siteRoot() + QStringLiteral("/quorvista-upload");
    struct TCheck {
        const char* Name;
        std::function<bool()> Prepare;
        QString Message;
    };
    // The rows depend on their order, because each Prepare also undoes the fault before it: the
    // second restores the live options, the third moves the folder back, the fifth deploys the
    // right script again. A row cannot be moved or dropped alone.
    const TCheck checks[] = {
        {"site unreachable",
         [&] {
             // Only the port changes, to one where no test server listens.
             setWebClientOptions(optionsFor(server, 9));
             return true;
         },
         texts::websiteBlocked()},
        {"script in another folder",
         [&] {
             setWebClientOptions(live);
             return QDir().rename(scriptFolder, elsewhere);
         },
         texts::directoryMissing()},
        {"old script version",
         [&] { return QDir().rename(elsewhere, scriptFolder) && server.deploy(outdated); },
         outdatedMessage()},
        {"script of another operator", [&] { return server.deploy(stranger.ScriptText); },
         texts::authorizationMismatch()},
        {"script that cannot store the directory",
         [&] { return server.deploy(script) && server.setScriptFolderWritable(false); },
         texts::scriptMissing()},
    };
    for (const TCheck& each : checks) {
        ASSERT_TRUE(each.Prepare()) << each.Name;
        setup->checkButton()->click();
        EXPECT_EQ(takeBanner(), english(each.Message)) << each.Name;
        // A refused check can be tried again from a fresh start.
        EXPECT_FALSE(again->isReadOnly()) << each.Name;
        EXPECT_TRUE(setup->checkButton()->isEnabled()) << each.Name;
        // A refused check must not leave a database file behind in the data folder.
        EXPECT_FALSE(QFileInfo::exists(database)) << each.Name;
        EXPECT_EQ(setup->stage(), TfAdministrator::TStage::Check) << each.Name;
    }

    // The right script in the right place: published, downloaded back, done.
    ASSERT_TRUE(server.setScriptFolderWritable(true));
    // Comes after the folder was made writable again, since the last row above left it read-only.
    ASSERT_TRUE(server.deploy(script));
    setup->checkButton()->click();
    ASSERT_TRUE(waitUntil([&] { return setup->stage() == TfAdministrator::TStage::Done; }, kRequestWait));
    // The screenshot has to be taken before takeBanner, which dismisses the banner.
    waitUntil(
        [&] { return FMain->banner() && FMain->banner()->isVisible() && !isAnimating(FMain->banner()); });
    saveShot(*FMain, QStringLiteral("administrator-done"));
    const QString done = takeBanner();
    EXPECT_TRUE(
        done.startsWith(QStringLiteral("Close the application and transfer the \"Operator.key\" file")))
        << qPrintable(done);
    EXPECT_TRUE(done.contains(kHost));
    EXPECT_TRUE(done.contains(QStringLiteral("S-1-5-21-") + kIdentifier));
    // The server now holds the published empty directory for the operator.
    EXPECT_FALSE(server.storedFiles().isEmpty());
    // A new client asks the server itself, so the result does not rest on what the window reports.
    EXPECT_TRUE(
        isConfigurationCode(TWebClient(kWebsite, QStringLiteral("S-1-5-21-") + kIdentifier).status().text()));
    // Nothing of the pass stays on this computer (the program is not installed here).
    EXPECT_TRUE(dataFolderEntries().isEmpty()) << qPrintable(dataFolderEntries().join(u' '));
    // Shows that the key file had content before the first step removed it.
    EXPECT_FALSE(keyText.isEmpty());

    setup->completeButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !FMain->isVisible(); }));
}
