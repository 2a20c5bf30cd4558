#include "BuildSettings.h"
#include "FirstPaintProbe.h"
#include "Frames.h"
#include "InstallCommands.h"
#include "exchange/WebClient.h"
#include "files/StartDecision.h"
#include "platform/WorkPool.h"
#include "shell/TInstanceGuard.h"
#include "shell/TSettledShot.h"
#include "shell/TfQuorvista.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QThreadPool>

#include <curl/curl.h>

#include <cstdio>

namespace {

// Removes a developer option and its value from the arguments; the value, or
// an empty text when the option is absent.
QString takeOption(QStringList& aArguments, const QString& aName)
{
    const qsizetype index = aArguments.indexOf(aName);
    if (index < 0 || index + 1 >= aArguments.size())
        return {};
    const QString value = aArguments.at(index + 1);
    aArguments.remove(index, 2);
    return value;
}

// The program runs under its own name only. Another name is corrected in the
// executable's folder and the start ends there.
bool hasOwnName()
{
    const QFileInfo self(QCoreApplication::applicationFilePath());
    const QString own = QString::fromLatin1(qv::build::kOriginalFilename);
    if (self.fileName() == own)
        return true;
    QFile::rename(self.filePath(), self.dir().filePath(own));
    return false;
}

void centreOnScreen(QWidget& aWindow)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = aWindow.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        aWindow.move(frame.topLeft());
    }
}

// The command line without the program name and the developer options, read
// before any application object exists.
QStringList plainArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    takeOption(arguments, QStringLiteral("--screenshot"));
    while (!takeOption(arguments, QStringLiteral("--input")).isNull()) {
    }
    return arguments;
}

} // namespace

int main(int argc, char* argv[])
{
    // Installing and removing need no window and no display: they run
    // before the desktop program would start.
    const qv::TStartCommand command = qv::startCommand(plainArguments(argc, argv));
    if (command == qv::TStartCommand::Install || command == qv::TStartCommand::Uninstall) {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Quorvista"));
        if (!hasOwnName())
            return 0;
        return command == qv::TStartCommand::Install ? qv::installCommand() : qv::uninstallCommand();
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvista"));
    QApplication::setApplicationVersion(QString::fromLatin1(qv::build::kVersion));

    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString screenshot = takeOption(arguments, QStringLiteral("--screenshot"));
    // Texts typed before the picture is taken, in order (repeatable).
    QStringList inputs;
    for (QString input = takeOption(arguments, QStringLiteral("--input")); !input.isNull();
         input = takeOption(arguments, QStringLiteral("--input")))
        inputs.append(input);
    if (!hasOwnName())
        return 0;

    qv::TInstanceGuard guard;
    if (!guard.usable()) {
        std::fprintf(stderr, "no private runtime folder for this account (XDG_RUNTIME_DIR or the temporary "
                             "folder holds one that is not its own)\n");
        return 1;
    }
    if (!guard.acquire()) {
        guard.send("raise");
        return 0;
    }

    const qv::TFirstPaintProbe firstPaint;
    qv::initWebClient();
    qv::registerFrames();
    int result = 0;
    {
        const bool shiftHeld = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
        qv::TfQuorvista window(arguments, shiftHeld);
        window.setInstanceGuard(&guard);
        QObject::connect(&guard, &qv::TInstanceGuard::raiseRequested, &window,
                         &qv::TfQuorvista::bringToForeground);
        QObject::connect(&guard, &qv::TInstanceGuard::closeRequested, &window, &QWidget::close);
        centreOnScreen(window);
        window.show();

        qv::TSettledShot shot(&window, screenshot);
        if (!screenshot.isEmpty()) {
            QObject::connect(&shot, &qv::TSettledShot::saved, &app, [screenshot](bool aOk) {
                std::fprintf(aOk ? stdout : stderr, "%s %s\n", aOk ? "saved" : "could not save",
                             qPrintable(QDir::toNativeSeparators(screenshot)));
                QCoreApplication::exit(aOk ? 0 : 1);
            });
            shot.setInputs(inputs);
            shot.start();
        }
        result = app.exec();
    }
    // A task cancelled by the closing window may still be on its way out
    // (between two hashes, inside a request): it ends before curl does.
    qv::workPool()->waitForDone();
    curl_global_cleanup();
    return result;
}
