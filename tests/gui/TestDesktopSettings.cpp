// The catalogue and the desktop around it, on a real window: the date icons
// lead to the desktop's regional settings (or say there are none), a new
// region told by the settings portal (a fake one on a private session bus:
// the test runs under dbus-run-session) changes texts, dates and the sort
// order at once, and the first lock of a run points at the lock button
// while the store links slide up into their corner.
#include "catalogue/CatalogControls.h"
#include "catalogue/CatalogHeader.h"
#include "catalogue/CatalogTexts.h"
#include "catalogue/LockController.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TInputList.h"
#include "catalogue/TLockIntro.h"
#include "catalogue/TLockView.h"
#include "catalogue/TfCatalog.h"
#include "database/Datamodule.h"
#include "database/LocaleSort.h"
#include "platform/RegionalSettings.h"
#include "shell/Animations.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "text/LocalizedText.h"
#include "text/UserLocale.h"

#include "CatalogueSession.h"
#include "EventWait.h"

#include <QContextMenuEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::waitUntil;

// The finder passed as second argument decides what counts as installed, so the outcome does not
// depend on the programs of the machine running the test. In each row a null Program means that no
// command at all may come back. The "ubuntu:GNOME" row covers a value that lists several desktops
// separated by colons: it must lead to the same command as plain "GNOME".
TEST(RegionalSettings, EachDesktopsUsualCommandWhereItIsInstalled)
{
    const QStringList installed = {QStringLiteral("gnome-control-center"), QStringLiteral("kcmshell5"),
                                   QStringLiteral("xfce4-settings-manager"),
                                   QStringLiteral("cinnamon-settings")};
    // An empty string is the finder's answer for "not installed"; otherwise it gives a full path,
    // which has to come back unchanged as the command's Program.
    const auto find = [&](const QString& aName) {
        return installed.contains(aName) ? QStringLiteral("/usr/bin/") + aName : QString();
    };
    const struct {
        const char* Desktops;
        const char* Program;
        QStringList Arguments;
    } cases[] = {
        {"GNOME", "/usr/bin/gnome-control-center", {QStringLiteral("region")}},
        {"ubuntu:GNOME", "/usr/bin/gnome-control-center", {QStringLiteral("region")}},
        {"KDE", "/usr/bin/kcmshell5", {QStringLiteral("kcm_regionandlang")}},
        {"XFCE", "/usr/bin/xfce4-settings-manager", {}},
        {"X-Cinnamon", "/usr/bin/cinnamon-settings", {QStringLiteral("region")}},
        {"LXQt", nullptr, {}}, // its tool is not installed
        {"Sway", nullptr, {}},
        {"", nullptr, {}},
    };
    for (const auto& c : cases) {
        const std::optional<TDesktopCommand> command =
            regionalSettingsCommand(QString::fromLatin1(c.Desktops), find);
        // Rows without a program end here, because the checks below would dereference an empty
        // optional.
        if (!c.Program) {
            EXPECT_FALSE(command.has_value()) << c.Desktops;
            continue;
        }
        ASSERT_TRUE(command.has_value()) << c.Desktops;
        EXPECT_EQ(command->Program, QString::fromLatin1(c.Program)) << c.Desktops;
        EXPECT_EQ(command->Arguments, c.Arguments) << c.Desktops;
    }
    // KDE's newer settings program is taken before the older module loader.
    const auto plasma = [](const QString& aName) {
        // Both KDE programs are reported as present, so only the order of preference can decide.
        // This finder returns the bare name, which is why the expected Program below has no path.
        return aName == QLatin1String("systemsettings") || aName == QLatin1String("kcmshell5") ? aName
                                                                                               : QString();
    };
    // The extra parentheses around the expected command keep the commas inside its braces from
    // being read as further macro arguments.
    EXPECT_EQ(regionalSettingsCommand(QStringLiteral("KDE"), plasma),
              (TDesktopCommand{QStringLiteral("systemsettings"), {QStringLiteral("kcm_regionandlang")}}));
}

// Three answers are told apart: a setting that is not the region (AboutRegion false), a region
// with a locale, and a region that has been cleared (AboutRegion true, Locale empty). A caller
// therefore has to look at AboutRegion before it reads an empty Locale as "no region set".
TEST(RegionalSettings, OnlyTheRegionOfThePortalNamesALocale)
{
    EXPECT_FALSE(regionOfSetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                 QStringLiteral("1"))
                     .AboutRegion);
    // The encoding suffix is not part of the locale: "kk_KZ.UTF-8" becomes "kk_KZ".
    const TRegionSetting kazakh = regionOfSetting(QStringLiteral("org.gnome.system.locale"),
                                                  QStringLiteral("region"), QStringLiteral("kk_KZ.UTF-8"));
    ASSERT_TRUE(kazakh.AboutRegion && kazakh.Locale);
    EXPECT_EQ(kazakh.Locale->name(), QStringLiteral("kk_KZ"));
    const TRegionSetting cleared =
        regionOfSetting(QStringLiteral("org.gnome.system.locale"), QStringLiteral("region"), QString());
    EXPECT_TRUE(cleared.AboutRegion);
    EXPECT_FALSE(cleared.Locale.has_value());
}

namespace {

// User locale, sort locale and language are reached through global functions and outlive a single
// test, so TearDown resets them for whichever test runs next. A failed assertion in SetUp skips
// the test body, but TearDown still runs.
class DesktopSettings : public test::TCatalogueSession {
protected:
    void SetUp() override
    {
        TCatalogueSession::SetUp();
        setCurrentLanguage(QStringLiteral("en"));
        ASSERT_TRUE(writeProfile({.People = 12}));
    }
    void TearDown() override
    {
        TCatalogueSession::TearDown();
        setUserLocale(std::nullopt);
        // Read after the user locale has been reset, so that the connection does not keep the sort
        // order of a region chosen by the test.
        dataModule().connection().setSortLocale(userSortLocale());
        setCurrentLanguage(QStringLiteral("en"));
    }
};

// The event is delivered directly and synchronously: the widget's handler has returned before this
// function does, so the event can live on the stack.
void rightClick(QWidget* aWidget)
{
    QContextMenuEvent menu(QContextMenuEvent::Mouse, aWidget->rect().center(),
                           aWidget->mapToGlobal(aWidget->rect().center()));
    QCoreApplication::sendEvent(aWidget, &menu);
}

// Sets an environment variable for as long as it lives.
class TEnvironment {
public:
    // The old value is read in the initialiser list, before the body overwrites it. FHad is kept
    // besides FOld because an unset variable and an empty one both read as an empty array. Only
    // the pointer to the name is stored, so the name must outlive the object; string literals do.
    TEnvironment(const char* aName, const QByteArray& aValue)
        : FName(aName), FOld(qgetenv(aName)), FHad(qEnvironmentVariableIsSet(aName))
    {
        qputenv(aName, aValue);
    }
    ~TEnvironment()
    {
        // A variable that did not exist before is removed again, not left behind as an empty one.
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char* FName;
    QByteArray FOld;
    bool FHad;
};

} // namespace

// A shell script named like GNOME's settings program stands in for it and writes its arguments to
// the file "said". That file shows whether the program was started and with what.
TEST_F(DesktopSettings, DateIconsOpenTheRegionalSettingsOrSayThereAreNone)
{
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    const QString said = tools.filePath(QStringLiteral("said"));
    QFile script(tools.filePath(QStringLiteral("gnome-control-center")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(said).toUtf8());
    // Closing writes out the buffered text and gives up the write handle before the script is run;
    // a system may refuse to execute a file that is still open for writing.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // PATH holds nothing but the temporary directory until the test ends, so no settings program
    // installed on the machine can be found through it. The script itself names its shell by
    // absolute path.
    const TEnvironment path("PATH", tools.path().toLocal8Bit());

    TfCatalog* catalog = openUnlocked(TAppContext::process());
    ASSERT_NE(catalog, nullptr);
    if (FMain->banner() && FMain->banner()->isVisible()) {
        ASSERT_TRUE(dismissNotice());
    }
    // The overlay has to be gone first, since the checks below take its visibility as the sign
    // that a banner came up.
    ASSERT_TRUE(waitUntil([&] { return !FMain->overlay().isVisible(); }));
    {
        const TEnvironment desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        rightClick(catalog->records().inputList()->iconOf(110)); // birth date
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(said); }, 5000));
        QFile answer(said);
        ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
        // echo ends its output with a newline, hence the trimming.
        EXPECT_EQ(answer.readAll().trimmed(), QByteArray("region"));
        EXPECT_FALSE(FMain->overlay().isVisible());
    }
    {
        // A desktop whose settings program is not installed: the banner says so.
        const TEnvironment desktop("XDG_CURRENT_DESKTOP", "KDE");
        rightClick(catalog->records().inputList()->iconOf(109)); // hire date
        EXPECT_TRUE(bannerSays(catalogtexts::kNoRegionalSettings, TTextMatch::Whole, 5000));
    }
    // The other icons have nothing to open.
    closeOverlay();
    ASSERT_TRUE(waitUntil([&] { return !FMain->overlay().isVisible(); }));
    // The file from the first launch must go, or its existence below would prove nothing.
    QFile::remove(said);
    rightClick(catalog->records().inputList()->iconOf(106));
    // Something that must not happen cannot be waited for by condition, so a launch or a banner is
    // given 300 ms to show itself.
    test::spin(300);
    EXPECT_FALSE(QFile::exists(said));
    EXPECT_FALSE(FMain->overlay().isVisible());
}

TEST_F(DesktopSettings, ANewRegionChangesTextsDatesAndSortOrderAtOnce)
{
    // A second, separately named connection to the bus lets the signal arrive from outside, as it
    // would from another process.
    QDBusConnection portal = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                           QStringLiteral("fake-portal"));
    if (!portal.isConnected())
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    ASSERT_TRUE(portal.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    // A fixed starting region makes the later change visible whatever locale the machine has; the
    // connection is given the matching sort order explicitly.
    setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(dataModule().connection().setSortLocale(userSortLocale()).ok());

    TfCatalog* catalog = openUnlocked(TAppContext::process());
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(currentLanguage(), QStringLiteral("en"));
    EXPECT_EQ(catalog->records().catalogue().locale().shortDateFormat(), QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(dataModule().connection().sortLocale(), QStringLiteral("en_US"));

    QDBusMessage change = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    // The signal carries namespace, key and value. The value is wrapped in QDBusVariant so that it
    // travels as a variant; a plain string would give the message another signature.
    change << QStringLiteral("org.gnome.system.locale") << QStringLiteral("region")
           << QVariant::fromValue(QDBusVariant(QStringLiteral("kk_KZ.UTF-8")));
    ASSERT_TRUE(portal.send(change));

    // No language file: the language follows the region, and so do the
    // dates and the order of the list.
    EXPECT_TRUE(waitUntil([&] { return currentLanguage() == QLatin1String("kk"); }, 5000));
    // Only the language is waited for. The date format and sort order are checked straight after
    // it, so they must have changed by the time the new language is seen.
    EXPECT_EQ(catalog->records().catalogue().locale().shortDateFormat(), QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(dataModule().connection().sortLocale(), QStringLiteral("kk_KZ"));
    // One label with the Kazakh text is enough to show that the catalogue already open was given
    // new texts without being reopened.
    bool retexted = false;
    for (const QLabel* label : catalog->findChildren<QLabel*>())
        retexted = retexted || label->text() == QStringLiteral("Іздеу");
    EXPECT_TRUE(retexted);

    portal.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
}

TEST_F(DesktopSettings, TheFirstLockPointsAtTheLockButtonAndTheLinksSlideUp)
{
    showWindow(TAppContext::process());
    TfCatalog* catalog = lockView();
    ASSERT_NE(catalog, nullptr);
    TLockIntro* intro = catalog->lock().intro();
    ASSERT_NE(intro, nullptr);
    // The square grows out of the button to three buttons' height.
    EXPECT_TRUE(waitUntil([&] { return intro->isVisible() && !isAnimating(intro); }, 3000));
    EXPECT_EQ(intro->geometry(), intro->grownRect());
    EXPECT_GT(intro->width(), catalog->header().lockButton()->height() * 2);
    EXPECT_TRUE(intro->geometry().contains(catalog->header().lockButton()->geometry()));

    // The links rise from below the panel's edge into the corner.
    QLabel* link = catalog->lock().view()->link(1);
    // The wait ends as soon as the link is visible, not when it rests, because the next check must
    // catch it still on its way. With a panel 640 high the link comes to rest with its bottom at
    // 624, and until then the bottom lies below that.
    ASSERT_TRUE(waitUntil([&] { return link->isVisible(); }, 3000));
    const int panel = catalog->lock().view()->codePanel()->height();
    EXPECT_GT(link->y() + link->height(), panel - 16);
    EXPECT_TRUE(waitUntil([&] { return !isAnimating(link); }, 3000));
    EXPECT_EQ(link->y() + link->height(), panel - 16);

    // The pointer comes onto it: it goes back into the button and away.
    QPointer<TLockIntro> watched(intro);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), intro->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(intro, &enter);
    EXPECT_TRUE(waitUntil([&] { return watched.isNull(); }, 3000));
}
