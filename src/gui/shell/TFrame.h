#pragma once

#include <QRect>
#include <QWidget>

#include <functional>

namespace qv {

// The working frames the main window hosts, one reference slot each.
enum class TFrameKind {
    Wizard,        // first-run wizard
    License,       // agreement and notices
    Administrator, // administrator setup
    Operator,      // operator onboarding
    User,          // user sign-in
    Handling,      // administrator settings (maintenance mode)
    Catalog,       // the catalogue and its lock screen
    Employee,      // employee account management
    Regulator,     // settings frame
};
inline constexpr int kFrameKindCount = 9;
QString frameKindName(TFrameKind aKind);

// The base of every working frame. The main window talks to the frames only
// through these calls; a frame overrides the ones it has.
class TFrame : public QWidget {
    Q_OBJECT
public:
    TFrame(TFrameKind aKind, QWidget* aParent);
    TFrameKind kind() const { return FKind; }

    // Builds and shows the frame.
    virtual void runFrame() {}
    // Sets every text anew in the current language.
    virtual void localize() {}
    // Slides or shows the frame in or out.
    virtual void setVisibility(bool aVisible) { setVisible(aVisible); }
    // Applies the current theme colours.
    virtual void updateTheme() {}
    // Makes the frame's input read-only while the close button is held.
    virtual void freezeFrame(bool) {}
    // Lays the frame out again after the main window changed its size.
    virtual void resizeFrame() {}
    // Start sequence: the main window's intro has ended.
    virtual void introDone() {}
    // The main window became active: focus the current step's default button.
    virtual void focusDefault() {}
    // Escape while the frame is shown; true when the frame handled it
    // (closed a section, cleared a field, declined the agreement, …).
    virtual bool handleEscape() { return false; }
    // The system's colour scheme changed.
    virtual void systemThemeChanged(bool) {}
    // The program ends: last words of the frame (the administrator's).
    virtual void byeFrame() {}
    // The settings frame's dark switch (meaningful for the settings frame).
    virtual bool darkSwitchOn() const { return false; }

private:
    TFrameKind FKind;
};

// The catalogue as the main window, the overlay and the banner need it.
class TCatalogFrame : public TFrame {
    Q_OBJECT
public:
    explicit TCatalogFrame(QWidget* aParent) : TFrame(TFrameKind::Catalog, aParent) {}

    virtual bool lockScreenShown() const = 0;
    // Presses the lock button.
    virtual void lockNow() = 0;
    // Start sequence: ready for input; aDone runs when the lock button has slid into place.
    virtual void setReady(std::function<void()> aDone) { if (aDone) aDone(); }
    // The search field's mark (set while the idle lock runs).
    virtual bool searchHasFocus() const { return false; }
    virtual bool searchMarked() const { return false; }
    virtual void setSearchMarked(bool) {}
    // Ctrl+F, L, M, S, U; true when handled.
    virtual bool handleControlKey(int) { return false; }
    virtual void hideFilterPopups() {}
    virtual void activeControlChanged(QWidget*) {}
    virtual void shakeIt() {}
    virtual void alignLayout() {}
    virtual int headerWidth() const { return width(); }
    // The selected row in the catalogue's coordinates (the overlay's row highlight).
    virtual QRect selectedRowRect() const { return {}; }
    virtual void relayCircle() {}
    virtual void repaintList() { update(); }
    // Banner types 4 and 5 are shown again by the catalogue itself.
    virtual void repeatSearchAction() {}
    virtual void reopenRecordCard() {}
    virtual void copyContacts() {}
};

} // namespace qv
