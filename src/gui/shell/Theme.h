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

// What getTheme can be asked.
enum class TThemeQuery {
    AccentOnBorders = 1, // the accent colours the window borders (never on this platform)
    DesktopDark = 2,     // the desktop uses a dark theme for applications
};
bool getTheme(TThemeQuery aQuery);

// The controls the frames do not paint themselves (scroll bars) take the
// dark or the light colours.
void applyControlColors(bool aDark);

} // namespace qv
