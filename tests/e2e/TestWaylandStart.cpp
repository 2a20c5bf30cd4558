// The program on Wayland: a headless weston of the test's own (private
// runtime folder and socket), the program started on it with a sample
// profile shows its lock view and photographs itself with --screenshot.
#include "platform/Colors.h"
#include "services/SampleProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The file is looked for before the clock is read, so one that is already there succeeds even with
// a limit of 0.
bool waitForFile(const QString& aPath, int aMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(aPath)) {
        if (clock.elapsed() > aMilliseconds)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

TEST(WaylandStart, TheLockViewShowsAndPhotographsItselfUnderAHeadlessCompositor)
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty())
        GTEST_SKIP() << "weston is not installed";
    // Declared before the two processes, the folders are destroyed after them: when an assertion
    // leaves the test early, the QProcess destructors first kill what still runs.
    QTemporaryDir runtime; // made 0700, as a runtime folder must be
    QTemporaryDir profile;
    QTemporaryDir scratch;
    ASSERT_TRUE(runtime.isValid() && profile.isValid() && scratch.isValid());
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    TSampleProfileRequest request;
    // The program gets the same folder as XDG_DATA_HOME below, which is how it finds this profile.
    request.DataHome = profile.path();
    request.Options.People = 12;
    request.LockCode = QStringLiteral("2580");
    const TSampleProfileResult written = writeSampleProfile(request);
    ASSERT_TRUE(written.Ok) << written.Message.toStdString();

    const QString socket = QStringLiteral("quorvista-test-%1").arg(QCoreApplication::applicationPid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The program's environment is copied from this one, so neither process is pointed at an X
    // server.
    environment.remove(QStringLiteral("DISPLAY"));
    QProcess compositor;
    compositor.setProcessEnvironment(environment);
    compositor.setProcessChannelMode(QProcess::MergedChannels);
    compositor.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                              QStringLiteral("--socket=") + socket, QStringLiteral("--idle-time=0"),
                              QStringLiteral("--width=1280"), QStringLiteral("--height=800")});
    ASSERT_TRUE(compositor.waitForStarted(10000));
    // A started process does not listen yet. Its socket appearing in the runtime folder is the
    // sign that a client can connect.
    ASSERT_TRUE(waitForFile(runtime.filePath(socket), 15000)) << compositor.readAll().toStdString();

    const QString picture = scratch.filePath(QStringLiteral("lock.png"));
    QProcess program;
    QProcessEnvironment programEnvironment = environment;
    programEnvironment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
    programEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    programEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), profile.path());
    // Connections meant for the website's host on port 443 go to port 9 of this machine instead.
    programEnvironment.insert(QStringLiteral("QUORVISTA_CONNECT_TO"),
                              QUrl(written.Website).host() + QStringLiteral(":443:127.0.0.1:9"));
    program.setProcessEnvironment(programEnvironment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    // The program's path comes from QV_APP. Unset, it is empty and the start fails at the next
    // assertion.
    program.start(qEnvironmentVariable("QV_APP"), {QStringLiteral("--screenshot"), picture});
    ASSERT_TRUE(program.waitForStarted());
    // The outcome is asserted only after the compositor has been stopped and the output read, so a
    // timeout still ends both processes and shows what the program printed.
    const bool finished = program.waitForFinished(90000);
    if (!finished)
        program.kill();
    const QString output = QString::fromLocal8Bit(program.readAll());
    compositor.terminate();
    compositor.waitForFinished(10000);

    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    // It really ran on Wayland, not on a fallback platform.
    EXPECT_FALSE(output.contains(QStringLiteral("Could not load the Qt platform plugin")))
        << output.toStdString();
    const QImage image(picture);
    // A picture that is missing or cannot be decoded gives a null image, which has no pixels to
    // compare.
    ASSERT_FALSE(image.isNull()) << output.toStdString();
    EXPECT_EQ(image.size(), QSize(958, 639));
    // The lock view: dark blue over the whole catalogue (the emblem rests in
    // the middle).
    const TColor blue = palette::kDarkBlue;
    // The centre of a 958 by 639 picture is near (479, 319), so this point lies about 280 pixels
    // to its left, away from the emblem.
    EXPECT_EQ(image.pixelColor(200, 300), QColor(redOf(blue), greenOf(blue), blueOf(blue)));
}
