// Writes the program's icon for the hicolor theme: the SVG and its PNG
// sizes, all rendered from the one picture the program draws of itself.
//
// Usage: quorvista-icons OUTPUT_DIR SIZE...
// Creates OUTPUT_DIR/scalable/apps/quorvista.svg and, for every SIZE,
// OUTPUT_DIR/SIZExSIZE/apps/quorvista.png.

#include "platform/SafeWrite.h"
#include "services/ProductIcon.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

int fail(const QString& aWhat)
{
    std::fprintf(stderr, "quorvista-icons: %s\n", qPrintable(aWhat));
    return 1;
}

// Makes the missing folders first, then writes. aError is set only on failure, so callers read it
// only after false.
bool write(const QString& aPath, const QByteArray& aData, QString* aError)
{
    if (!QDir().mkpath(QFileInfo(aPath).absolutePath())) {
        *aError = QStringLiteral("cannot create the folder of ") + aPath;
        return false;
    }
    const qv::TWriteResult written = qv::writeFileSafely(aPath, aData);
    if (!written)
        *aError = written.Error;
    return bool(written);
}

} // namespace

int main(int argc, char* argv[])
{
    // Drawing only: no window, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // At least one size is required, so a call with the folder alone stops before anything is
    // written.
    if (arguments.size() < 2)
        return fail(QStringLiteral("usage: quorvista-icons OUTPUT_DIR SIZE..."));
    const QString output = arguments.first();
    const QByteArray svg = qv::productIconSvg().toUtf8();
    QString error;
    if (!write(output + QStringLiteral("/scalable/apps/quorvista.svg"), svg, &error))
        return fail(error);

    // Reads the same bytes that were just written as the SVG, so the PNG sizes cannot differ from
    // it in content.
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return fail(QStringLiteral("the icon's SVG does not render"));
    for (const QString& text : arguments.mid(1)) {
        bool number = false;
        const int size = text.toInt(&number);
        // Checked size by size: a bad one ends the run with 1, but the icons written before it
        // stay.
        if (!number || size < 8 || size > 1024)
            return fail(QStringLiteral("not an icon size: ") + text);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; without this, stray ones would show wherever the
        // picture draws nothing.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is saved, so the drawing is
            // complete by then.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Encoded in memory first, so an encoding failure leaves no partial file.
        if (!image.save(&buffer, "PNG"))
            return fail(QStringLiteral("cannot encode the %1 px icon").arg(size));
        // Both %1 take the size: 48 gives /48x48/apps/quorvista.png.
        if (!write(output + QStringLiteral("/%1x%1/apps/quorvista.png").arg(size), png, &error))
            return fail(error);
    }
    return 0;
}
