/*
 * Works out whether the desktop prefers a dark theme, tells listeners when that changes, and
 * colours the scroll bars to match. One shared object, made on first use, combines local theme
 * hints with the portal's answer and keeps the verdict. A change notice from the portal carries no
 * verdict of its own: it only starts a new reading of all sources. The scroll bar colours are
 * separate and follow the flag their caller passes.
 */
#include "shell/Theme.h"

#include "platform/Colors.h"
#include "platform/DesktopTheme.h"
#include "shell/ColorConvert.h"

#include <QApplication>
#include <QStyle>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace qv {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// Unwraps the nested variants the portal answers with.
QVariant unwrap(QVariant aValue)
{
    // Each pass removes one layer, and the type test stops at the first value that is not a
    // QDBusVariant: a number wrapped twice takes two passes.
    while (aValue.canConvert<QDBusVariant>() && aValue.userType() == qMetaTypeId<QDBusVariant>())
        aValue = aValue.value<QDBusVariant>().variant();
    return aValue;
}

// An empty result means no answer: no session bus, an error reply, a reply without arguments or a
// value that is no number.
std::optional<uint> portalColorScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings,
                                                       QStringLiteral("Read"));
    call << kAppearance << kColorScheme;
    // The call blocks this thread for at most 500 ms; a portal that does not answer in time counts
    // as an error reply.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint value = unwrap(reply.arguments().first()).toUInt(&ok);
    return ok ? std::optional<uint>(value) : std::nullopt;
}

} // namespace

TSystemTheme& TSystemTheme::instance()
{
    static TSystemTheme theme;
    return theme;
}

TSystemTheme::TSystemTheme()
{
    FDark = read();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus no change notice can arrive, and the verdict moves only when refresh()
    // is called.
    if (bus.isConnected())
        bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"),
                    this, SLOT(portalSettingChanged(QString, QString, QVariant)));
}

bool TSystemTheme::read() const
{
    TDesktopThemeHints hints = readLocalThemeHints();
    hints.PortalColorScheme = portalColorScheme();
    return desktopPrefersDark(hints);
}

void TSystemTheme::refresh()
{
    const bool dark = read();
    if (dark == FDark)
        return;
    // Stored before the signal goes out, so that a slot asking dark() or getTheme() gets the new
    // answer.
    FDark = dark;
    Q_EMIT changed(FDark);
}

void TSystemTheme::portalSettingChanged(const QString& aNamespace, const QString& aKey,
                                        const QVariant&)
{
    if (aNamespace == kAppearance && aKey == kColorScheme)
        refresh();
}

bool getTheme(TThemeQuery aQuery)
{
    return aQuery == TThemeQuery::DesktopDark && TSystemTheme::instance().dark();
}

void applyControlColors(bool aDark)
{
    // Only scroll bars get a palette of their own: every other control sets
    // its colours itself.
    QPalette colors = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    // In light mode the style's standard palette goes out unchanged, which also removes the dark
    // colours of an earlier call.
    if (aDark) {
        const QColor back = toQColor(palette::kDarkBackground);
        const QColor handle = toQColor(palette::kSecondaryOnLight);
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase})
            colors.setColor(role, back);
        for (const QPalette::ColorRole role : {QPalette::Button, QPalette::Mid, QPalette::Dark, QPalette::Midlight})
            colors.setColor(role, handle);
        colors.setColor(QPalette::Light, handle.lighter(130));
        colors.setColor(QPalette::Shadow, back.darker(150));
        colors.setColor(QPalette::ButtonText, toQColor(palette::kSecondaryOnDark));
        colors.setColor(QPalette::WindowText, toQColor(palette::kSecondaryOnDark));
    }
    QApplication::setPalette(colors, "QScrollBar");
}

} // namespace qv
