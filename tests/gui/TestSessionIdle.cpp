// The session's idle time as the desktop tells it: fake idle services on a
// private session bus (the test runs under dbus-run-session), the screen
// saver extension of a real X server (Xvfb, moved by xdotool), and the
// window's idle count that takes the session's word over its own input.
#include "platform/SessionIdle.h"
#include "shell/DesktopIdle.h"
#include "shell/InputPolicy.h"

#include "EventWait.h"
#include "ScopedClock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>

using namespace qv;
using qv::test::waitUntil;

namespace {

class TFakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    std::atomic<uint> Idle{0};
public Q_SLOTS:
    uint GetSessionIdleTime() { return Idle; }
};

class TFakeMutter : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public:
    std::atomic<quint64> Idle{0};
public Q_SLOTS:
    quint64 GetIdletime() { return Idle; }
};

// The desktop's services on a connection of their own, answering from a
// thread of their own while the program's side waits for them.
class TFakeDesktop {
public:
    TFakeDesktop()
        : FBus(QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                             QStringLiteral("fake-desktop")))
    {
        FThread.start();
        FScreenSaver.moveToThread(&FThread);
        FMutter.moveToThread(&FThread);
    }
    ~TFakeDesktop()
    {
        FBus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        FBus.unregisterService(QStringLiteral("org.gnome.Mutter.IdleMonitor"));
        FThread.quit();
        FThread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-desktop"));
    }

    bool offerScreenSaver(uint aIdle)
    {
        FScreenSaver.Idle = aIdle;
        return FBus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &FScreenSaver,
                                   QDBusConnection::ExportAllSlots)
               && FBus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }
    bool offerMutter(quint64 aIdle)
    {
        FMutter.Idle = aIdle;
        return FBus.registerObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), &FMutter,
                                   QDBusConnection::ExportAllSlots)
               && FBus.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor"));
    }
    void withdrawMutter() { FBus.unregisterService(QStringLiteral("org.gnome.Mutter.IdleMonitor")); }

private:
    QDBusConnection FBus;
    QThread FThread;
    TFakeScreenSaver FScreenSaver;
    TFakeMutter FMutter;
};

std::unique_ptr<TDesktopIdle> busSources()
{
    std::vector<std::unique_ptr<TIdleSource>> sources;
    sources.push_back(mutterIdleSource(QDBusConnection::sessionBus()));
    sources.push_back(screenSaverIdleSource(QDBusConnection::sessionBus()));
    return std::make_unique<TDesktopIdle>(std::move(sources));
}

class TToldIdle final : public ISessionIdle {
public:
    std::optional<qint64> idleMilliseconds() override { return Told; }
    QString name() const override { return QStringLiteral("told"); }
    std::optional<qint64> Told;
};

} // namespace

TEST(SessionIdle, GnomeMonitorFirstThenTheScreenSaverThenTheProgramsOwnInput)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    // Nobody offers the session's idle time: the program's own input counts.
    EXPECT_EQ(busSources()->idleMilliseconds(), std::nullopt);
    EXPECT_EQ(busSources()->name(), QStringLiteral("the program's own input"));

    TFakeDesktop desktop;
    ASSERT_TRUE(desktop.offerScreenSaver(7000));
    std::unique_ptr<TDesktopIdle> screenSaver = busSources();
    EXPECT_EQ(screenSaver->idleMilliseconds(), 7000);
    EXPECT_EQ(screenSaver->name(), QStringLiteral("org.freedesktop.ScreenSaver"));

    ASSERT_TRUE(desktop.offerMutter(3000));
    std::unique_ptr<TDesktopIdle> both = busSources();
    EXPECT_EQ(both->idleMilliseconds(), 3000);
    EXPECT_EQ(both->name(), QStringLiteral("org.gnome.Mutter.IdleMonitor"));
    // The monitor goes away: the screen saver answers from then on.
    desktop.withdrawMutter();
    EXPECT_EQ(both->idleMilliseconds(), 7000);
    EXPECT_EQ(both->name(), QStringLiteral("org.freedesktop.ScreenSaver"));
}

TEST(SessionIdle, WorkInAnotherProgramIsNotIdleTime)
{
    test::ScopedClock clock(1'000'000);
    TToldIdle session;
    QWidget window;
    TInputPolicy input(&window, {}, &session);
    // A minute without input to this program ...
    clock.set(1'000'060);
    EXPECT_EQ(input.idleSeconds(), 60);
    // ... while the user typed in another one two seconds ago.
    session.Told = 2'500;
    EXPECT_EQ(input.idleSeconds(), 2);
    // The session never says more than the program's own input allows.
    session.Told = 120'000;
    EXPECT_EQ(input.idleSeconds(), 60);
    EXPECT_EQ(idleSecondsOf(46'000, std::nullopt), 46);
    EXPECT_EQ(idleSecondsOf(46'000, -1), 46);
}

TEST(SessionIdle, TheXServerCountsEveryProgramsInput)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    if (!x11IdleSource(":0")) // built without the screen saver extension
        GTEST_SKIP() << "built without libxss";
    // A display number nobody uses.
    int number = 70;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) && number < 200)
        ++number;
    const QString display = QStringLiteral(":%1").arg(number);
    QProcess server;
    server.start(xvfb, {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("640x480x24"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(
        waitUntil([&] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)); }, 10000));

    std::unique_ptr<TIdleSource> source = x11IdleSource(display.toLatin1());
    std::optional<qint64> idle;
    ASSERT_TRUE(waitUntil(
        [&] {
            idle = source->idleMilliseconds();
            return idle && *idle >= 1200;
        },
        10000))
        << (idle ? *idle : -1);
    // Another program moves the pointer: the session is busy again.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess pointer;
    pointer.setProcessEnvironment(environment);
    pointer.start(xdotool, {QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("150")});
    ASSERT_TRUE(pointer.waitForFinished(10000));
    ASSERT_EQ(pointer.exitCode(), 0) << pointer.readAllStandardError().toStdString();
    idle = source->idleMilliseconds();
    ASSERT_TRUE(idle.has_value());
    EXPECT_LT(*idle, 1000);

    source.reset();
    server.terminate();
    server.waitForFinished(5000);
}

#include "TestSessionIdle.moc"
