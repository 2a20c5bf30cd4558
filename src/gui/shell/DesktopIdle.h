#pragma once

#include "platform/SessionIdle.h"

#include <QByteArray>
#include <QDBusConnection>

#include <memory>
#include <vector>

namespace qv {

// One way of asking the desktop how long its session has been idle.
class TIdleSource {
public:
    virtual ~TIdleSource() = default;
    virtual std::optional<qint64> idleMilliseconds() = 0;
    virtual QString name() const = 0;
};

// GNOME's idle monitor over the session bus (X11 and Wayland).
std::unique_ptr<TIdleSource> mutterIdleSource(const QDBusConnection& aBus);
// The screen saver service's GetSessionIdleTime over the session bus (KDE
// and others), answered in milliseconds.
std::unique_ptr<TIdleSource> screenSaverIdleSource(const QDBusConnection& aBus);
// The X server's screen saver extension on the display aDisplay (as
// DISPLAY names it); nullptr when the program was built without it.
std::unique_ptr<TIdleSource> x11IdleSource(const QByteArray& aDisplay);

// The session's idle time from the first source that answers, asked in
// order; a source that fails to answer is not asked again. With none left
// the program's own input counts.
class TDesktopIdle final : public ISessionIdle {
public:
    explicit TDesktopIdle(std::vector<std::unique_ptr<TIdleSource>> aSources);
    // The sources of this desktop: GNOME's monitor and the screen saver
    // service on the session bus, then the X server on X11. On platforms
    // without a desktop (offscreen) there are none.
    static std::unique_ptr<TDesktopIdle> ofDesktop();

    std::optional<qint64> idleMilliseconds() override;
    QString name() const override;

private:
    std::vector<std::unique_ptr<TIdleSource>> FSources;
    QString FAnswered;
};

} // namespace qv
