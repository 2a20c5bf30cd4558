/*
 * Turns hints about the desktop's colour scheme into one dark-or-light answer. readLocalThemeHints
 * gathers the environment and settings-file hints and leaves the portal's empty;
 * desktopPrefersDark works only on the struct it is given, asks the sources in a fixed order and
 * stops at the first that says something.
 */
#include "platform/DesktopTheme.h"

#include "platform/SafeRead.h"
#include <QDir>
#include <QFile>
#include <QStringList>

namespace qv {

namespace {

// The value of aKey in an ini text, or an empty text.
QString iniValue(const QString& aText, const QString& aKey)
{
    const QStringList lines = aText.split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The first matching line wins, whatever section it is in. A line without '=' or with
        // nothing before it is skipped; "a = b=c" gives "b=c".
        if (equals > 0 && line.left(equals).trimmed() == aKey)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

bool themeNameIsDark(const QString& aName)
{
    return aName.contains(QLatin1String("dark"), Qt::CaseInsensitive);
}

} // namespace

bool desktopPrefersDark(const TDesktopThemeHints& aHints)
{
    // 0 falls through to the GTK hints; any other value but 1 means light.
    if (aHints.PortalColorScheme && *aHints.PortalColorScheme != 0)
        return *aHints.PortalColorScheme == 1;
    if (!aHints.GtkThemeVariable.isEmpty())
        return themeNameIsDark(aHints.GtkThemeVariable);
    const QString preferDark = iniValue(aHints.GtkSettingsText,
                                        QStringLiteral("gtk-application-prefer-dark-theme"));
    // An explicit value ends the search: "0" gives light even when the theme name contains "dark".
    if (!preferDark.isEmpty())
        return preferDark == QLatin1String("1") || preferDark.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return themeNameIsDark(iniValue(aHints.GtkSettingsText, QStringLiteral("gtk-theme-name")));
}

TDesktopThemeHints readLocalThemeHints()
{
    TDesktopThemeHints hints;
    hints.GtkThemeVariable = qEnvironmentVariable("GTK_THEME");
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::homePath() + QStringLiteral("/.config");
    QFile settings;
    if (openRegularFile(settings, configHome + QStringLiteral("/gtk-3.0/settings.ini")))
        hints.GtkSettingsText = QString::fromUtf8(settings.read(64 * 1024));
    return hints;
}

} // namespace qv
