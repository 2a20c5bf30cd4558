#include "platform/Colors.h"
#include "shell/ColorConvert.h"
#include "shell/TEmblem.h"

#include "EventWait.h"
#include "ScopedClock.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::waitUntil;

namespace {

constexpr int kWidth = 958;
constexpr int kView = 640;

// A window of the design size with the emblem on it, on a clock of the test's own.
class EmblemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWindow.resize(kWidth, kView - 1);
        FWindow.setAutoFillBackground(true);
        FWindow.show();
    }

    // Lets the first flight play and brings every move to its end.
    void settle()
    {
        QCoreApplication::processEvents();
        FEmblem.finishMoves();
        QCoreApplication::processEvents();
    }

    void sendMouse(QWidget* aTarget, QEvent::Type aType, QPoint aGlobal)
    {
        QMouseEvent event(aType, aTarget->mapFromGlobal(QPointF(aGlobal)), QPointF(aGlobal), Qt::LeftButton,
                          aType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(aTarget, &event);
    }

    QWidget FWindow;
    test::ScopedClock FClock{1000};
    TEmblem FEmblem{&FWindow};
};

TEST(EmblemPicture, ADotIsAWhiteCircleAndThePausedMarkTwoBars)
{
    const QImage dot = TEmblem::drawLogo(true, Qt::white, 16);
    ASSERT_EQ(dot.size(), QSize(16, 16));
    EXPECT_EQ(dot.pixelColor(8, 8), QColor(Qt::white));
    EXPECT_EQ(dot.pixelColor(0, 8).alpha() < 255, true) << "the rim is smoothed";
    EXPECT_EQ(dot.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(dot.pixelColor(15, 15).alpha(), 0);

    const QImage bars = TEmblem::drawLogo(false, QColor(230, 30, 30), 16);
    for (int y : {0, 8, 15}) {
        EXPECT_EQ(bars.pixelColor(3, y), QColor(230, 30, 30)) << y;
        EXPECT_EQ(bars.pixelColor(8, y).alpha(), 0) << y;
        EXPECT_EQ(bars.pixelColor(13, y), QColor(230, 30, 30)) << y;
    }
}

TEST_F(EmblemTest, TheFirstFlightEndsInTheGridAndHandsOnOnce)
{
    int arrived = 0;
    FEmblem.setImageLogo(true, kView, [&] { ++arrived; });
    const QList<TEmblemDot*> dots = FEmblem.dots();
    ASSERT_EQ(dots.size(), kEmblemDots);
    for (TEmblemDot* dot : dots) {
        EXPECT_EQ(dot->objectName(), QStringLiteral("logo%1").arg(dot->tag()));
        EXPECT_FALSE(dot->accessibleName().isEmpty());
        EXPECT_EQ(dot->y(), kView) << "sets off from below the view";
    }
    settle();
    EXPECT_EQ(arrived, 1);
    for (int i = 0; i < kEmblemDots; ++i) {
        EXPECT_EQ(dots[i]->pos(), QPoint(455 + (i % 3) * 16, 296 + (i / 3) * 16)) << i;
        EXPECT_EQ(dots[i]->alpha(), 255);
        EXPECT_TRUE(dots[i]->inPlace());
        EXPECT_EQ(dots[i]->target(), dots[i]->pos());
        // Outside the first run a dot in sight can be taken.
        EXPECT_TRUE(dots[i]->isEnabled());
    }
    // Making them again does not make more.
    FEmblem.setImageLogo(false, kView);
    EXPECT_EQ(FEmblem.dots().size(), kEmblemDots);
}

TEST_F(EmblemTest, DotsLeaveUpwardsAndComeBackFromBelow)
{
    FEmblem.setImageLogo(false, kView);
    // The stagger puts 300 ms between two dots' moves.
    ASSERT_TRUE(waitUntil([&] { return FEmblem.dots().last()->moving(); }, 5000));
    settle();
    for (TEmblemDot* dot : FEmblem.dots())
        EXPECT_EQ(dot->alpha(), 255);

    FEmblem.updateLogo(false, true, kView);
    settle();
    for (TEmblemDot* dot : FEmblem.dots()) {
        EXPECT_LT(dot->y(), 0) << dot->tag();
        EXPECT_EQ(dot->alpha(), 0) << dot->tag();
    }
    // Back to the start below the view, then into the grid again.
    FEmblem.alignLogo(true, kView);
    for (TEmblemDot* dot : FEmblem.dots())
        EXPECT_EQ(dot->pos(), emblemStartPosition(dot->tag(), kWidth, kView));
    FEmblem.updateLogo(false, false, kView);
    ASSERT_TRUE(waitUntil([&] { return FEmblem.dots().last()->moving(); }, 5000));
    settle();
    for (TEmblemDot* dot : FEmblem.dots())
        EXPECT_EQ(dot->pos(), dot->target());
}

TEST_F(EmblemTest, ADraggedDotDriftsBackOnTheClock)
{
    FEmblem.setImageLogo(true, kView, [] {});
    settle();
    FEmblem.setImageEnabled(true);
    TEmblemDot* dot = FEmblem.dots().at(4);
    const QPoint home = dot->pos();
    ASSERT_EQ(home, QPoint(471, 312));

    // Taken by its middle and let go 200 px right and 150 px down.
    const QPoint grip = dot->mapToGlobal(QPoint(8, 8));
    sendMouse(dot, QEvent::MouseButtonPress, grip);
    sendMouse(dot, QEvent::MouseMove, grip + QPoint(100, 75));
    sendMouse(dot, QEvent::MouseMove, grip + QPoint(200, 150));
    EXPECT_EQ(dot->pos(), home + QPoint(200, 150));
    sendMouse(dot, QEvent::MouseButtonRelease, grip + QPoint(200, 150));
    ASSERT_TRUE(FEmblem.drifting());

    // Time stands still: the dot waits where it was let go.
    QCoreApplication::processEvents();
    FEmblem.driftTick();
    EXPECT_EQ(dot->pos(), home + QPoint(200, 150));
    // Four seconds on it is more than half way back; at nine it is home.
    FClock.set(1004);
    FEmblem.driftTick();
    EXPECT_LT(dot->x() - home.x(), 100);
    EXPECT_GT(dot->x() - home.x(), 0);
    EXPECT_LT(dot->y() - home.y(), 75);
    FClock.set(1009);
    FEmblem.driftTick();
    EXPECT_EQ(dot->pos(), home);
    EXPECT_FALSE(FEmblem.drifting());

    // A disabled dot cannot be taken: clicks go through to the window.
    FEmblem.setImageEnabled(false);
    EXPECT_TRUE(dot->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(EmblemTest, TheDotsShowOnTheLightAndTheDarkView)
{
    FEmblem.setImageLogo(true, kView, [] {});
    settle();
    for (const QColor& view :
         {toQColor(palette::kAccent), toQColor(palette::kDarkBlue), QColor(32, 32, 32)}) {
        QPalette colours = FWindow.palette();
        colours.setColor(QPalette::Window, view);
        FWindow.setPalette(colours);
        const QImage shot = FWindow.grab().toImage();
        for (TEmblemDot* dot : FEmblem.dots()) {
            EXPECT_EQ(shot.pixelColor(dot->geometry().center()), QColor(Qt::white))
                << view.name().toStdString();
            EXPECT_EQ(shot.pixelColor(dot->pos()), view) << "the corner shows the view";
        }
    }
    // A faded emblem lets the view through.
    FEmblem.setImageAlpha(0, 300);
    settle();
    const QImage faded = FWindow.grab().toImage();
    EXPECT_EQ(faded.pixelColor(FEmblem.dots().first()->geometry().center()),
              FWindow.palette().color(QPalette::Window));
}

} // namespace
