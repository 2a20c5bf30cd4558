/*
 * An event filter on the whole application notes when the last input event came and offers key
 * presses to the key chain, then to a focused button. The one-second timer emits the idle time
 * worked out from that note and, where a session object was given, from the session's own figure.
 * Sleep notices from logind go straight out as a signal. stop() ends the timer and the filter but
 * leaves the logind connection, and the destructor calls it too.
 */
#include "shell/InputPolicy.h"

#include "platform/Clock.h"
#include "platform/SessionIdle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QKeyEvent>
#include <QWidget>

namespace qv {

namespace {

bool isInputEvent(QEvent::Type aType)
{
    switch (aType) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate: return true;
    default: return false;
    }
}

} // namespace

TInputPolicy::TInputPolicy(QWidget* aWindow, std::function<bool(QKeyEvent*)> aKeyChain,
                           ISessionIdle* aSession)
    : QObject(aWindow), FWindow(aWindow), FSession(aSession), FKeyChain(std::move(aKeyChain))
{
    // Filtering qApp shows the events of each widget in the program, so input in another window of
    // it restarts the count as well. The application object must exist by now.
    qApp->installEventFilter(this);
    FLastInputAt = clock().steadyMilliseconds();
    FIdleTimer.setInterval(1000);
    connect(&FIdleTimer, &QTimer::timeout, this, [this]() { Q_EMIT idleTick(idleSeconds()); });
    FIdleTimer.start();
    // SLOT() is matched by text at run time, so renaming the slot or changing its bool argument
    // breaks this connection without a compile error.
    QDBusConnection::systemBus().connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(onPrepareForSleep(bool)));
}

TInputPolicy::~TInputPolicy()
{
    stop();
}

void TInputPolicy::stop()
{
    if (!FWatching)
        return;
    FWatching = false;
    FIdleTimer.stop();
    qApp->removeEventFilter(this);
}

qint64 TInputPolicy::idleSeconds() const
{
    const qint64 own = clock().steadyMilliseconds() - FLastInputAt;
    return idleSecondsOf(own, FSession ? FSession->idleMilliseconds() : std::nullopt);
}

void TInputPolicy::onPrepareForSleep(bool aStart)
{
    Q_EMIT prepareForSleep(aStart);
}

bool TInputPolicy::pressFocusedButton(QWidget* aFocused, QKeyEvent* aKey)
{
    // Return and Enter press a focused button as Space does, on every frame.
    const bool enter = aKey->key() == Qt::Key_Return || aKey->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier; without this mask it would count as a
    // modified key and be passed over. Ctrl+Return still is.
    const Qt::KeyboardModifiers modifiers = aKey->modifiers() & ~Qt::KeypadModifier;
    auto* button = qobject_cast<QAbstractButton*>(aFocused);
    if (!enter || modifiers != Qt::NoModifier || !button || !button->isEnabled() || aKey->isAutoRepeat())
        return false;
    button->click();
    return true;
}

bool TInputPolicy::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (isInputEvent(aEvent->type()))
        FLastInputAt = clock().steadyMilliseconds();
    if (aEvent->type() == QEvent::KeyPress && aWatched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(aWatched);
        // Only the first receiver of a key: the focused control, or the window.
        QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : FWindow;
        auto* key = static_cast<QKeyEvent*>(aEvent);
        // Qt hands an ignored key press on to the parent widgets, and each step passes this filter
        // again. The test against first keeps the key chain from running once per ancestor, and
        // the window test leaves other windows' keys alone.
        if (widget == first && widget->window() == FWindow) {
            if (FKeyChain && FKeyChain(key))
                return true;
            return pressFocusedButton(widget, key);
        }
    }
    return QObject::eventFilter(aWatched, aEvent);
}

} // namespace qv
