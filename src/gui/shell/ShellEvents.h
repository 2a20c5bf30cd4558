#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace qv {

// What the window tells every frame at once. A frame connects itself to the
// events it cares about; the window names no frame to deliver them.
class TShellEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The interface language changed: set every text anew.
    void languageChanged();
    // The desktop's date or time formats changed (the language may not have).
    void formatsChanged();
    // The desktop's colour scheme changed.
    void themeChanged(bool aDark);
    // The first unlock has read the settings values: what mirrors them
    // (the theme switches) reads them again.
    void settingsLoaded();
    // Lock now if a lock screen can be shown (idle time, suspend).
    void lockRequested();
    // The computer is about to sleep (true) or woke up (false).
    void prepareForSleep(bool aStart);
    // The window changed its size, position or state.
    void windowResized();
    void windowMoved();
    void windowStateChanged();
    // The window became the active one.
    void windowActivated();
    // The close button is held (true) or let go (false): input is read-only meanwhile.
    void closeButtonHeld(bool aHeld);
    // The window goes away: last words.
    void closing();
};

// Panels, sections and popups that Escape closes, newest first. An entry goes
// when its owner is destroyed or removes it; a handler returns false when it
// had nothing to close, and the next entry is asked.
class TEscapeStack {
public:
    void push(QObject* aOwner, std::function<bool()> aHandler);
    // Removes every entry of aOwner.
    void remove(const QObject* aOwner);
    bool empty() const;
    // Asks the entries from the newest down; true when one handled it.
    bool handle();

private:
    struct TEntry {
        QPointer<QObject> Owner;
        std::function<bool()> Handler;
    };
    void prune();
    QList<TEntry> FEntries;
};

} // namespace qv
