// The window's launcher progress as a desktop dock receives it: the signal
// on a private session bus (the test runs under dbus-run-session), read
// back by a second connection as a dock would.
#include "shell/TLauncherEntry.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QThread>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>

using namespace qv;

namespace {

struct TUpdate {
    QString AppUri;
    QVariantMap Properties;
};

// Plays the dock: the bus calls update(), which queues what arrived, and next() hands it out
// oldest first. The slot runs only while events are processed, so nothing arrives outside next().
class TDock : public QObject {
    Q_OBJECT
public:
    explicit TDock(QDBusConnection aBus) : FBus(std::move(aBus))
    {
        // The empty service name accepts the signal from any sender. The slot is matched by its
        // signature text, so its argument types must agree with those of the signal.
        Connected = FBus.connect(QString(), TLauncherEntry::objectPath(), TLauncherEntry::interfaceName(),
                                 QStringLiteral("Update"), this, SLOT(update(QString, QVariantMap)));
    }

    // The next update, or nothing within a second.
    std::optional<TUpdate> next()
    {
        QElapsedTimer clock;
        clock.start();
        // Stops at the first update or after 1000 ms, so each check that nothing was sent costs a
        // full second.
        while (Received.isEmpty() && clock.elapsed() < 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        if (Received.isEmpty())
            return std::nullopt;
        return Received.takeFirst();
    }

    bool Connected = false;
    QList<TUpdate> Received;

public Q_SLOTS:
    void update(const QString& aAppUri, const QVariantMap& aProperties)
    {
        Received.append({aAppUri, aProperties});
    }

private:
    QDBusConnection FBus;
};

} // namespace

TEST(LauncherEntry, ProgressReachesTheDockAndGoesAtTheEnd)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    // A connection of its own, so the signal really crosses the bus. It listens before the entry
    // exists and cannot miss the first update.
    TDock dock(QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                             QStringLiteral("dock")));
    ASSERT_TRUE(dock.Connected);
    {
        TLauncherEntry entry(QStringLiteral("quorvista.desktop"));
        const struct {
            // No value means that the progress is taken off, unlike 0, which still shows an empty
            // bar.
            std::optional<int> Percent;
            bool Sent;
            bool Visible;
            // The percentage as a fraction: 42 becomes 0.42, 150 is cut to 1.0 and -5 raised to
            // 0.0. It is not compared where Visible is false.
            double Value;
        } steps[] = {
            {42, true, true, 0.42}, {42, false, true, 0.42}, // the same value is not sent again
            {150, true, true, 1.0},                          // clamped
            {-5, true, true, 0.0},  {std::nullopt, true, false, 0.0},
            {7, true, true, 0.07}, // held when the entry goes: the end takes it off
        };
        for (const auto& step : steps) {
            entry.setProgress(step.Percent);
            const std::optional<TUpdate> update = dock.next();
            // Stops the test here, since a missing or extra update would shift all later steps by
            // one. A step without a value prints as -1.
            ASSERT_EQ(update.has_value(), step.Sent) << step.Percent.value_or(-1);
            if (!update)
                continue;
            EXPECT_EQ(update->AppUri, QStringLiteral("application://quorvista.desktop"));
            EXPECT_EQ(update->Properties.value(QStringLiteral("progress-visible")).toBool(), step.Visible);
            if (step.Visible) {
                EXPECT_DOUBLE_EQ(update->Properties.value(QStringLiteral("progress")).toDouble(), step.Value);
            }
        }
    }
    // Leaving the block destroyed the entry while it held 7, and that must send one last update
    // that hides the progress, with none after it.
    const std::optional<TUpdate> last = dock.next();
    ASSERT_TRUE(last.has_value());
    EXPECT_FALSE(last->Properties.value(QStringLiteral("progress-visible")).toBool());
    EXPECT_FALSE(dock.next().has_value());
}

#include "TestLauncherEntry.moc"
