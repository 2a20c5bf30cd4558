// Maintenance mode through the window, offscreen: entered by an unknown
// argument or Shift, its banner, the language for this account, secure
// strings, and a new operator key issued for the test server's website.
#include "../gui/EventWait.h"
#include "../gui/InputHelpers.h"
#include "../gui/ScreenReaderNames.h"
#include "Frames.h"
#include "TempDataFolder.h"
#include "TestServer.h"
#include "administration/TfHandling.h"
#include "exchange/WebClient.h"
#include "files/DataFolder.h"
#include "platform/CancelableTask.h"
#include "platform/ShellState.h"
#include "security/BCrypt.h"
#include "security/OperatorKey.h"
#include "security/UserAgentToken.h"
#include "services/MaintenanceTools.h"
#include "shell/SettingControls.h"
#include "shell/ShellTexts.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "text/LocalizedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using qv::test::click;
using qv::test::waitUntil;

namespace {

const QString kHost = QString::fromLatin1(test::TTestServer::kHost);
const QString kIdentifier = QString::fromLatin1(test::kTestIdentifier);
// Longer than the 5000 that start() gives the intro, because the waits using it span a whole key
// request, one of them to a site that cannot be reached.
constexpr int kRequestWait = 15000;

// Sends one key press straight to the widget, so the handler has already run when this returns and
// no event loop is needed. The text is passed apart from the key code because an edit field
// inserts the text. No key release follows.
void typeKey(QWidget* aWidget, const QString& aText, Qt::Key aKey = Qt::Key_unknown)
{
    QKeyEvent key(QEvent::KeyPress, aKey, Qt::NoModifier, aText);
    QCoreApplication::sendEvent(aWidget, &key);
}

} // namespace

// Each test gets its own temporary data folder and builds its window through start(). Language,
// shell state and web client options belong to the whole process, so they are put back around each
// test and nothing leaks into the next.
class MaintenanceMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerFrames();
        // Set before a window exists, since the tests compare captions with their English wording.
        setCurrentLanguage(QStringLiteral("en"));
    }
    void TearDown() override
    {
        // The window goes first, so that no live frame is left when the shell state, web client
        // options and language below are reset.
        FMain.reset();
        releaseDoLater();
        shellState() = TShellState{};
        setWebClientOptions(std::nullopt);
        setCurrentLanguage(QStringLiteral("en"));
    }

    // Builds the window and returns its maintenance frame once the banner shows the maintenance
    // caption. Null means either that the window has no such frame or that the banner did not
    // appear in time, so callers assert on it. The frame belongs to the window: the pointer is
    // dead once FMain is reset.
    TfHandling* start(const QStringList& aArguments, bool aShift = false)
    {
        // On a second call the new window would be built before the assignment destroys the old
        // one. A test that starts twice therefore resets FMain in between.
        FMain = std::make_unique<TfQuorvista>(aArguments, aShift);
        FMain->show();
        auto* handling = qobject_cast<TfHandling*>(FMain->frame(TFrameKind::Handling));
        if (!handling)
            return nullptr;
        // The intro: the banner says where we are.
        if (!waitUntil(
                [&] {
                    // The banner is fetched anew on each poll and may still be null early on.
                    // givenText is matched with the caption constant here, while the tests check
                    // the translated wording through shownText.
                    return FMain->banner() && FMain->banner()->isVisible()
                           && FMain->banner()->givenText() == shelltexts::kMaintenanceCaption;
                },
                5000))
            return nullptr;
        return handling;
    }

    // Declared before the window because members are destroyed in reverse order: the folder must
    // outlast whatever still uses it.
    test::TempDataFolder FFolder;
    std::unique_ptr<TfQuorvista> FMain;
};

TEST_F(MaintenanceMode, AnUnknownArgumentOrShiftOpensOnlyTheToolBoxWithItsBanner)
{
    for (const bool shift : {false, true}) {
        // Each cause is tried alone: the first round has the unknown argument without Shift, the
        // second has Shift with no arguments.
        const QStringList arguments =
            shift ? QStringList{} : QStringList{QStringLiteral("--some-unknown-arg")};
        TfHandling* handling = start(arguments, shift);
        ASSERT_NE(handling, nullptr) << "shift " << shift;
        EXPECT_TRUE(FMain->maintenance());
        EXPECT_EQ(FMain->frame(TFrameKind::Wizard), nullptr);
        EXPECT_EQ(FMain->frame(TFrameKind::Catalog), nullptr);
        EXPECT_EQ(FMain->windowTitle(), QStringLiteral("Application is running in maintenance mode"));
        EXPECT_EQ(FMain->banner()->shownText(), QStringLiteral("Application is running in maintenance mode"));
        EXPECT_EQ(test::unnamedControls(handling), QStringList());
        // Nothing of a profile is made by looking.
        EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("/quorvista.q")));
        FMain.reset();
        releaseDoLater();
    }
}

TEST_F(MaintenanceMode, TheLanguageIsChosenForThisAccountAndForgottenWithoutATrace)
{
    TfHandling* handling = start({QStringLiteral("x")});
    ASSERT_NE(handling, nullptr);
    // Without this starting point, the check at the end that the folder is gone would prove
    // nothing.
    ASSERT_FALSE(QFileInfo::exists(dataFolder()));
    click(handling->languageSwitch(1)); // Kazakh
    EXPECT_EQ(currentLanguage(), QStringLiteral("kk"));
    QFile file(localFile(kLanguageFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds the bare language code, with no line end or other bytes.
    EXPECT_EQ(file.readAll(), QByteArray("kk"));
    file.close();
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("Қолданба қызмет көрсету режимінде жұмыс істейді"));
    EXPECT_TRUE(waitUntil([&] {
        return FMain->banner()->shownText()
               == QStringLiteral("Қолданба қызмет көрсету режимінде жұмыс істейді");
    }));
    EXPECT_EQ(handling->localizationInfo()->text(), QStringLiteral("Тілдік баптау (Қазақ тілі)"));

    // Russian on turns Kazakh off.
    click(handling->languageSwitch(2));
    EXPECT_FALSE(handling->languageSwitch(1)->isChecked());
    EXPECT_EQ(currentLanguage(), QStringLiteral("ru"));
    // Russian off: no file, no empty data folder left behind.
    click(handling->languageSwitch(2));
    EXPECT_FALSE(QFileInfo::exists(localFile(kLanguageFile)));
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
    // Only the closing bracket is checked, because with no stored choice the test does not fix
    // which language is named.
    EXPECT_TRUE(handling->localizationInfo()->text().endsWith(QLatin1Char(')')));
}

TEST_F(MaintenanceMode, SecureStringsAreLongAlphanumericAndCountedInTheHeader)
{
    TfHandling* handling = start({QStringLiteral("x")});
    ASSERT_NE(handling, nullptr);
    QSet<QString> seen;
    for (int i = 0; i < 5; ++i) {
        handling->secureGenerate()->click();
        const QString text = handling->secureEdit()->text();
        // Both bounds are inclusive, and the length may differ from one click to the next, so the
        // header below is built from the actual size: 128 characters give "Secure string [128]".
        EXPECT_GE(text.size(), 128);
        EXPECT_LE(text.size(), 192);
        for (const QChar each : text)
            ASSERT_TRUE(each.isDigit() || (each.toLatin1() >= 'a' && each.toLatin1() <= 'z')
                        || (each.toLatin1() >= 'A' && each.toLatin1() <= 'Z'))
                << qPrintable(text);
        EXPECT_EQ(handling->secureHeader()->text(), QStringLiteral("Secure string [%1]").arg(text.size()));
        seen.insert(text);
    }
    // A set drops duplicates, so it reaches five only if no string was repeated.
    EXPECT_EQ(seen.size(), 5);
    // The field is for copying: typing does not change it.
    const QString kept = handling->secureEdit()->text();
    handling->secureEdit()->setFocus();
    typeKey(handling->secureEdit(), QStringLiteral("z"), Qt::Key_Z);
    EXPECT_EQ(handling->secureEdit()->text(), kept);
}

TEST_F(MaintenanceMode, TheIdentifierFieldTakesDigitsAndDashesAndAPastedPrefixGoes)
{
    TfHandling* handling = start({QStringLiteral("x")});
    ASSERT_NE(handling, nullptr);
    TUEdit* sid = handling->sidEdit();
    sid->setFocus();
    typeKey(sid, QStringLiteral("a"), Qt::Key_A);
    typeKey(sid, QStringLiteral("1"), Qt::Key_1);
    typeKey(sid, QStringLiteral("-"), Qt::Key_Minus);
    // The letter was dropped while the digit and the dash were kept, in the order typed.
    EXPECT_EQ(sid->text(), QStringLiteral("1-"));
    // The prefix stands here twice, and both copies must go, leaving only the identifier.
    sid->setText(QStringLiteral("S-1-5-21-S-1-5-21-") + kIdentifier);
    EXPECT_EQ(sid->text(), kIdentifier);
}

TEST_F(MaintenanceMode, ANewOperatorKeyIsIssuedForTheLiveSiteAndRefusedForBadInput)
{
    test::TTestServer server;
    ASSERT_TRUE(server.start()) << qPrintable(server.error());
    TfHandling* handling = start({QStringLiteral("x")});
    ASSERT_NE(handling, nullptr);
    const QString keyFile = dataFolder() + QStringLiteral("/Operator.key");

    struct TCase {
        const char* Name;
        QString Host;
        QString Identifier;
        bool Message; // a banner says why; else the field is only marked
    };
    // The first two cases leave a field empty. The last uses only digits and dashes, so the field
    // accepts it and the refusal has to come from generating.
    const TCase refusals[] = {
        {"no address", QString(), kIdentifier, false},
        {"no identifier", kHost, QString(), false},
        {"unreachable site", QStringLiteral("unreachable.quorvista.test"), kIdentifier, true},
        {"short identifier", kHost, QStringLiteral("1234-5678-9012-3456"), true},
    };
    for (const TCase& each : refusals) {
        handling->addressEdit()->setText(each.Host);
        handling->sidEdit()->setText(each.Identifier);
        // A banner left from the intro or the previous case would satisfy the visibility check
        // below, so it is hidden before each click.
        if (FMain->banner())
            FMain->banner()->hide();
        handling->sidGenerate()->click();
        ASSERT_TRUE(waitUntil([&] { return !handling->generating(); }, kRequestWait)) << each.Name;
        EXPECT_FALSE(QFileInfo::exists(keyFile)) << each.Name;
        EXPECT_TRUE(handling->codeHashEdit()->text().isEmpty()) << each.Name;
        if (each.Message) {
            EXPECT_TRUE(waitUntil([&] { return FMain->banner() && FMain->banner()->isVisible(); }))
                << each.Name;
        }
    }

    handling->addressEdit()->setText(kHost);
    handling->sidEdit()->setText(kIdentifier);
    handling->sidGenerate()->click();
    // Waits for the hash rather than for generating() to end, since refusals end too but leave the
    // field empty. The key file must already exist by then, as it is checked without another wait.
    ASSERT_TRUE(waitUntil([&] { return !handling->codeHashEdit()->text().isEmpty(); }, kRequestWait));
    ASSERT_TRUE(QFileInfo::exists(keyFile));
    // The key opens for the operator's account on this website, and the
    // two values are the ones its server script must hold.
    QFile file(keyFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TKeyFileResult read = readOperatorKeyText(QString::fromUtf8(file.readAll()),
                                                    QString::fromLatin1(test::TTestServer::kWebsite),
                                                    QString::fromLatin1(test::kTestOperatorSid));
    ASSERT_EQ(read.Status, TKeyFileStatus::Ok);
    // BCrypt salts its hashes, so the same code hashes differently each time. The field can only
    // be verified against the plain code read back from the key file, not compared with a fixed
    // string.
    EXPECT_TRUE(TBCrypt::CompareHash(read.OperatorCode, handling->codeHashEdit()->text()));
    EXPECT_TRUE(TBCrypt::CompareHash(userAgentToken(QString::fromLatin1(test::TTestServer::kWebsite),
                                                    QString::fromLatin1(test::kTestOperatorSid)),
                                     handling->nameHashEdit()->text()));

    // Another address: the values no longer belong to it.
    handling->addressEdit()->insert(QStringLiteral("x"));
    EXPECT_TRUE(handling->codeHashEdit()->text().isEmpty());
    EXPECT_TRUE(handling->nameHashEdit()->text().isEmpty());
}
