/*
 * Checks the QR widget by what it paints: the fixture puts it on a parent of known colour, grabs
 * the parent and compares pixels with the colour each module should have. The expected picture
 * comes from the matrix the widget reports, overlaid with the emblem table kept here. That matrix
 * is in turn compared with one that TQRImage builds from the same bytes. The last test hands the
 * painted picture to zbarimg instead. Widgets need a running QApplication before the fixture is
 * set up.
 */
#include "qr/QRD2D.h"

#include "text/Windows1252.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

using namespace qv;

namespace {

const QRgb kBackground = qRgb(0x1C, 0x4E, 0x80); // the lock view's dark blue
const QRgb kWhite = qRgb(255, 255, 255);
const QByteArray kLink22 = "https://quorvista.exam"; // version 3, 29 modules

// The emblem as a picture: 'g' glyph (always painted), 'c' cleared (never painted).
const char* const kEmblem[5] = {
    "ccccc",
    "cgggc",
    "ccgcc",
    ".cgc.",
    ".ccc.",
};

// Returns the emblem's letter for a module, or '.' where the matrix decides. The 5 by 5 emblem is
// centred: for side 29 it covers modules 12 to 16, so module (13, 13) maps to dx = 1, dy = 1, a
// 'g'.
char emblemAt(int aX, int aY, int aSide)
{
    const int dx = aX - aSide / 2 + 2;
    const int dy = aY - aSide / 2 + 2;
    if (dx < 0 || dy < 0 || dx > 4 || dy > 4)
        return '.';
    // The table is written as lines of text, so the row comes first here, while TQRState is
    // indexed by column first.
    return kEmblem[dy][dx];
}

// In a matrix of one value, a module that differs from the rest can only come from the emblem.
TQRState filled(int aSide, bool aDark)
{
    return TQRState(size_t(aSide), std::vector<bool>(size_t(aSide), aDark));
}

// The painter on a parent of the lock view's colour, as the program uses it.
class QRD2DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FParent = std::make_unique<QWidget>();
        QPalette palette = FParent->palette();
        palette.setColor(QPalette::Window, QColor(kBackground));
        FParent->setPalette(palette);
        FParent->setAutoFillBackground(true);
        FParent->resize(300, 300);
        // The parent owns the view and deletes it, so FView is a plain pointer that lives as long
        // as FParent.
        FView = new TQRD2D(FParent.get());
        FParent->show();
        // Delivers the pending show and resize events, so that a test starts from a settled
        // widget.
        QApplication::processEvents();
    }

    // RGB32 pixels read back with full alpha, so they compare equal to the qRgb constants.
    QImage grab() const { return FParent->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Colour at the centre of module (aX, aY).
    static QRgb moduleColour(const QImage& aImage, float aScale, int aX, int aY)
    {
        // At a fractional scale module edges fall inside pixels, so the centre is the dependable
        // sample: at 100 / 29 pixels a module, module 1 is read at floor(1.5 * 3.448) = 5.
        return aImage.pixel(int(std::floor((aX + 0.5f) * aScale)), int(std::floor((aY + 0.5f) * aScale)));
    }

    // Checks every module's centre: white where painted, else the background.
    void expectPainted(const QImage& aImage, const TQRState& aState, float aScale)
    {
        const int side = int(aState.size());
        int mismatches = 0;
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y) {
                const char emblem = emblemAt(x, y, side);
                const bool white = emblem == 'g' || (emblem != 'c' && aState[x][y]);
                // The counter rises only on a mismatch, because && tests the colour first. The
                // first nine are reported one by one and the rest only counted, which keeps a
                // wholly wrong picture readable.
                if (moduleColour(aImage, aScale, x, y) != (white ? kWhite : kBackground) && ++mismatches < 10)
                    ADD_FAILURE() << "module " << x << "," << y << " should be " << (white ? "white" : "background");
            }
        EXPECT_EQ(mismatches, 0);
    }

    std::unique_ptr<QWidget> FParent;
    TQRD2D* FView = nullptr;
};

} // namespace

TEST_F(QRD2DTest, LoadSizesTheControlAtFourPixelsAModule)
{
    // Version 3 has 29 modules a side, and 29 * 4 = 116 pixels.
    ASSERT_EQ(FView->Load(QString::fromLatin1(kLink22)), QRLoadResult::Done);
    EXPECT_EQ(FView->size(), QSize(116, 116));
    EXPECT_EQ(FView->scale(), 4.0f);
    TQRImage image;
    ASSERT_EQ(image.Load(kLink22), QRLoadResult::Done);
    EXPECT_EQ(FView->QRData(), image.QRState());

    // Every pixel of every module, at 4 pixels a module.
    const QImage picture = grab();
    const TQRState& state = FView->QRData();
    int mismatches = 0;
    for (int py = 0; py < 116; ++py)
        for (int px = 0; px < 116; ++px) {
            // Integer division finds the module a pixel belongs to: pixels 112 to 115 all give
            // module 28. Unlike the check of centres, this also catches edges that are off by one
            // pixel.
            const int x = px / 4;
            const int y = py / 4;
            const char emblem = emblemAt(x, y, 29);
            const bool white = emblem == 'g' || (emblem != 'c' && state[x][y]);
            if (picture.pixel(px, py) != (white ? kWhite : kBackground))
                ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
    // Beyond the control the parent shows through.
    EXPECT_EQ(picture.pixel(116, 0), kBackground);
    EXPECT_EQ(picture.pixel(0, 116), kBackground);
}

TEST_F(QRD2DTest, ResizeTakesTheSmallerQuotient)
{
    ASSERT_EQ(FView->Load(QString::fromLatin1(kLink22)), QRLoadResult::Done);
    // Height limits the first size (100 / 29 is less than 200 / 29) and width the second (58 / 29
    // = 2), so both sides of the choice are covered.
    FView->resize(200, 100);
    EXPECT_EQ(FView->scale(), 100.0f / 29.0f);
    expectPainted(grab(), FView->QRData(), FView->scale());
    FView->resize(58, 300);
    EXPECT_EQ(FView->scale(), 2.0f);
}

TEST_F(QRD2DTest, EmblemOverridesTheMatrix)
{
    // 116 pixels over 29 modules make the scale of 4 at which the centres are read below.
    FView->resize(116, 116);
    // Light everywhere: only the five glyph modules are white.
    FView->setQRData(filled(29, false));
    QImage picture = grab();
    int white = 0;
    for (int x = 0; x < 29; ++x)
        for (int y = 0; y < 29; ++y)
            if (moduleColour(picture, 4, x, y) == kWhite) {
                ++white;
                EXPECT_EQ(emblemAt(x, y, 29), 'g') << x << "," << y;
            }
    // The position check above would also pass if no glyph were painted at all; the count rules
    // that out.
    EXPECT_EQ(white, 5);
    EXPECT_EQ(moduleColour(picture, 4, 13, 13), kWhite); // the bar
    EXPECT_EQ(moduleColour(picture, 4, 14, 15), kWhite); // the foot of the stem

    // Dark everywhere: only the sixteen cleared modules show the background.
    FView->setQRData(filled(29, true));
    picture = grab();
    int cleared = 0;
    for (int x = 0; x < 29; ++x)
        for (int y = 0; y < 29; ++y)
            if (moduleColour(picture, 4, x, y) == kBackground) {
                ++cleared;
                EXPECT_EQ(emblemAt(x, y, 29), 'c') << x << "," << y;
            }
    // The emblem's 25 places are 5 glyph, 16 cleared and 4 left to the matrix, and one of those
    // four is checked next.
    EXPECT_EQ(cleared, 16);
    EXPECT_EQ(moduleColour(picture, 4, 12, 15), kWhite); // data beside the stem
}

TEST_F(QRD2DTest, EmptyMatrixPaintsNothing)
{
    // No symbol is loaded here, so the matrix is still empty. ASSERT stops at the first wrong
    // pixel instead of reporting up to 13456 of them.
    FView->resize(116, 116);
    const QImage picture = grab();
    for (int y = 0; y < 116; ++y)
        for (int x = 0; x < 116; ++x)
            ASSERT_EQ(picture.pixel(x, y), kBackground) << x << "," << y;
}

TEST_F(QRD2DTest, TextBecomesWindows1252Bytes)
{
    ASSERT_EQ(FView->Load(QStringLiteral("Zürich €5")), QRLoadResult::Done);
    TQRImage image;
    // The literal is split because a hex escape takes in every hex digit that follows, so "\x805"
    // would be a single escape.
    ASSERT_EQ(image.Load("Z\xFCrich \x80" "5"), QRLoadResult::Done);
    EXPECT_EQ(FView->QRData(), image.QRState());
}

TEST_F(QRD2DTest, FailedLoadKeepsTheSymbol)
{
    ASSERT_EQ(FView->Load(QStringLiteral("HELLO")), QRLoadResult::Done);
    const TQRState before = FView->QRData();
    // One byte more than the 1273 that version 40 holds in byte mode.
    EXPECT_EQ(FView->Load(QString(1274, QLatin1Char('q'))), QRLoadResult::TooLong);
    EXPECT_EQ(FView->Load(QString()), QRLoadResult::EmptyText);
    EXPECT_EQ(FView->QRData(), before);
    // "HELLO" fits version 1, so the size stays 21 * 4 = 84 pixels.
    EXPECT_EQ(FView->size(), QSize(84, 84));
    EXPECT_EQ(FView->scale(), 4.0f);
}

TEST_F(QRD2DTest, PaintedSymbolStillDecodes)
{
    // Level H restores what the emblem hides: zbarimg reads the painted view
    // (light on dark, turned over to dark on light) with the parent as margin.
    if (!QFile::exists(QStringLiteral("/usr/bin/zbarimg")))
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    const QString link = QStringLiteral("https://quorvista.example/store/android?id=com.quorvista");
    ASSERT_EQ(FView->Load(link), QRLoadResult::Done);
    // Leaves 24 pixels of parent, six modules at 4 pixels, on each side; the copy below takes in
    // both margins, hence the 48. The 56-byte link makes a symbol of 41 modules, so 164 + 48 = 212
    // pixels fit in the 300 of the parent.
    FView->move(24, 24);
    QImage picture = grab().copy(0, 0, FView->width() + 48, FView->height() + 48);
    picture.invertPixels();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("painted.png"));
    ASSERT_TRUE(picture.save(file));
    QProcess zbar;
    zbar.start(QStringLiteral("/usr/bin/zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    ASSERT_TRUE(zbar.waitForFinished(60000));
    // zbarimg ends its output with a newline, which trimmed() removes.
    EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), link);
}
