/*
 * Asks the desktop how long its session has been idle and settles on the first source that
 * answers. ofDesktop picks the sources by Qt platform name, and idleMilliseconds asks the one at
 * the front, erasing it when it fails, so later calls go straight to a source that worked. The two
 * session bus sources share one class and differ only in the names they call, while the X11 source
 * keeps a display connection of its own. The list only shrinks: once it is empty, every further
 * call returns nullopt.
 */
#include "shell/DesktopIdle.h"

#include <QDBusMessage>
#include <QGuiApplication>

#ifdef QV_HAVE_XSS
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#endif

namespace qv {

namespace {

// A local service answers at once; a hung one must not stall the window
// for longer than this each second.
constexpr int kCallTimeout = 250;

class TDBusIdle final : public TIdleSource {
public:
    TDBusIdle(QDBusConnection aBus, QString aService, QString aPath, QString aInterface, QString aMethod)
        : FBus(std::move(aBus)), FService(std::move(aService)), FPath(std::move(aPath)),
          FInterface(std::move(aInterface)), FMethod(std::move(aMethod))
    {}

    std::optional<qint64> idleMilliseconds() override
    {
        if (!FBus.isConnected())
            return std::nullopt;
        const QDBusMessage call = QDBusMessage::createMethodCall(FService, FPath, FInterface, FMethod);
        const QDBusMessage reply = FBus.call(call, QDBus::Block, kCallTimeout);
        // An error reply, which a timeout also gives, or a reply with other than one argument
        // counts as no answer, and TDesktopIdle then drops this source for good.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
            return std::nullopt;
        bool ok = false;
        // The conversion takes whatever integer width the service replies with; ok is false for a
        // value that is no number.
        const qint64 value = reply.arguments().first().toLongLong(&ok);
        if (!ok || value < 0)
            return std::nullopt;
        return value;
    }

    QString name() const override { return FService; }

private:
    QDBusConnection FBus;
    QString FService, FPath, FInterface, FMethod;
};

#ifdef QV_HAVE_XSS
class TX11Idle final : public TIdleSource {
public:
    explicit TX11Idle(const QByteArray& aDisplay) : FDisplay(XOpenDisplay(aDisplay.constData()))
    {
        int event = 0, error = 0;
        // FInfo stays null when the display did not open or has no such extension. A set FInfo
        // therefore implies an open FDisplay, which is why idleMilliseconds tests FInfo alone.
        if (FDisplay && XScreenSaverQueryExtension(FDisplay, &event, &error))
            FInfo = XScreenSaverAllocInfo();
    }
    ~TX11Idle() override
    {
        if (FInfo)
            XFree(FInfo);
        if (FDisplay)
            XCloseDisplay(FDisplay);
    }
    // A copy would free the same info and close the same display twice.
    TX11Idle(const TX11Idle&) = delete;
    TX11Idle& operator=(const TX11Idle&) = delete;

    std::optional<qint64> idleMilliseconds() override
    {
        if (!FInfo || !XScreenSaverQueryInfo(FDisplay, DefaultRootWindow(FDisplay), FInfo))
            return std::nullopt;
        return qint64(FInfo->idle);
    }

    QString name() const override { return QStringLiteral("X11 screen saver extension"); }

private:
    Display* FDisplay;
    XScreenSaverInfo* FInfo = nullptr;
};
#endif

} // namespace

std::unique_ptr<TIdleSource> mutterIdleSource(const QDBusConnection& aBus)
{
    return std::make_unique<TDBusIdle>(aBus, QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                       QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                       QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                       QStringLiteral("GetIdletime"));
}

std::unique_ptr<TIdleSource> screenSaverIdleSource(const QDBusConnection& aBus)
{
    return std::make_unique<TDBusIdle>(
        aBus, QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"));
}

std::unique_ptr<TIdleSource> x11IdleSource([[maybe_unused]] const QByteArray& aDisplay)
{
#ifdef QV_HAVE_XSS
    return std::make_unique<TX11Idle>(aDisplay);
#else
    return nullptr;
#endif
}

TDesktopIdle::TDesktopIdle(std::vector<std::unique_ptr<TIdleSource>> aSources) : FSources(std::move(aSources))
{
    // x11IdleSource gives nullptr in a build without the extension, and the loop in
    // idleMilliseconds calls its front source without a null check.
    std::erase(FSources, nullptr);
}

std::unique_ptr<TDesktopIdle> TDesktopIdle::ofDesktop()
{
    std::vector<std::unique_ptr<TIdleSource>> sources;
    const QString platform = QGuiApplication::platformName();
    // Without a desktop the window sees all the input there is.
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        sources.push_back(mutterIdleSource(bus));
        sources.push_back(screenSaverIdleSource(bus));
        if (platform == QLatin1String("xcb"))
            sources.push_back(x11IdleSource(qgetenv("DISPLAY")));
    }
    return std::make_unique<TDesktopIdle>(std::move(sources));
}

std::optional<qint64> TDesktopIdle::idleMilliseconds()
{
    // A failure moves on to the next source within the same call. If the first of three sources
    // fails and the second answers 4000, the first is erased, 4000 is returned and the next call
    // begins with the second. A source that answered before is dropped in the same way at its
    // first failure.
    while (!FSources.empty()) {
        if (const std::optional<qint64> idle = FSources.front()->idleMilliseconds()) {
            FAnswered = FSources.front()->name();
            return idle;
        }
        FSources.erase(FSources.begin());
    }
    FAnswered.clear();
    return std::nullopt;
}

QString TDesktopIdle::name() const
{
    // Empty before the first answer as well as after the last source has failed.
    return FAnswered.isEmpty() ? QStringLiteral("the program's own input") : FAnswered;
}

} // namespace qv
