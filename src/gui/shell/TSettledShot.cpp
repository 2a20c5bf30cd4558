/*
 * Saves a picture of a window once it has come to rest, after typing prepared inputs into it.
 * start runs a timer whose check counts quiet ticks; each time the window has settled, one waiting
 * input is typed and the wait begins again. With no input left, the window is grabbed and saved
 * reports the outcome. parseTypedInput turns an input into keys, with names in braces for special
 * keys.
 */
#include "shell/TSettledShot.h"

#include "platform/CancelableTask.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>

namespace qv {

namespace {
constexpr int kInterval = 100;
constexpr int kQuietChecks = 8; // 800 ms without movement
constexpr int kMinimum = 1500;  // the start sequence's delays
constexpr int kMaximum = 15000; // per step: the start, and each input

int keyOfCharacter(QChar aCharacter)
{
    // Qt's key codes for digits, capital letters and the blank equal their character codes, so 'a'
    // becomes Key_A through toUpper. Other characters still travel as the event's text.
    const char16_t code = aCharacter.toUpper().unicode();
    if ((code >= u'0' && code <= u'9') || (code >= u'A' && code <= u'Z') || code == u' ')
        return int(code);
    return Qt::Key_unknown;
}

} // namespace

QList<TTypedKey> parseTypedInput(const QString& aInput)
{
    static const QList<std::pair<QString, TTypedKey>> named = {
        {QStringLiteral("{Enter}"), {Qt::Key_Return, QStringLiteral("\r")}},
        {QStringLiteral("{Esc}"), {Qt::Key_Escape, QString(QChar(0x1B))}},
        {QStringLiteral("{Tab}"), {Qt::Key_Tab, QStringLiteral("\t")}},
        {QStringLiteral("{Down}"), {Qt::Key_Down, QString()}},
    };
    QList<TTypedKey> keys;
    // The header does not advance i: each path below moves it past what it used, by the name's
    // length, the closing brace or the character.
    for (qsizetype i = 0; i < aInput.size();) {
        bool found = false;
        for (const auto& [name, key] : named) {
            if (QStringView(aInput).mid(i).startsWith(name, Qt::CaseInsensitive)) {
                keys.append(key);
                i += name.size();
                found = true;
                break;
            }
        }
        if (found)
            continue;
        if (QStringView(aInput).mid(i).startsWith(QLatin1String("{Ctrl+"), Qt::CaseInsensitive)) {
            // The 6 is the length of the opening "{Ctrl+": for "{Ctrl+A}" at 0, end is 7 and the
            // name is "A". With an empty or unknown name or no closing brace, key stays 0 and the
            // text is typed character by character.
            const qsizetype end = aInput.indexOf(QLatin1Char('}'), i + 6);
            const QString name = end > i + 6 ? aInput.mid(i + 6, end - i - 6) : QString();
            static const QList<std::pair<QString, int>> special = {{QStringLiteral("Plus"), Qt::Key_Plus},
                                                                   {QStringLiteral("Minus"), Qt::Key_Minus},
                                                                   {QStringLiteral("Up"), Qt::Key_Up},
                                                                   {QStringLiteral("Down"), Qt::Key_Down}};
            int key = 0;
            for (const auto& [each, code] : special)
                if (name.compare(each, Qt::CaseInsensitive) == 0)
                    key = code;
            if (key == 0 && name.size() == 1 && keyOfCharacter(name.at(0)) != Qt::Key_unknown)
                key = keyOfCharacter(name.at(0));
            if (key != 0) {
                keys.append({key, QString(), Qt::ControlModifier});
                i = end + 1;
                continue;
            }
        }
        // A character outside the basic plane stays whole.
        const qsizetype length = aInput.at(i).isHighSurrogate() && i + 1 < aInput.size() ? 2 : 1;
        // For a surrogate pair the key is unknown and the text holds both halves.
        keys.append({keyOfCharacter(aInput.at(i)), aInput.mid(i, length)});
        i += length;
    }
    return keys;
}

TSettledShot::TSettledShot(QWidget* aWindow, QString aPath, QObject* aParent)
    : QObject(aParent), FWindow(aWindow), FPath(std::move(aPath))
{
    FTimer.setInterval(kInterval);
    connect(&FTimer, &QTimer::timeout, this, &TSettledShot::check);
}

void TSettledShot::start()
{
    FClock.start();
    FTimer.start();
}

bool TSettledShot::animating() const
{
    // Work in progress shows as the busy cursor.
    if (QApplication::overrideCursor())
        return true;
    for (const QAbstractAnimation* animation : FWindow->findChildren<QAbstractAnimation*>())
        if (animation->state() == QAbstractAnimation::Running)
            return true;
    return false;
}

void TSettledShot::type(const QString& aInput)
{
    for (const TTypedKey& key : parseTypedInput(aInput)) {
        // Through the application, so that the window's key rules see the
        // key before the control, as with a real keyboard.
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = FWindow->focusWidget() ? FWindow->focusWidget() : FWindow.data();
        if (!target)
            return;
        QKeyEvent press(QEvent::KeyPress, key.Key, key.Modifiers, key.Text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key.Key, key.Modifiers, key.Text);
        // The press may have moved the focus, so the release goes to the control that has it now.
        QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target,
                                    &release);
        // Lets queued work run before the next key looks up the focus.
        QCoreApplication::processEvents();
    }
}

void TSettledShot::check()
{
    // The window may go away while the timer runs; that ends the wait as a failure.
    if (!FWindow) {
        FTimer.stop();
        Q_EMIT saved(false);
        return;
    }
    // Any movement sets the count back to 0, so the quiet checks must follow one another.
    FQuietChecks = animating() ? 0 : FQuietChecks + 1;
    // The minimum time holds only for the start; after an input, the quiet checks alone decide.
    const bool settled = FQuietChecks >= kQuietChecks && (FTyped || FClock.elapsed() >= kMinimum);
    // At the maximum the step goes on even if something still moves, so an endless animation
    // cannot hold it up.
    if (!settled && FClock.elapsed() < kMaximum)
        return;
    if (!FInputs.isEmpty()) {
        // One input per settled state: the next waits until the effects of this one have ended,
        // with a full time limit of its own.
        type(FInputs.takeFirst());
        FTyped = true;
        FQuietChecks = 0;
        FClock.restart();
        return;
    }
    FTimer.stop();
    // The signal carries the result of the save, so a path that cannot be written gives false.
    Q_EMIT saved(FWindow->grab().save(FPath, "PNG"));
}

} // namespace qv
