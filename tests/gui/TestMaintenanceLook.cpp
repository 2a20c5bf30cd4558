// Maintenance mode as it is drawn, checked by pixel in the light and the
// dark theme: the close cross and the name banner, which lie on the frame
// rather than on the blue window, stand out from it (3:1); and the window's
// icon carries the two red bars of maintenance mode.
#include "Frames.h"
#include "administration/TfHandling.h"
#include "platform/CancelableTask.h"
#include "platform/ShellState.h"
#include "shell/Animations.h"
#include "shell/TCaptionButton.h"
#include "shell/TNameBanner.h"
#include "shell/TNewSVG.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "shell/Theme.h"
#include "shell/WindowChrome.h"
#include "text/LocalizedText.h"

#include "EventWait.h"
#include "TempDataFolder.h"

#include <QHash>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace qv;
using qv::test::waitUntil;

namespace {

double channel(int aValue)
{
    const double c = aValue / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb aColor)
{
    return 0.2126 * channel(qRed(aColor)) + 0.7152 * channel(qGreen(aColor))
           + 0.0722 * channel(qBlue(aColor));
}

double contrast(QRgb aOne, QRgb aOther)
{
    const double a = luminance(aOne), b = luminance(aOther);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// How far what is drawn in aArea stands out from its ground: the ground is
// the area's most common colour, the ink its pixel most unlike it.
double inkContrast(const QImage& aShot, const QRect& aArea)
{
    const QRect area = aArea & aShot.rect();
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[aShot.pixel(x, y) | 0xFF000000];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(it.key(), ground));
    return best;
}

void setDesktopTheme(bool aDark)
{
    qputenv("GTK_THEME", aDark ? "Adwaita:dark" : "Adwaita");
    TSystemTheme::instance().refresh();
}

} // namespace

class MaintenanceLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerFrames();
        setCurrentLanguage(QStringLiteral("en"));
        FTheme = qgetenv("GTK_THEME");
    }
    void TearDown() override
    {
        FMain.reset();
        releaseDoLater();
        shellState() = TShellState{};
        qputenv("GTK_THEME", FTheme);
        TSystemTheme::instance().refresh();
        setCurrentLanguage(QStringLiteral("en"));
    }

    // Maintenance mode with its intro over and the banner gone.
    TfHandling* start()
    {
        FMain = std::make_unique<TfQuorvista>(QStringList{QStringLiteral("x")}, false);
        FMain->show();
        auto* handling = qobject_cast<TfHandling*>(FMain->frame(TFrameKind::Handling));
        if (!handling || !waitUntil([&] { return FMain->banner() && FMain->banner()->isVisible(); }, 5000))
            return nullptr;
        if (!waitUntil([&] { return !FMain->overlay().inTransition(); }))
            return nullptr;
        FMain->overlay().doFake();
        if (!waitUntil(
                [&] {
                    return !FMain->overlay().isVisible()
                           && !isAnimating(FMain->chrome().closeButton()->icon());
                },
                5000))
            return nullptr;
        test::spin(700); // the name banner's slide
        return handling;
    }

    test::TempDataFolder FFolder;
    std::unique_ptr<TfQuorvista> FMain;
    QByteArray FTheme;
};

TEST_F(MaintenanceLook, TheCloseCrossAndTheNameStandOutInBothThemes)
{
    for (const bool dark : {false, true}) {
        setDesktopTheme(dark);
        TfHandling* handling = start();
        ASSERT_NE(handling, nullptr) << "dark " << dark;
        ASSERT_EQ(FMain->darkTheme(), dark);
        const QImage shot = FMain->grab().toImage();

        // The close cross, in the button's corner.
        TCaptionButton* close = FMain->chrome().closeButton();
        ASSERT_TRUE(close->isVisible());
        EXPECT_GE(inkContrast(shot, QRect(close->mapTo(FMain.get(), QPoint()), close->size())), 3.0)
            << "close button, dark " << dark;
        // The name banner along the left edge.
        auto* name = FMain->findChild<TNameBanner*>();
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(name->isVisible());
        EXPECT_GE(inkContrast(shot, name->geometry()), 3.0) << "name banner, dark " << dark;

        FMain.reset();
        releaseDoLater();
    }
}

TEST_F(MaintenanceLook, TheWindowIconCarriesTheTwoRedBars)
{
    TfHandling* handling = start();
    ASSERT_NE(handling, nullptr);
    ASSERT_TRUE(waitUntil([&] { return FMain->chrome().windowMark() == TWindowMark::Maintenance; }));
    const QImage icon = FMain->windowIcon().pixmap(32, 32).toImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    // Two red bars in the lower right quarter with a gap between them.
    const auto red = [&](int aX, int aY) {
        const QColor c = icon.pixelColor(aX, aY);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    EXPECT_TRUE(red(17, 24));
    EXPECT_TRUE(red(30, 24));
    EXPECT_FALSE(red(24, 24));
    // The upper left quarter is the program's own picture.
    EXPECT_FALSE(red(8, 8));

    FMain->decor().setWindowMark(TWindowMark::Unpublished);
    const QImage dot = FMain->windowIcon().pixmap(32, 32).toImage();
    EXPECT_TRUE(dot.pixelColor(24, 24).red() > 200 && dot.pixelColor(24, 24).green() < 60);
    FMain->decor().setWindowMark(TWindowMark::None);
    const QImage plain = FMain->windowIcon().pixmap(32, 32).toImage();
    EXPECT_FALSE(plain.pixelColor(24, 24).red() > 200 && plain.pixelColor(24, 24).green() < 60);
}
