#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// What the first command-line argument asks for (trimmed, lower-cased).
enum class TStartCommand {
    Run,         // no argument: a normal start (Shift may still ask for maintenance)
    Install,     // "/s": install or update silently, then exit
    Uninstall,   // "/uninstall": remove the program and close a running copy
    Maintenance, // any other argument
};
TStartCommand startCommand(const QStringList& aArguments);

// Maintenance mode: started with an argument (other than the two switches,
// which never reach the window) or with Shift held and no argument.
bool isMaintenanceStart(const QStringList& aArguments, bool aShiftHeld);

// The frame the main window opens with.
enum class TStartFrame { Maintenance, Catalogue, Wizard };
TStartFrame decideStart(bool aMaintenance, bool aHasDatabase, bool aHasSettings);

// The same decision from the files in the data folder.
TStartFrame decideStartFromFiles(bool aMaintenance);

// The files a wizard start removes: database, positions and settings.
QStringList startLeftovers();
// Deletes every leftover that exists; false when one could not be deleted.
bool removeStartLeftovers();

// Removes what a killed save or copy left in aFolder: the temporaries
// ".quorvista.<d|q|p|b>.<hex>.tmp" of a file written all-or-nothing,
// "quorvista.d.XXXXXX.part" (and its journal) of a database re-keyed or
// unpacked beside the real one, and ".quorvista.d.XXXXXX.part.<hex>.tmp"
// of its copy. Only regular files of exactly those names go (never the staged
// "quorvista.d.next", which the next open finishes). Run at start, while
// this instance alone holds the profile. Returns how many went.
int removeStrayTemporaries(const QString& aFolder);

} // namespace qv
