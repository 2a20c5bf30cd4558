#pragma once

#include <QObject>

namespace qv {

// The desktop's colour scheme: the portal's setting over D-Bus where a portal
// runs, else the GTK settings, else light. Tells when it changes.
class TSystemTheme : public QObject {
    Q_OBJECT
public:
    static TSystemTheme& instance();

    // True when the desktop uses a dark theme for applications.
    bool dark() const { return FDark; }
    // Reads the sources again; emits changed() when the answer moved.
    void refresh();

Q_SIGNALS:
    void changed(bool aDark);

private Q_SLOTS:
    void portalSettingChanged(const QString& aNamespace, const QString& aKey, const QVariant& aValue);

private:
    TSystemTheme();
    bool read() const;
    bool FDark = false;
};

// getTheme: 2 asks whether the desktop is dark, 1 whether the accent colours
// the window borders (never on this platform); anything else is false.
bool getTheme(int aKind);

} // namespace qv
