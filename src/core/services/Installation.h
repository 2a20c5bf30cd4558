#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qv {

class TAppContext;
class TInstallManifest;

// Where an installation for the current account lives. Nothing of it lies
// outside the account's own folders.
struct TInstallPaths {
    QString DataFolder;   // the data folder; the installed executable and its icon live here
    QString Applications; // the account's menu entries (<data home>/applications)
    QString Desktop;      // the account's desktop folder; it may not exist
    QString KeyFolder;    // the machine-bound key store
    QString Executable;   // the running executable
    QString Version;      // the running program's version, "major.minor.release.build"

    // The paths of the running program and account.
    static TInstallPaths current();

    QString target() const;       // the installed executable
    QString iconFile() const;     // the icon the entries show
    QString entryFile() const;    // the menu entry, which also records the installed version
    QString shortcutFile() const; // the launcher on the desktop
};

// The desktop folder of the account: XDG_DESKTOP_DIR of user-dirs.dirs, else
// ~/Desktop; empty when the desktop is the home folder itself.
QString desktopFolder();

// What an installation run did.
enum class TInstallOutcome {
    Installed,  // first installation: copy, entry, desktop launcher
    Updated,    // a newer program replaced the installed one and rewrote the entry
    Registered, // the installed program itself rewrote its entry (nothing copied)
    UpToDate,   // an equal or newer version is installed: nothing changed
    Packaged,   // the system's package manager installed this copy: nothing to do
    Failed,     // see the message; nothing half-done is left
};

struct TInstallResult {
    TInstallOutcome Outcome = TInstallOutcome::Failed;
    QString Message; // one line in plain English, for the command line

    bool ok() const { return Outcome != TInstallOutcome::Failed; }
};

struct TRemovalResult {
    QStringList Failures; // what could not be removed, with the reason
    QStringList Kept;     // files in the data folder that are not the program's, left alone
    bool KeptInstalled = false;

    bool ok() const { return Failures.isEmpty(); }
    // Plain English lines for the command line.
    QString message() const;
};

// The entry of an installed program, as read back from the menu entry.
struct TInstalledEntry {
    QString Version;
    QString Executable; // the first argument of its command
};

// The program installs itself for the account, without a separate installer
// and without administrator rights: it copies its executable into the data
// folder, writes a menu entry that records the installed version (and offers
// the removal as an action), and puts a launcher on the desktop; each of these
// files is recorded with a hash of its content in the data folder's manifest.
// Removal deletes exactly the program's own files: what the installation
// wrote while its content is still what was recorded, the files the program
// keeps in the data folder, and the key of the key store. Every other file
// found there stays where it is and is named in the result.
class TInstallation {
public:
    explicit TInstallation(TInstallPaths aPaths);
    static TInstallation current();

    const TInstallPaths& paths() const { return FPaths; }

    // Runs before the profile's files go (the database is closed so that its
    // file is not held open).
    void setCloseDatabase(std::function<void()> aClose) { FCloseDatabase = std::move(aClose); }

    // Our menu entry, when there is one (an entry of the same name that the
    // program did not write does not count).
    std::optional<TInstalledEntry> installedEntry() const;
    bool installed() const { return installedEntry().has_value(); }
    // The running copy is installed for the whole system (by the package
    // manager): its prefix outside the account's home holds the program's
    // menu entry. Such a copy is updated by the package manager, never copied.
    bool packaged() const;

    // Installs or updates for the account. Two runs at the same time take
    // turns. Nothing is copied over an equal or newer installed version.
    TInstallResult installSelf() const;
    // The desktop launcher, when the desktop folder exists; false when it
    // does not or cannot be written, or a launcher the installation did not
    // write has the name (the menu entry serves then).
    bool createShortcuts() const;
    // Removes the launcher while it is the one the installation wrote.
    void removeShortcuts() const;

    // Removal at three strengths:
    //   (false, true)  the program's complete removal for the account;
    //   (true, true)   the profile goes, an installed program stays installed;
    //   (false, false) the backups and the machine-bound key only.
    TRemovalResult removeSelf(bool aKeepInstalled, bool aFull) const;
    // The program's files in the data folder and the folder itself when that
    // leaves it empty (repeatable: a closing copy may still have written).
    TRemovalResult removeProgramFolder() const;

    // The names of the files and folders the program keeps in its data folder.
    static bool isProgramFile(const QString& aName);

private:
    QString lockFile() const;
    // The manifest of what the installation wrote; it lists nothing when the
    // data folder is not a real folder of this account's.
    TInstallManifest manifest() const;
    bool createShortcuts(TInstallManifest& aManifest) const;
    void removeShortcuts(TInstallManifest& aManifest) const;
    QByteArray entryText() const;
    QByteArray shortcutText() const;

    TInstallPaths FPaths;
    std::function<void()> FCloseDatabase;
};

// The silent install or update that runs before the catalogue starts; it
// reports nothing to the user.
void runSilentInstall();

// The first start after onboarding: the operator's program is installed for
// the account, a user's too unless the website is a demonstration site (a
// demo session leaves nothing behind). False when nothing was installed.
bool installAfterOnboarding(bool aOperator, const QString& aWebsiteAddress);

// Removal as the main window ends: aKeepIfInstalled keeps an installed
// program, aFull removes the profile (else backups and the machine-bound key
// only). The context's database is closed first.
TRemovalResult runRemoval(TAppContext& aContext, bool aKeepIfInstalled, bool aFull);

// The end of a demonstration session: the local profile goes, an installed
// program stays.
TRemovalResult removeDemoProfile(TAppContext& aContext);

// What the start found about the machine-bound key store.
enum class TMachineKey {
    Ready,         // the key exists (made when it was missing, never replaced)
    StoreDisabled, // the store cannot be used at all: the program must close
    RestartNeeded, // the store is there but its key could not be loaded or made
    Replaced,      // the key file was damaged: kept aside, a new key made
    Unreadable,    // the key file cannot be read: a restart would not help
};

// Makes sure the machine-bound key of the current account exists, so that a
// lock code can be encrypted later. A damaged key file is kept aside before
// a new key replaces it, an unreadable one is left alone; aDetail gets the
// file kept aside or the unreadable file.
TMachineKey ensureMachineKey(QString* aDetail = nullptr);

} // namespace qv
