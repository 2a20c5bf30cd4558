#include "platform/RegionalSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace qv {

namespace {

// One program with at most one argument ("" for none).
struct TTool {
    const char* Program;
    const char* Argument;
};

struct TDesktopTools {
    const char* Desktop; // as XDG_CURRENT_DESKTOP names it, compared without case
    TTool Tools[4];      // ends at the first empty program
};

// Each desktop's own way to its regional formats, newest first. XFCE has no
// page of its own for them; its settings manager is where its users look.
const TDesktopTools kDesktops[] = {
    {"GNOME", {{"gnome-control-center", "region"}}},
    {"Unity", {{"gnome-control-center", "region"}, {"unity-control-center", "language"}}},
    {"KDE",
     {{"systemsettings", "kcm_regionandlang"},
      {"kcmshell6", "kcm_regionandlang"},
      {"kcmshell5", "kcm_regionandlang"},
      {"kcmshell5", "formats"}}},
    {"XFCE", {{"xfce4-settings-manager", ""}}},
    {"X-Cinnamon", {{"cinnamon-settings", "region"}}},
    {"LXQt", {{"lxqt-config-locale", ""}}},
};

} // namespace

std::optional<TDesktopCommand> regionalSettingsCommand(const QString& aDesktops, const TProgramFinder& aFind)
{
    for (const QString& desktop : aDesktops.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        for (const TDesktopTools& tools : kDesktops) {
            if (desktop.trimmed().compare(QLatin1String(tools.Desktop), Qt::CaseInsensitive) != 0)
                continue;
            for (const TTool& tool : tools.Tools) {
                if (!tool.Program)
                    break;
                const QString path = aFind(QString::fromLatin1(tool.Program));
                if (path.isEmpty())
                    continue;
                TDesktopCommand command{path, {}};
                if (*tool.Argument)
                    command.Arguments.append(QString::fromLatin1(tool.Argument));
                return command;
            }
        }
    }
    return std::nullopt;
}

bool openRegionalSettings()
{
    const std::optional<TDesktopCommand> command =
        regionalSettingsCommand(qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                                [](const QString& aName) { return QStandardPaths::findExecutable(aName); });
    return command && QProcess::startDetached(command->Program, command->Arguments);
}

} // namespace qv
