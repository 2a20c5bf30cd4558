// A newcomer's first minute in each interface language, offscreen, against
// the demonstration site (the generated script in PHP behind nginx with
// TLS, its directories published through the real chain): the agreement,
// the wizard with demo mode, the user's notice, the sign-in with the demo
// account filled in, the lock code, and the catalogue holding that
// language's fictional people. Screenshots of every step go to QV_SHOT_DIR.
#include "FirstRunDriver.h"
#include "TempDataFolder.h"

#include "BuildSettings.h"
#include "catalogue/CatalogHeader.h"
#include "catalogue/LockController.h"
#include "catalogue/RecordListController.h"
#include "catalogue/SampleDirectory.h"
#include "catalogue/TLockView.h"
#include "catalogue/TRecordList.h"
#include "catalogue/TfCatalog.h"
#include "database/Datamodule.h"
#include "exchange/LocalDirectory.h"
#include "exchange/WebClient.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "onboarding/WizardRules.h"
#include "platform/CancelableTask.h"
#include "platform/ShellState.h"
#include "shell/ShellEvents.h"
#include "tooling/DemoSite.h"

#include <QDir>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::english;
using qv::test::kRequestWait;
using qv::test::pressKey;
using qv::test::saveShot;
using qv::test::TFirstRun;
using qv::test::typeInto;
using qv::test::waitUntil;

namespace {

constexpr int kPeople = kDemoSitePeople;
const QString kLockCode = QStringLiteral("lantern-7-river");

// The names of a language's demonstration people, as the site published them.
QSet<QString> sampleNames(const QString& aLanguage)
{
    TSampleOptions options;
    options.People = kPeople;
    options.Language = aLanguage;
    QSet<QString> names;
    for (const TSamplePerson& person : samplePeople(options))
        names.insert(person.First + u'|' + person.Middle + u'|' + person.Last);
    return names;
}

QSet<QString> names(const TRecordSet& aPeople)
{
    QSet<QString> found;
    for (int row = 0; row < aPeople.rowCount(); ++row)
        found.insert(aPeople.text(row, u"fn") + u'|' + aPeople.text(row, u"mn") + u'|'
                     + aPeople.text(row, u"ln"));
    return found;
}

int blockedCount(const TRecordSet& aPeople)
{
    int blocked = 0;
    for (int row = 0; row < aPeople.rowCount(); ++row)
        blocked += aPeople.value(row, u"ty").toInteger() == 0;
    return blocked;
}

class DemoWalk : public ::testing::TestWithParam<QString> {
protected:
    static void SetUpTestSuite()
    {
        // Under /tmp itself: the server's account must be able to walk down
        // to the document roots.
        FFolder = new QTemporaryDir(QStringLiteral("/tmp/quorvista-demo-XXXXXX"));
        TDemoSiteOptions options;
        options.Folder = FFolder->path();
        options.PreferredPort = 0;
        options.Lifetime = TServerLifetime::WithThisProcess;
        FSite = new TDemoSite(options);
        FStarted = FSite->start();
        if (const QByteArray shots = qgetenv("QV_SHOT_DIR"); !shots.isEmpty())
            QDir().mkpath(QString::fromLocal8Bit(shots));
    }
    static void TearDownTestSuite()
    {
        delete FSite;
        FSite = nullptr;
        delete FFolder;
        FFolder = nullptr;
        setWebClientOptions(std::nullopt);
    }
    void SetUp() override
    {
        ASSERT_TRUE(FStarted) << FSite->error().toStdString();
        const TDemoSiteState state = FSite->state();
        setWebClientOptions(TWebClientOptions{state.ConnectTo, state.CaFile});
    }
    void TearDown() override
    {
        dataModule().close();
        settingsValues() = TSettingsValues{};
        shellState() = TShellState{};
        setCurrentLanguage(QStringLiteral("en"));
        releaseDoLater();
    }

    void walkToTheCatalogue(TFirstRun& aRun, const QString& aLanguage);

    test::TempDataFolder FProfile; // the newcomer's empty profile
    static inline QTemporaryDir* FFolder = nullptr;
    static inline TDemoSite* FSite = nullptr;
    static inline bool FStarted = false;
};

} // namespace

// The walk from the agreement to the catalogue's lock view: demo mode, the
// notice, the demo account filled in, the lock code. Screenshots are named
// demo-LANGUAGE-STEP.
void DemoWalk::walkToTheCatalogue(TFirstRun& aRun, const QString& aLanguage)
{
    const auto shot = [&](const char* aStep) {
        saveShot(aRun.main(), QStringLiteral("demo-%1-%2").arg(aLanguage, QLatin1String(aStep)));
    };
    setCurrentLanguage(aLanguage);
    Q_EMIT aRun.main().events().languageChanged();
    ASSERT_TRUE(aRun.licenseShown(TfLicense::TMode::Agreement));
    shot("1-agreement");
    ASSERT_TRUE(aRun.readAndAccept(TfLicense::TMode::Agreement));

    // Demo mode, then Continue: the language site names this installation a user's.
    ASSERT_TRUE(aRun.addressReady());
    aRun.control<QAbstractButton>("wViewLayoutAddressEntrySwitchView")->click();
    EXPECT_EQ(aRun.address()->text(), demoDomain());
    shot("2-wizard-demo");
    aRun.control<QAbstractButton>("wViewLayoutNext")->click();
    ASSERT_TRUE(aRun.licenseShown(TfLicense::TMode::Notice)) << english(aRun.bannerText(1)).toStdString();
    EXPECT_EQ(aRun.wizard()->chosenRole(), TChosenRole::User);
    EXPECT_EQ(settingsValues().WebsiteAddress, QStringLiteral("https://") + demoHost(aLanguage));
    shot("3-notice");
    ASSERT_TRUE(aRun.readAndAccept(TfLicense::TMode::Notice));

    // The demo account is filled in and stays read-only; Continue is ready.
    TUEdit* pin = nullptr;
    TUEdit* password = nullptr;
    QAbstractButton* next = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            pin = aRun.control<TUEdit>("uViewLayout1LoginPINEntryEdit");
            password = aRun.control<TUEdit>("uViewLayout1LoginPasswordEntryEdit");
            next = aRun.control<QAbstractButton>("uViewLayout1Next");
            return aRun.user() && pin && pin->isVisible() && next && next->isEnabled() && !isAnimating(next)
                   && !aRun.main().overlay().isVisible() && !aRun.main().overlay().inTransition();
        },
        10000));
    EXPECT_EQ(aRun.control<QLabel>("uViewLayout1AddressEntryLabel")->text(),
              QStringLiteral("https://") + demoHost(aLanguage));
    EXPECT_EQ(pin->text(), QString::fromUtf8(build::kDemoPin));
    EXPECT_EQ(password->text(), QString::fromUtf8(build::kDemoPassword));
    EXPECT_TRUE(pin->isReadOnly());
    EXPECT_TRUE(password->isReadOnly());
    shot("4-sign-in");
    next->click();

    // The directory arrives; the lock code is asked for.
    TUEdit* lock = aRun.control<TUEdit>("uViewLayout2LockEntryEdit");
    ASSERT_TRUE(waitUntil([&] { return lock->isVisible() && !lock->isReadOnly(); }, kRequestWait))
        << english(aRun.bannerText(1)).toStdString();
    shot("5-lock-code");
    ASSERT_TRUE(aRun.dismissBanner());
    lock->setFocus();
    typeInto(lock, kLockCode);
    pressKey(lock, Qt::Key_Return);

    // The catalogue takes over, locked; the user frame answers its lock screen.
    ASSERT_TRUE(waitUntil([&] {
        TFrame* catalog = aRun.main().frame(TFrameKind::Catalog);
        return catalog && catalog->isVisible();
    }));
    ASSERT_NE(aRun.user(), nullptr);
    EXPECT_TRUE(aRun.user()->lockCodeMatches(kLockCode));
    shot("6-lock-view");
}

TEST_P(DemoWalk, TheDemoAccountSignsInToTheDirectoryOfTheInterfaceLanguage)
{
    const QString language = GetParam();
    ASSERT_TRUE(QDir(dataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    TFirstRun run;
    walkToTheCatalogue(run, language);
    if (HasFatalFailure())
        return;

    // The downloaded directory is the language's demonstration directory:
    // the same people the site's seed gives, a few of them blocked.
    TLocalDirectory local = TLocalDirectory::program();
    ASSERT_TRUE(local.open());
    auto people = dataModule().connection().query(QStringLiteral("SELECT fn, mn, ln, ty FROM u"));
    auto organisation = dataModule().connection().query(QStringLiteral("SELECT na FROM c"));
    dataModule().close();
    ASSERT_TRUE(people.ok());
    ASSERT_EQ(people.Value.rowCount(), kPeople);
    EXPECT_EQ(names(people.Value), sampleNames(language));
    EXPECT_EQ(blockedCount(people.Value), kPeople / 50);
    ASSERT_TRUE(organisation.ok());
    ASSERT_EQ(organisation.Value.rowCount(), 1);
    EXPECT_FALSE(organisation.Value.text(0, u"na").isEmpty());
    EXPECT_EQ(settingsValues().AccountCode, QString::fromUtf8(build::kDemoPin));
}

// The catalogue takes the first run's lock code on its lock view (the code
// typed a second time), finishes the setup and lists the language's people;
// the demonstration session then ends without leaving a profile.
TEST_P(DemoWalk, TheLockCodeTypedAgainOpensTheListOfTheLanguage)
{
    const QString language = GetParam();
    TFirstRun run;
    walkToTheCatalogue(run, language);
    if (HasFatalFailure())
        return;
    TfCatalog* catalog = qobject_cast<TfCatalog*>(run.main().frame(TFrameKind::Catalog));
    ASSERT_NE(catalog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !catalog->lock().view()->codeEdit()->isReadOnly(); }, 10000));
    typeInto(catalog->lock().view()->codeEdit(), kLockCode);
    ASSERT_TRUE(waitUntil(
        [&] {
            return !catalog->lockScreenShown() && catalog->records().list()->isVisible()
                   && catalog->lock().loaded();
        },
        kRequestWait));
    saveShot(run.main(), QStringLiteral("demo-%1-7-catalogue").arg(language));

    auto people = dataModule().connection().query(QStringLiteral("SELECT fn, mn, ln, ty FROM u"));
    ASSERT_TRUE(people.ok());
    EXPECT_EQ(names(people.Value), sampleNames(language));
    const int shown = kPeople - blockedCount(people.Value);
    EXPECT_EQ(catalog->records().list()->count(), shown);
    EXPECT_EQ(catalog->header().counter()->text(), QString::number(shown));

    // A demonstration session leaves no profile: the next start is a first run.
    run.end();
    const QDir folder(dataFolder());
    EXPECT_TRUE(!folder.exists() || folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, DemoWalk,
                         ::testing::Values(QStringLiteral("en"), QStringLiteral("kk"), QStringLiteral("ru"),
                                           QStringLiteral("uk")),
                         [](const ::testing::TestParamInfo<QString>& aInfo) {
                             return aInfo.param.toStdString();
                         });
