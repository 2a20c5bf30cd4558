// quorvista-cli qr TEXT --out FILE.png|FILE.svg [--scale N]
// Writes the QR Code symbol of TEXT (its Windows-1252 bytes, as the program
// encodes its store links) dark on light, with a quiet zone of four modules.
#include "CliCommand.h"
#include "GrayPng.h"

#include "platform/SafeWrite.h"
#include "qr/QRImage.h"
#include "text/Windows1252.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// Counted in modules and added on each of the four sides, so both formats grow by 8 modules in
// width and height.
constexpr int kQuietZone = 4;
constexpr int kDefaultScale = 8;
// Bounds the bitmap: the largest QR symbol has 177 modules a side, which gives (177 + 8) * 32 =
// 5920 pixels.
constexpr int kMaxScale = 32;
// sysexits.h codes: the text cannot be encoded, the file cannot be written.
constexpr int kDataError = 65;
constexpr int kCannotCreate = 73;

struct QrOptions {
    QString text;
    QString out;
    int scale = kDefaultScale;
};

int fail(int aCode, const QString& aMessage)
{
    QTextStream(stderr) << "quorvista-cli qr: " << aMessage << "\n";
    return aCode;
}

// Returns an empty text on success, else what is wrong with the command line.
QString parseOptions(const QStringList& aArgs, QrOptions& aOptions)
{
    // A flag rather than a test for empty text: an empty argument counts as given and goes on to
    // Load, instead of being reported as missing here.
    bool haveText = false;
    for (qsizetype i = 0; i < aArgs.size(); ++i) {
        const QString& arg = aArgs[i];
        if (arg == QLatin1String("--out") || arg == QLatin1String("--scale")) {
            if (i + 1 >= aArgs.size())
                return arg + QLatin1String(" needs a value");
            // The next word is taken as the value whatever it looks like, even if it starts with
            // dashes. When an option is repeated, the last value wins.
            const QString value = aArgs[++i];
            if (arg == QLatin1String("--out")) {
                aOptions.out = value;
                continue;
            }
            bool ok = false;
            // toInt gives 0 on failure and that is stored before the check, so aOptions must not
            // be used once an error text is returned.
            aOptions.scale = value.toInt(&ok);
            if (!ok || aOptions.scale < 1 || aOptions.scale > kMaxScale)
                return QStringLiteral("--scale must be a whole number from 1 to %1").arg(kMaxScale);
        } else if (!haveText) {
            // The first word that is neither option becomes the text, even one that starts with
            // dashes; a second such word is an error.
            aOptions.text = arg;
            haveText = true;
        } else {
            return QLatin1String("unexpected argument \"") + arg + QLatin1Char('"');
        }
    }
    if (!haveText)
        return QStringLiteral("the text to encode is missing");
    if (aOptions.out.isEmpty())
        return QStringLiteral("--out FILE.png or --out FILE.svg is missing");
    // Lower-cased so that "code.PNG" passes. runQr relies on this check: whatever is not svg there
    // is drawn as PNG.
    const QString suffix = QFileInfo(aOptions.out).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
        return QStringLiteral("the output file must end in .png or .svg");
    return {};
}

// Takes module coordinates that include the quiet zone and answers light for everything outside
// the symbol. With 21 modules a side, 4..24 map to 0..20, while 3 and 25 fall outside. The range
// tests must stay ahead of the indexing, which they guard; the column is the first index.
bool isDark(const qv::TQRState& aState, int aX, int aY)
{
    const int side = int(aState.size());
    const int x = aX - kQuietZone;
    const int y = aY - kQuietZone;
    return x >= 0 && y >= 0 && x < side && y < side && aState[x][y];
}

// One path of horizontal runs of dark modules, in module units.
QByteArray svgOf(const qv::TQRState& aState, int aScale)
{
    const int modules = int(aState.size()) + 2 * kQuietZone;
    QByteArray path;
    // The inner loop has no step of its own: a light module advances x by one, a dark one by the
    // whole run, so each dark module is drawn once.
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules;) {
            if (!isDark(aState, x, y)) {
                ++x;
                continue;
            }
            int run = 0;
            while (x + run < modules && isDark(aState, x + run, y))
                ++run;
            // Each run is a closed rectangle one module high: three dark modules from column 4 in
            // row 4 become "M4,4h3v1h-3z".
            path += QStringLiteral("M%1,%2h%3v1h-%3z").arg(x).arg(y).arg(run).toLatin1();
            x += run;
        }
    // The scale affects only the displayed size, as the viewBox stays in modules. A 21-module
    // symbol at scale 8 is 232 pixels wide with a viewBox of 29.
    const QByteArray pixels = QByteArray::number(modules * aScale);
    const QByteArray size = QByteArray::number(modules);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + pixels
           + "\" height=\"" + pixels + "\" viewBox=\"0 0 " + size + " " + size
           + "\" shape-rendering=\"crispEdges\">\n"
             "<rect width=\"" + size + "\" height=\"" + size + "\" fill=\"#ffffff\"/>\n"
             "<path fill=\"#000000\" d=\"" + path + "\"/>\n"
             "</svg>\n";
}

// Building the text has no failure to report; the bool lets runQr treat both formats alike.
bool writeSvg(QByteArray& aFile, const qv::TQRState& aState, int aScale)
{
    aFile = svgOf(aState, aScale);
    return true;
}

bool writePng(QByteArray& aFile, const qv::TQRState& aState, int aScale)
{
    const int pixels = (int(aState.size()) + 2 * kQuietZone) * aScale;
    aFile = qv::cli::grayPng(pixels, pixels, [&](int aX, int aY) -> unsigned char {
        // Integer division maps each block of aScale by aScale pixels to one module: at scale 8,
        // pixels 32..39 are module 4, the first column of the symbol.
        return isDark(aState, aX / aScale, aY / aScale) ? 0 : 255;
    });
    // grayPng reports failure as an empty array, which becomes false here.
    return !aFile.isEmpty();
}

// Called only for results other than Done; anything but EmptyText is reported as too long.
QString loadErrorText(qv::QRLoadResult aResult)
{
    if (aResult == qv::QRLoadResult::EmptyText)
        return QStringLiteral("the text is empty");
    return QStringLiteral("the text is too long for a QR code (at most 3057 digits, "
                          "1852 upper-case alphanumeric characters or 1273 bytes)");
}

int runQr(const QStringList& aArgs)
{
    QrOptions options;
    const QString problem = parseOptions(aArgs, options);
    if (!problem.isEmpty())
        return fail(qv::cli::kUsageError, problem);

    qv::TQRImage image;
    // The length limit applies to the converted bytes, so an accented letter that Windows-1252 has
    // takes one byte, not the two of UTF-8.
    const qv::QRLoadResult result = image.Load(qv::toWindows1252(options.text));
    if (result != qv::QRLoadResult::Done)
        return fail(kDataError, loadErrorText(result));

    // The file appears only complete (written beside its place, checked,
    // then renamed) and never through a link or into a special file.
    if (const QString reason = qv::unsafeTargetReason(options.out); !reason.isEmpty())
        return fail(kCannotCreate, QStringLiteral("cannot write %1").arg(reason));
    // The whole file is built in memory first, so a drawing failure returns before anything is
    // written to the target.
    QByteArray bytes;
    const bool svg = QFileInfo(options.out).suffix().toLower() == QLatin1String("svg");
    const bool drawn = svg ? writeSvg(bytes, image.QRState(), options.scale)
                           : writePng(bytes, image.QRState(), options.scale);
    if (!drawn)
        return fail(kCannotCreate, QStringLiteral("cannot write \"%1\": no image").arg(options.out));
    if (const qv::TWriteResult written = qv::writeFileSafely(options.out, bytes); !written.Ok)
        return fail(kCannotCreate, QStringLiteral("cannot write \"%1\": %2").arg(options.out, written.Error));
    return 0;
}

// Constructed before main runs, so main finds the command without loading the services module.
const qv::cli::CliRegistration kQrRegistration({
    "qr",
    "qr TEXT --out FILE.png|FILE.svg [--scale N]  (writes the QR code of TEXT's Windows-1252 bytes, dark on light "
    "with a quiet zone of 4 modules; N pixels a module, 1..32, default 8; exits 64 on a bad command line, 65 when "
    "the text is empty or too long, 73 when the file cannot be written)",
    runQr,
});

} // namespace
