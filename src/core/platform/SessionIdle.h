#pragma once

#include <QString>

#include <optional>

namespace qv {

// Where the idle time of the whole desktop session comes from: the time
// since the user last touched any program, not only this one.
class ISessionIdle {
public:
    virtual ~ISessionIdle() = default;
    // Milliseconds since the session's last input; nullopt when the source
    // cannot say (then the program counts its own input).
    virtual std::optional<qint64> idleMilliseconds() = 0;
    // What answered last, for people reading about it ("org.gnome.Mutter.IdleMonitor").
    virtual QString name() const = 0;
};

// The idle seconds the program goes by: the session's idle time where a
// source tells it, never more than the time since the program's own last
// input (which is input to the session too), else that own time.
qint64 idleSecondsOf(qint64 aOwnMilliseconds, std::optional<qint64> aSessionMilliseconds);

} // namespace qv
