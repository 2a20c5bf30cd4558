#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusVariant;
class QWidget;

namespace qv {

// Follows the desktop's regional format while the program runs: where the
// settings portal reports a new region, it becomes the user's locale and
// the window gets a LocaleChange, as it does when Qt itself sees one; the
// window then re-texts, re-dates and re-sorts what it shows.
class TDesktopLocale : public QObject {
    Q_OBJECT
public:
    explicit TDesktopLocale(QWidget* aWindow, const QDBusConnection& aBus = QDBusConnection::sessionBus());

private Q_SLOTS:
    void settingChanged(const QString& aNamespace, const QString& aKey, const QDBusVariant& aValue);

private:
    QWidget* FWindow;
};

} // namespace qv
