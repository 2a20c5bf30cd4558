// Maintenance mode as it is drawn, checked by pixel in the light and the
// dark theme: the close cross and the name banner, which lie on the frame
// rather than on the blue window, stand out from it (3:1), as do the language
// block's names and switches on its blue; and the window's icon carries the
// two red bars of maintenance mode.
#include "Frames.h"
#include "administration/TfHandling.h"
#include "platform/CancelableTask.h"
#include "platform/ShellState.h"
#include "shell/Animations.h"
#include "shell/SettingControls.h"
#include "shell/TCaptionButton.h"
#include "shell/TNameBanner.h"
#include "shell/TNewSVG.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "shell/Theme.h"
#include "shell/WindowChrome.h"
#include "text/LocalizedText.h"

#include "ContrastRatio.h"
#include "EventWait.h"
#include "TempDataFolder.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using qv::test::inkContrast;
using qv::test::waitUntil;

namespace {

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
        // The language block: its white names and its switches on its blue.
        auto* block = handling->findChild<QWidget*>(QStringLiteral("hViewLocalization"));
        ASSERT_NE(block, nullptr);
        const QPoint corner = block->mapTo(FMain.get(), QPoint());
        const QColor ground = shot.pixelColor(corner + QPoint(2, 2));
        for (const QLabel* label : block->findChildren<QLabel*>()) {
            if (label->isVisible()) {
                EXPECT_GE(inkContrast(shot, QRect(label->mapTo(FMain.get(), QPoint()), label->size())), 3.0)
                    << "language name " << label->text().toStdString() << ", dark " << dark;
            }
        }
        for (const TSlideSwitch* each : block->findChildren<TSlideSwitch*>()) {
            const QColor track = shot.pixelColor(each->mapTo(FMain.get(), each->rect().center()));
            EXPECT_GE(test::contrastRatio(track, ground), 3.0)
                << "language switch " << each->objectName().toStdString() << ", dark " << dark << ": "
                << track.name().toStdString() << " on " << ground.name().toStdString();
        }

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
