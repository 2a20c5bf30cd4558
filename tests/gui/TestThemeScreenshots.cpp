// The program as a user starts it, photographed with --screenshot under a
// light and a dark desktop: the colours of the frames are the palette's.
#include "platform/Colors.h"
#include "services/SampleProfile.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QColor rgb(TColor aColor)
{
    return QColor(redOf(aColor), greenOf(aColor), blueOf(aColor));
}

// Runs the program on aDataHome under a desktop theme and returns its picture.
QImage screenshot(const QString& aDataHome, const QString& aGtkTheme, const QStringList& aExtra,
                  const QString& aSiteHost)
{
    QTemporaryDir scratch;
    const QString picture = scratch.filePath(QStringLiteral("shot.png"));
    QTemporaryDir runtime; // made for this account alone (0700)
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), aDataHome);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("GTK_THEME"), aGtkTheme);
    // A runtime folder of its own: a copy of the program running elsewhere on
    // the machine would otherwise take this run's arguments and end it.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The demonstration address of a sample profile must not reach the network.
    environment.insert(QStringLiteral("QUORVISTA_CONNECT_TO"),
                       aSiteHost + QStringLiteral(":443:127.0.0.1:9"));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("QV_APP"),
                  QStringList{QStringLiteral("--screenshot"), picture} + aExtra);
    if (!process.waitForFinished(90000))
        process.kill();
    return QImage(picture);
}

} // namespace

TEST(ThemeScreenshots, TheCatalogueAndTheAgreementFollowTheDesktopsScheme)
{
    QTemporaryDir profile;
    TSampleProfileRequest request;
    request.DataHome = profile.path();
    request.Options.People = 20;
    request.LockCode = QStringLiteral("2580");
    const TSampleProfileResult written = writeSampleProfile(request);
    ASSERT_TRUE(written.Ok);
    const QString site = QUrl(written.Website).host();
    QTemporaryDir empty;

    struct TCase {
        const char* Name;
        QString DataHome;
        QStringList Extra;
        QString GtkTheme;
        QPoint Where;
        TColor Expected;
    };
    // The sample has birthdays today: Escape closes their notice.
    const QStringList unlock{QStringLiteral("--input"), QStringLiteral("2580"), QStringLiteral("--input"),
                             QStringLiteral("{Esc}")};
    const TCase cases[] = {
        // The list's empty right part; the header stays accent blue in both.
        {"catalogue, light desktop",
         profile.path(),
         unlock,
         QStringLiteral("Adwaita"),
         {900, 600},
         palette::kWhite},
        {"catalogue, dark desktop",
         profile.path(),
         unlock,
         QStringLiteral("Adwaita:dark"),
         {900, 600},
         palette::kDarkBackground},
        {"catalogue header, dark desktop",
         profile.path(),
         unlock,
         QStringLiteral("Adwaita:dark"),
         {120, 28},
         palette::kAccentDeep},
        // The agreement of a first run: its page.
        {"agreement, light desktop", empty.path(), {}, QStringLiteral("Adwaita"), {30, 570}, palette::kWhite},
        {"agreement, dark desktop",
         empty.path(),
         {},
         QStringLiteral("Adwaita:dark"),
         {30, 570},
         palette::kDarkBackground},
    };
    for (const TCase& each : cases) {
        // A sample profile names a demonstration site, so the program's end
        // removes it like a demonstration session: each run gets its own copy.
        if (each.DataHome == profile.path()) {
            QDir(profile.path()).removeRecursively();
            QDir().mkpath(profile.path());
            ASSERT_TRUE(writeSampleProfile(request).Ok) << each.Name;
        }
        const QImage image = screenshot(each.DataHome, each.GtkTheme, each.Extra, site);
        ASSERT_FALSE(image.isNull()) << each.Name;
        EXPECT_EQ(image.pixelColor(each.Where), rgb(each.Expected)) << each.Name;
    }
}
