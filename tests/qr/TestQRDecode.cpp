// Symbols written by "quorvista-cli qr" are read back by zbarimg, a decoder
// that shares no code with ours.
#include "qr/QRCodewords.h"
#include "qr/QRImage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace qv;

namespace {

// An exit code of -1 stands for a run that did not start, timed out or crashed; no test expects
// it, so such a run fails the comparison.
struct CliRun {
    int exitCode = -1;
    QString errors;
};

CliRun runCli(const QStringList& aArgs)
{
    QProcess process;
    process.start(QStringLiteral(QV_CLI_PATH), QStringList{QStringLiteral("qr")} + aArgs);
    // False both when the program cannot start and when it runs past a minute; the defaults, -1
    // and no error text, are returned then.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// zbarimg's reading of the one symbol in a picture; empty when none is found.
QByteArray decode(const QString& aPath)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), aPath});
    // zbarimg exits with a code other than 0 when it finds no symbol, so a failed run and an
    // unreadable picture both come back empty.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QByteArray text = process.readAllStandardOutput();
    // Takes off just the newline zbarimg adds. Trimming all white space would damage texts that
    // end in a space, such as the alphanumeric one for version 27, whose 910 characters are
    // exactly 26 repeats of a 35-character pattern ending in one.
    if (text.endsWith('\n'))
        text.chop(1);
    return text;
}

class QRDecode : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests may
        // rely on both the decoder and the folder.
        if (!QFile::exists(QStringLiteral("/usr/bin/zbarimg")))
            GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
        ASSERT_TRUE(FDir.isValid());
    }
    QString path(const QString& aName) const { return FDir.filePath(aName); }

    // Writes aText as a PNG and returns what zbarimg reads from it.
    QByteArray roundTrip(const QString& aText, int aScale = 4)
    {
        // Each call overwrites the same file. If the program fails without writing, a picture from
        // an earlier call may still be there, so the exit code is checked before decoding.
        const QString file = path(QStringLiteral("symbol.png"));
        const CliRun run = runCli({aText, QStringLiteral("--out"), file, QStringLiteral("--scale"), QString::number(aScale)});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        return decode(file);
    }

    // Made anew for each test and deleted with all its files when the fixture goes.
    QTemporaryDir FDir;
};

// Derives the version from the side, which is 4 * version + 17: 21 gives 1 and 177 gives 40. A
// text that fails to load leaves the matrix empty, and -17 / 4 = -4 matches no version.
int versionOf(const QByteArray& aText)
{
    TQRImage image;
    image.Load(aText);
    return (int(image.QRState().size()) - 17) / 4;
}

// A text of exactly the capacity of aVersion in aMode.
QByteArray fullText(qr::QRMode aMode, int aVersion)
{
    static const QByteArray kPatterns[] = {"31415926535897932384", "HTTPS://QUORVISTA.EXAMPLE/$%*+-.:/ ",
                                           "https://quorvista.example/store?id="};
    // The mode's number picks the pattern, so the array must follow the order of the enumerators.
    // Each pattern starts with a character that belongs to its mode and to no narrower one, so
    // even the shortest cut keeps the mode.
    const QByteArray& pattern = kPatterns[int(aMode)];
    QByteArray text;
    // Appends whole patterns until the capacity is reached, then cuts the excess: 17 digits for
    // version 1 are one 20-digit pattern less three.
    while (text.size() < qr::capacity(aMode, aVersion))
        text.append(pattern);
    return text.left(qr::capacity(aMode, aVersion));
}

} // namespace

TEST_F(QRDecode, EachModeAndALargeVersionDecode)
{
    const std::vector<QByteArray> texts = {
        "3141592653589793238462643383279",
        "HTTPS://QUORVISTA.EXAMPLE/STORE/APP 42",
        "https://quorvista.example/store/android?id=com.quorvista",
        "https://quorvista.example/store/ios/app/quorvista-employee-directory/id1234567890?language=en&x=1",
    };
    // These asserts guard the choice of texts: if one were edited into another mode or a smaller
    // version, the test would stop instead of quietly covering less. Symbols from version 7 on
    // also carry the version blocks.
    ASSERT_EQ(qr::modeOf(texts[0]), qr::QRMode::Numeric);
    ASSERT_EQ(qr::modeOf(texts[1]), qr::QRMode::Alphanumeric);
    ASSERT_EQ(qr::modeOf(texts[2]), qr::QRMode::Byte);
    ASSERT_GE(versionOf(texts[3]), 7);
    for (const QByteArray& text : texts)
        EXPECT_EQ(roundTrip(QString::fromLatin1(text)), text);
}

TEST_F(QRDecode, EveryVersionDecodesAtFullCapacity)
{
    // Every version in byte mode; numeric and alphanumeric on both sides of
    // each change of the count field's width.
    std::vector<std::pair<qr::QRMode, int>> cases;
    for (int v = 1; v <= 40; ++v)
        cases.push_back({qr::QRMode::Byte, v});
    for (qr::QRMode mode : {qr::QRMode::Numeric, qr::QRMode::Alphanumeric})
        for (int v : {1, 9, 10, 26, 27, 40})
            cases.push_back({mode, v});
    for (const auto& [mode, version] : cases) {
        const QByteArray text = fullText(mode, version);
        // A full text must land in the very version it was made for, not in a larger one;
        // otherwise the round trip would test the wrong symbol.
        ASSERT_EQ(versionOf(text), version);
        ASSERT_EQ(qr::modeOf(text), mode);
        // Scale 3 keeps the 52 pictures small: version 40 with its margin is (177 + 8) * 3 = 555
        // pixels wide.
        EXPECT_EQ(roundTrip(QString::fromLatin1(text), 3), text) << "mode " << int(mode) << " version " << version;
    }
}

TEST_F(QRDecode, WindowsCodePageBytesDecode)
{
    // "é" is byte 0xE9 in the symbol; zbarimg shows it as UTF-8.
    EXPECT_EQ(QString::fromUtf8(roundTrip(QStringLiteral("Café Zürich"))), QStringLiteral("Café Zürich"));
}

TEST_F(QRDecode, PngHasAQuietZoneAndDarkOnLight)
{
    const QString file = path(QStringLiteral("q.png"));
    ASSERT_EQ(runCli({QStringLiteral("HELLO"), QStringLiteral("--out"), file, QStringLiteral("--scale"), QStringLiteral("5")}).exitCode, 0);
    const QImage image(file);
    // "HELLO" makes a version 1 symbol of 21 modules; four light modules on each side add 8, so
    // the picture is 29 * 5 = 145 pixels square.
    ASSERT_EQ(image.size(), QSize((21 + 8) * 5, (21 + 8) * 5));
    for (int i = 0; i < image.width(); ++i)
        for (int edge = 0; edge < 4 * 5; ++edge) {
            // One pair of loops covers all four margins, since i runs along the full side and edge
            // through the 20 pixels of depth.
            ASSERT_EQ(qGray(image.pixel(i, edge)), 255) << i << " " << edge;
            ASSERT_EQ(qGray(image.pixel(edge, i)), 255) << i << " " << edge;
            ASSERT_EQ(qGray(image.pixel(i, image.height() - 1 - edge)), 255);
            ASSERT_EQ(qGray(image.pixel(image.width() - 1 - edge, i)), 255);
        }
    // The symbol starts after the margin's 4 * 5 = 20 pixels. The second point lies 7 pixels
    // further in, in the middle of module 1.
    EXPECT_EQ(qGray(image.pixel(20, 20)), 0);           // top-left finder corner
    EXPECT_EQ(qGray(image.pixel(20 + 5 + 2, 20 + 5 + 2)), 255); // its light ring
}

TEST_F(QRDecode, SvgDecodes)
{
    const QString file = path(QStringLiteral("symbol.svg"));
    const QByteArray text = "https://quorvista.example/store/android";
    ASSERT_EQ(runCli({QString::fromLatin1(text), QStringLiteral("--out"), file, QStringLiteral("--scale"), QStringLiteral("3")}).exitCode, 0);
    QSvgRenderer renderer(file);
    ASSERT_TRUE(renderer.isValid());
    // The 39 bytes need version 5, so the side is 37 modules, 45 with the margin, and 135 pixels
    // at scale 3.
    const int pixels = (versionOf(text) * 4 + 17 + 8) * 3;
    EXPECT_EQ(renderer.defaultSize(), QSize(pixels, pixels));
    // Rendering at twice the default size gives 6 pixels a module and shows that the drawing
    // scales.
    QImage image(renderer.defaultSize() * 2, QImage::Format_RGB32);
    image.fill(Qt::red); // the SVG's own background must cover it
    QPainter painter(&image);
    renderer.render(&painter);
    // Painting has to end before the image is read and saved.
    painter.end();
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
    const QString png = path(QStringLiteral("from-svg.png"));
    ASSERT_TRUE(image.save(png));
    EXPECT_EQ(decode(png), text);
}

TEST_F(QRDecode, FailuresAreReportedAndWriteNothing)
{
    // Stands in as the output of several failing runs below; its content must survive them.
    const QString existing = path(QStringLiteral("existing.png"));
    {
        // The inner block closes the file, and so flushes it, before the program runs.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    struct Case {
        QStringList args;
        int exitCode;
        QString message;
    };
    const QString tooLong(1274, QLatin1Char('q'));
    const QString blocked = existing + QStringLiteral("/inside.png"); // a file as folder
    // The exit codes fall into three groups: 64 for a wrong command line, 65 for a text that
    // cannot be encoded and 73 for a file that cannot be written. The messages are fragments
    // looked for in the error output. The long texts are one over the limit of version 40: 1274
    // bytes against 1273 and 3058 digits against 3057.
    const std::vector<Case> cases = {
        {{tooLong, QStringLiteral("--out"), existing}, 65, QStringLiteral("too long")},
        {{QString(3057, QLatin1Char('1')) + QLatin1Char('1'), QStringLiteral("--out"), existing}, 65, QStringLiteral("too long")},
        {{QString(), QStringLiteral("--out"), existing}, 65, QStringLiteral("empty")},
        {{QStringLiteral("HELLO"), QStringLiteral("--out"), blocked}, 73, QStringLiteral("cannot write")},
        {{QStringLiteral("HELLO"), QStringLiteral("--out"), path(QStringLiteral("no/such/dir.png"))}, 73, QStringLiteral("cannot write")},
        {{QStringLiteral("HELLO"), QStringLiteral("--out"), path(QStringLiteral("x.gif"))}, 64, QStringLiteral(".png or .svg")},
        {{QStringLiteral("HELLO")}, 64, QStringLiteral("--out")},
        {{QStringLiteral("HELLO"), QStringLiteral("--out"), existing, QStringLiteral("--scale"), QStringLiteral("0")}, 64, QStringLiteral("--scale")},
        {{QStringLiteral("--out"), existing}, 64, QStringLiteral("missing")},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').left(80).toStdString();
        EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.toStdString();
    }
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
    // The listing shows that no failing run left another file beside it, such as x.gif.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{QStringLiteral("existing.png")});
}
