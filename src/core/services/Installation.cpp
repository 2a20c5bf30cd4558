#include "services/Installation.h"

#include "BuildSettings.h"
#include "database/Datamodule.h"
#include "files/DataFolder.h"
#include "files/DesktopEntry.h"
#include "platform/AccountIdentity.h"
#include "platform/Clock.h"
#include "platform/RuntimeFolder.h"
#include "platform/SafeRead.h"
#include "platform/SafeWrite.h"
#include "platform/ShellState.h"
#include "platform/VersionInfo.h"
#include "security/KeyStore.h"
#include "services/AppContext.h"
#include "services/InstallManifest.h"
#include "services/ProductIcon.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

const QString kEntryName = QStringLiteral("quorvista.desktop");
const QString kIconName = QStringLiteral("quorvista.svg");
// Keys of our own in the entries: the version marks an entry as the one that
// records the installation, the launcher mark the desktop launcher.
const QString kVersionKey = QStringLiteral("X-Quorvista-Version");
const QString kLauncherKey = QStringLiteral("X-Quorvista-Launcher");
const QString kUninstallAction = QStringLiteral("Desktop Action Uninstall");
// A menu entry is small; anything far larger is not one of ours.
constexpr qint64 kEntryMaxBytes = 64 << 10;
// How long a second installation waits for the first before giving up.
constexpr int kInstallLockWait = 60000;

QString withReason(const QString& aWhat, const QString& aPath, const QString& aReason = {})
{
    QString line = aWhat + QStringLiteral(" ") + QDir::toNativeSeparators(aPath);
    if (!aReason.isEmpty())
        line += QStringLiteral(": ") + aReason;
    return line;
}

std::optional<TDesktopEntry> readEntry(const QString& aPath)
{
    const std::optional<QByteArray> text = readRegularFile(aPath, kEntryMaxBytes);
    if (!text)
        return std::nullopt;
    return TDesktopEntry::fromText(*text);
}

// The first argument of an entry's command, when it can be read.
QString entryExecutable(const TDesktopEntry& aEntry)
{
    const std::optional<QString> exec = aEntry.value(kDesktopEntryGroup, QStringLiteral("Exec"));
    if (!exec)
        return {};
    const std::optional<QStringList> arguments = splitExec(*exec);
    return arguments && !arguments->isEmpty() ? arguments->first() : QString();
}

// Removes a file or, for a folder of the program, the folder with all it
// holds. A link is removed itself and never followed, so nothing outside the
// program's folder is touched through it.
bool removeEntry(const QString& aPath, QString* aReason)
{
    const QFileInfo info(aPath);
    if (!info.exists() && !info.isSymLink())
        return true;
    bool removed = false;
    if (info.isSymLink() || !info.isDir()) {
        QFile file(aPath);
        removed = file.remove();
        if (!removed && aReason)
            *aReason = file.errorString();
    } else {
        removed = QDir(aPath).removeRecursively();
        if (!removed && aReason)
            *aReason = QStringLiteral("some of its files could not be removed");
    }
    return removed;
}

// The install lock, held for a removal; the runtime folder goes with it
// when nothing else (a running copy's instance lock) is left in it.
struct TRuntimeLock {
    explicit TRuntimeLock(const QString& aPath) : Lock(aPath), Folder(QFileInfo(aPath).path())
    {
        Lock.setStaleLockTime(0);
    }
    ~TRuntimeLock()
    {
        Lock.unlock();
        if (!Folder.isEmpty() && Folder != QLatin1String("."))
            QDir().rmdir(Folder);
    }
    QLockFile Lock;
    QString Folder;
};

// A real folder of this account's (not a link to one).
bool isOwnFolder(const QString& aPath)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(aPath).constData(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == ::getuid();
}

// What TInstallManifest records for a file that will hold aContent.
QByteArray hashOfContent(const QByteArray& aContent)
{
    return QCryptographicHash::hash(aContent, QCryptographicHash::Sha256).toHex();
}

// Something (a file, a link, a folder) has the name.
bool present(const QString& aPath)
{
    return QFileInfo::exists(aPath) || QFileInfo(aPath).isSymLink();
}

QString executablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

QString desktopFolder()
{
    const QString home = QDir::homePath();
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = home + QStringLiteral("/.config");
    QString desktop = home + QStringLiteral("/Desktop");
    // user-dirs.dirs is a shell fragment, read here as data and never run:
    // XDG_DESKTOP_DIR="$HOME/…" or an absolute path.
    if (const std::optional<QByteArray> dirs =
            readRegularFile(config + QStringLiteral("/user-dirs.dirs"), kEntryMaxBytes)) {
        for (const QByteArray& raw : dirs->split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (!line.startsWith(QLatin1String("XDG_DESKTOP_DIR=")))
                continue;
            QString value = line.mid(int(qstrlen("XDG_DESKTOP_DIR=")));
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            if (value == QLatin1String("$HOME") || value.startsWith(QLatin1String("$HOME/")))
                desktop = home + value.mid(5);
            else if (QDir::isAbsolutePath(value))
                desktop = value;
        }
    }
    desktop = QDir::cleanPath(desktop);
    return desktop == QDir::cleanPath(home) ? QString() : desktop;
}

TInstallPaths TInstallPaths::current()
{
    TInstallPaths paths;
    paths.DataFolder = dataFolder();
    paths.Applications = dataHome() + QStringLiteral("/applications");
    paths.Desktop = desktopFolder();
    paths.KeyFolder = TKeyStore::defaultFolder();
    paths.Executable = executablePath();
    paths.Version = getVersion();
    return paths;
}

QString TInstallPaths::target() const
{
    return DataFolder + QLatin1Char('/') + getFileInfo(2);
}

QString TInstallPaths::iconFile() const
{
    return DataFolder + QLatin1Char('/') + kIconName;
}

QString TInstallPaths::entryFile() const
{
    return Applications + QLatin1Char('/') + kEntryName;
}

QString TInstallPaths::shortcutFile() const
{
    return Desktop.isEmpty() ? QString() : Desktop + QLatin1Char('/') + kEntryName;
}

QString TRemovalResult::message() const
{
    QStringList lines = Failures;
    if (!Kept.isEmpty())
        lines.append(QStringLiteral("kept files that are not the program's: ")
                     + Kept.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

TInstallation::TInstallation(TInstallPaths aPaths) : FPaths(std::move(aPaths)) {}

TInstallation TInstallation::current()
{
    return TInstallation(TInstallPaths::current());
}

bool TInstallation::isProgramFile(const QString& aName)
{
    static const QStringList files = {
        QString::fromLatin1(kDatabaseFile),
        QString::fromLatin1(kDatabaseFile) + QStringLiteral("-journal"),
        QString::fromLatin1(kSettingsFile),
        QString::fromLatin1(kLanguageFile),
        QString::fromLatin1(kPositionsFile),
        getFileInfo(2),
        kIconName,
        TInstallManifest::fileName(),
    };
    if (files.contains(aName))
        return true;
    // The backups, and backups set aside after a change of the lock code
    // ("backup yyyy-mm-dd hh-nn-ss — " and the localized "old lock code"),
    // by their exact shape: a folder merely starting with "backup" is not
    // the program's.
    static const QRegularExpression retired(QStringLiteral(
        "^backup \\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2} — (old lock code|ескі бұғаттау коды|старый код "
        "блокировки|старий код блокування)$"));
    if (aName == QString::fromLatin1(kBackupFolder) || retired.match(aName).hasMatch())
        return true;
    // A temporary that an all-or-nothing write or a re-key left behind when
    // it was cut off: only the names the program itself makes.
    static const QRegularExpression temporary(
        QStringLiteral("^(\\.(quorvista\\.[dqpb]|quorvista\\.d\\.[A-Za-z0-9]{6}\\.part|quorvista\\.svg|"
                       "quorvista\\.install|%1)"
                       "\\.[0-9a-f]{1,16}\\.tmp"
                       "|quorvista\\.d\\.[A-Za-z0-9]{6}\\.part(-journal)?|quorvista\\.d\\.next)$")
            .arg(QRegularExpression::escape(getFileInfo(2))));
    return temporary.match(aName).hasMatch();
}

std::optional<TInstalledEntry> TInstallation::installedEntry() const
{
    const std::optional<TDesktopEntry> entry = readEntry(FPaths.entryFile());
    if (!entry)
        return std::nullopt;
    const std::optional<QString> version = entry->value(kDesktopEntryGroup, kVersionKey);
    if (!version)
        return std::nullopt;
    return TInstalledEntry{*version, entryExecutable(*entry)};
}

bool TInstallation::packaged() const
{
    // A prefix with the program's own menu entry, outside the account's
    // folders: a system-wide installation (a package, or an unpacked tree
    // under /opt), which the account neither copies nor updates.
    const QFileInfo executable(FPaths.Executable);
    const QString prefix = QDir::cleanPath(executable.absolutePath() + QStringLiteral("/.."));
    const QString path = executable.absoluteFilePath();
    const QString home = QDir::cleanPath(QDir::homePath()) + QLatin1Char('/');
    return QFileInfo(prefix + QStringLiteral("/share/applications/") + kEntryName).isFile()
           && !path.startsWith(home) && !path.startsWith(FPaths.DataFolder + QLatin1Char('/'));
}

QString TInstallation::lockFile() const
{
    // In the account's private runtime folder: a lock in a shared folder
    // could be taken by any account to hold this one's installs up.
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/install.lock");
}

TInstallManifest TInstallation::manifest() const
{
    TInstallManifest manifest(FPaths.DataFolder + QLatin1Char('/') + TInstallManifest::fileName());
    if (isOwnFolder(FPaths.DataFolder))
        manifest.load();
    return manifest;
}

QByteArray TInstallation::entryText() const
{
    const QString target = FPaths.target();
    const QString exec = quoteExecArgument(target).value_or(QString());
    const QFileInfo installed(target);
    TDesktopEntry entry;
    const QString group = kDesktopEntryGroup;
    entry.set(group, QStringLiteral("Type"), QStringLiteral("Application"));
    entry.set(group, QStringLiteral("Version"), QStringLiteral("1.4"));
    entry.set(group, QStringLiteral("Name"), QStringLiteral("Quorvista"));
    entry.set(group, QStringLiteral("GenericName"), QStringLiteral("Employee Directory"));
    entry.set(group, QStringLiteral("Comment"), QStringLiteral("Your organisation's employee directory"));
    entry.set(group, QStringLiteral("Exec"), exec);
    entry.set(group, QStringLiteral("TryExec"), target);
    entry.set(group, QStringLiteral("Icon"), FPaths.iconFile());
    entry.set(group, QStringLiteral("Terminal"), QStringLiteral("false"));
    entry.set(group, QStringLiteral("Categories"), QStringLiteral("Office;ContactManagement;"));
    entry.set(group, QStringLiteral("StartupWMClass"), QStringLiteral("quorvista"));
    entry.set(group, QStringLiteral("Actions"), QStringLiteral("Uninstall;"));
    // What the system's list of installed programs would show.
    entry.set(group, kVersionKey, FPaths.Version);
    entry.set(group, QStringLiteral("X-Quorvista-InstallDate"),
              QDateTime::fromSecsSinceEpoch(clock().nowLocalSeconds(), Qt::UTC)
                  .toString(QStringLiteral("yyyyMMdd")));
    entry.set(group, QStringLiteral("X-Quorvista-EstimatedSize"), QString::number(installed.size() / 1024));
    entry.set(group, QStringLiteral("X-Quorvista-InstallLocation"), FPaths.DataFolder + QLatin1Char('/'));
    entry.set(group, QStringLiteral("X-Quorvista-Publisher"), getFileInfo(1));
    entry.set(group, QStringLiteral("X-Quorvista-Support"), QString::fromUtf8(build::kSupportEmail));
    entry.set(group, QStringLiteral("X-Quorvista-HelpLink"), QString::fromUtf8(build::kSourceRepository));
    entry.set(group, QStringLiteral("X-Quorvista-UpdateInfo"), QString::fromUtf8(build::kVendorSite));
    entry.set(kUninstallAction, QStringLiteral("Name"), QStringLiteral("Remove Quorvista"));
    entry.set(kUninstallAction, QStringLiteral("Exec"), exec + QStringLiteral(" /uninstall"));
    return entry.toText();
}

QByteArray TInstallation::shortcutText() const
{
    TDesktopEntry entry;
    const QString group = kDesktopEntryGroup;
    entry.set(group, QStringLiteral("Type"), QStringLiteral("Application"));
    entry.set(group, QStringLiteral("Version"), QStringLiteral("1.4"));
    entry.set(group, QStringLiteral("Name"), QStringLiteral("Quorvista"));
    entry.set(group, QStringLiteral("Exec"), quoteExecArgument(FPaths.target()).value_or(QString()));
    entry.set(group, QStringLiteral("Icon"), FPaths.iconFile());
    entry.set(group, QStringLiteral("Terminal"), QStringLiteral("false"));
    entry.set(group, kLauncherKey, QStringLiteral("true"));
    return entry.toText();
}

TInstallResult TInstallation::installSelf() const
{
    if (packaged())
        return {
            TInstallOutcome::Packaged,
            QStringLiteral("Quorvista was installed by the system's package manager, which also updates it")};
    const QString target = FPaths.target();
    if (!quoteExecArgument(target))
        return {
            TInstallOutcome::Failed,
            withReason(QStringLiteral("cannot install into"), FPaths.DataFolder,
                       QStringLiteral("the path holds a control character, which no menu entry can name"))};

    // A second copy started at the same moment waits here, then finds the
    // version it would install already registered.
    const QString lockPath = lockFile();
    if (lockPath.isEmpty())
        return {TInstallOutcome::Failed, QStringLiteral("no private runtime folder for the install lock")};
    QLockFile lock(lockPath);
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kInstallLockWait))
        return {TInstallOutcome::Failed,
                QStringLiteral("another installation of Quorvista is still running")};

    // A menu entry of the same name that the installation did not write (its
    // manifest does not list it) is someone else's: it is neither replaced
    // nor, later, removed.
    TInstallManifest written = manifest();
    if (present(FPaths.entryFile()) && !written.lists(FPaths.entryFile()))
        return {TInstallOutcome::Failed,
                withReason(QStringLiteral("a menu entry that is not Quorvista's is in the way:"),
                           FPaths.entryFile())};
    if (!QDir().mkpath(FPaths.DataFolder))
        return {TInstallOutcome::Failed,
                withReason(QStringLiteral("cannot create the folder"), FPaths.DataFolder)};

    // An entry that records an equal or newer version of this very
    // installation leaves everything as it is; one that was edited to start
    // something else is written anew.
    if (const std::optional<TInstalledEntry> entry = installedEntry())
        if (entry->Executable == target && compareVersions(entry->Version, FPaths.Version) != -1
            && QFileInfo(target).isFile())
            return {TInstallOutcome::UpToDate,
                    QStringLiteral("Quorvista %1 is installed already").arg(entry->Version)};

    const bool first = !present(target);
    TInstallOutcome outcome = TInstallOutcome::Registered;
    if (first || FPaths.Executable != target) {
        if (!first && !written.lists(target))
            return {TInstallOutcome::Failed,
                    withReason(QStringLiteral("cannot copy the program to"), target,
                               QStringLiteral("a file that Quorvista did not write is in the way"))};
        // Recorded before it is written: a copy cut off leaves a file whose
        // content differs, which removal then leaves alone.
        const QByteArray program = TInstallManifest::contentHash(FPaths.Executable);
        if (program.isEmpty())
            return {TInstallOutcome::Failed,
                    withReason(QStringLiteral("cannot read the program"), FPaths.Executable)};
        written.expect(target, program);
        if (!written.save())
            return {TInstallOutcome::Failed,
                    withReason(QStringLiteral("cannot copy the program to"), target,
                               QStringLiteral("cannot write ") + QDir::toNativeSeparators(written.file()))};
        // The copy replaces the installed file in one step (a running copy
        // keeps its own, now unnamed, file); a link or other non-file planted
        // at the target is refused, not written through.
        const TWriteResult copied = copyFileSafely(FPaths.Executable, target);
        if (!copied)
            return {TInstallOutcome::Failed,
                    withReason(QStringLiteral("cannot copy the program to"), target, copied.Error)};
        outcome = first ? TInstallOutcome::Installed : TInstallOutcome::Updated;
    }
    // Writable for the next update and runnable, whatever the umask said.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                      | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // The icon is the program's own picture; a failure, or a file of the
    // name that is not the program's, leaves the entries without one, which
    // the menu can live with.
    if (!present(FPaths.iconFile()) || written.lists(FPaths.iconFile())) {
        const QByteArray icon = productIconSvg().toUtf8();
        written.expect(FPaths.iconFile(), hashOfContent(icon));
        if (written.save())
            writeFileSafely(FPaths.iconFile(), icon);
    }

    if (!QDir().mkpath(FPaths.Applications))
        return {TInstallOutcome::Failed,
                withReason(QStringLiteral("cannot create the folder"), FPaths.Applications)};
    const QByteArray entry = entryText();
    written.expect(FPaths.entryFile(), hashOfContent(entry));
    if (!written.save())
        return {TInstallOutcome::Failed, withReason(QStringLiteral("cannot write"), written.file())};
    const TWriteResult saved = writeFileSafely(FPaths.entryFile(), entry);
    if (!saved)
        return {TInstallOutcome::Failed,
                withReason(QStringLiteral("cannot write the menu entry"), FPaths.entryFile(), saved.Error)};
    if (outcome == TInstallOutcome::Installed)
        createShortcuts(written);

    switch (outcome) {
    case TInstallOutcome::Installed:
        return {outcome, QStringLiteral("Quorvista %1 is installed in %2")
                             .arg(FPaths.Version, QDir::toNativeSeparators(FPaths.DataFolder))};
    case TInstallOutcome::Updated:
        return {outcome, QStringLiteral("Quorvista is updated to %1").arg(FPaths.Version)};
    default: return {outcome, QStringLiteral("Quorvista %1 is registered").arg(FPaths.Version)};
    }
}

bool TInstallation::createShortcuts() const
{
    TInstallManifest written = manifest();
    return createShortcuts(written);
}

bool TInstallation::createShortcuts(TInstallManifest& aManifest) const
{
    const QString shortcut = FPaths.shortcutFile();
    // A missing desktop folder is not made: the launcher is skipped and the
    // menu entry serves alone.
    if (shortcut.isEmpty() || !QFileInfo(FPaths.Desktop).isDir())
        return false;
    // A launcher of the same name that the program did not put there stays.
    if (present(shortcut) && !aManifest.lists(shortcut))
        return false;
    const QByteArray text = shortcutText();
    aManifest.expect(shortcut, hashOfContent(text));
    if (!aManifest.save() || !writeFileSafely(shortcut, text))
        return false;
    // Desktops start launchers only when they are marked as runnable.
    QFile::setPermissions(shortcut, QFile::permissions(shortcut) | QFileDevice::ExeOwner);
    return true;
}

void TInstallation::removeShortcuts() const
{
    TInstallManifest written = manifest();
    removeShortcuts(written);
    written.keepOnlyMatching();
    written.save();
}

void TInstallation::removeShortcuts(TInstallManifest& aManifest) const
{
    const QString shortcut = FPaths.shortcutFile();
    // A launcher of the same name that the program did not put there, or
    // one edited since, stays.
    if (!shortcut.isEmpty() && aManifest.matches(shortcut) && QFile::remove(shortcut))
        aManifest.forget(shortcut);
}

TRemovalResult TInstallation::removeProgramFolder() const
{
    TRemovalResult result;
    const QFileInfo folder(FPaths.DataFolder);
    if (!folder.exists())
        return result;
    if (folder.isSymLink() || !folder.isDir()) {
        result.Kept.append(QDir::toNativeSeparators(FPaths.DataFolder));
        return result;
    }
    // The copy of the program and its icon go while their content is what
    // the installation wrote; the manifest goes once nothing it lists is left.
    TInstallManifest written = manifest();
    const QDir dir(FPaths.DataFolder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& each : entries) {
        const QString path = each.filePath();
        const bool installed = path == FPaths.target() || path == FPaths.iconFile();
        if (!isProgramFile(each.fileName()) || (installed && !written.matches(path))) {
            result.Kept.append(QDir::toNativeSeparators(path));
            continue;
        }
        if (path == written.file())
            continue;
        QString reason;
        if (!removeEntry(each.filePath(), &reason))
            result.Failures.append(withReason(QStringLiteral("cannot remove"), each.filePath(), reason));
    }
    // What is still listed could not be removed; the manifest goes with the
    // last of it.
    written.keepOnlyMatching();
    if (!written.save())
        result.Failures.append(withReason(QStringLiteral("cannot write"), written.file()));
    if (result.Kept.isEmpty() && result.Failures.isEmpty() && written.isEmpty()
        && !QDir().rmdir(FPaths.DataFolder))
        result.Failures.append(withReason(QStringLiteral("cannot remove the folder"), FPaths.DataFolder));
    return result;
}

TRemovalResult TInstallation::removeSelf(bool aKeepInstalled, bool aFull) const
{
    TRemovalResult result;
    // An installation and a removal never run at once (the same lock as
    // installSelf's).
    const QString lockPath = lockFile();
    TRuntimeLock lock(lockPath);
    if (lockPath.isEmpty() || !lock.Lock.tryLock(kInstallLockWait)) {
        result.Failures.append(
            QStringLiteral("another installation or removal of Quorvista is still running"));
        return result;
    }
    if (FCloseDatabase)
        FCloseDatabase();
    QString reason;
    // Through a data folder or key folder that is a link the files of
    // whatever it leads to would go: such a folder is kept, and said.
    const bool ownDataFolder = isOwnFolder(FPaths.DataFolder);
    if (!ownDataFolder && (QFileInfo::exists(FPaths.DataFolder) || QFileInfo(FPaths.DataFolder).isSymLink()))
        result.Kept.append(QDir::toNativeSeparators(FPaths.DataFolder));
    const QString backup = FPaths.DataFolder + QLatin1Char('/') + QString::fromLatin1(kBackupFolder);
    if (ownDataFolder && !removeEntry(backup, &reason))
        result.Failures.append(withReason(QStringLiteral("cannot remove"), backup, reason));

    const TKeyStore keys(FPaths.KeyFolder, currentAccount());
    if (!isOwnFolder(FPaths.KeyFolder)) {
        if (QFileInfo::exists(FPaths.KeyFolder) || QFileInfo(FPaths.KeyFolder).isSymLink())
            result.Kept.append(QDir::toNativeSeparators(FPaths.KeyFolder));
    } else {
        if (QFileInfo::exists(keys.keyFile()) && !keys.deleteKey())
            result.Failures.append(withReason(QStringLiteral("cannot remove the key"), keys.keyFile()));
        QDir().rmdir(FPaths.KeyFolder); // the store's own folder, only when empty
    }

    if (!aFull)
        return result;
    const QString settings = FPaths.DataFolder + QLatin1Char('/') + QString::fromLatin1(kSettingsFile);
    if (ownDataFolder && !removeEntry(settings, &reason))
        result.Failures.append(withReason(QStringLiteral("cannot remove"), settings, reason));
    const bool wasInstalled = installed();
    if (aKeepInstalled && wasInstalled) {
        result.KeptInstalled = true;
        return result;
    }
    // The entry and the launcher go when they are what the installation
    // wrote, before the data folder, which holds the manifest that says so.
    TInstallManifest written = manifest();
    if (written.matches(FPaths.entryFile())) {
        if (removeEntry(FPaths.entryFile(), &reason))
            written.forget(FPaths.entryFile());
        else
            result.Failures.append(withReason(QStringLiteral("cannot remove"), FPaths.entryFile(), reason));
        // The menu folder goes only when the program's entry was all it held.
        QDir().rmdir(FPaths.Applications);
    }
    removeShortcuts(written);
    // An entry or launcher changed since it was written is no longer the
    // installation's; one that could not be removed stays listed for the
    // next removal.
    written.keepOnlyMatching();
    if (ownDataFolder && !written.save())
        result.Failures.append(withReason(QStringLiteral("cannot write"), written.file()));
    if (ownDataFolder) {
        const TRemovalResult folder = removeProgramFolder();
        result.Failures += folder.Failures;
        result.Kept += folder.Kept;
    }
    return result;
}

void runSilentInstall()
{
    TInstallation::current().installSelf();
}

bool installAfterOnboarding(bool aOperator, const QString& aWebsiteAddress)
{
    if (!aOperator && isDemoAddress(aWebsiteAddress))
        return false;
    return TInstallation::current().installSelf().ok();
}

TRemovalResult runRemoval(TAppContext& aContext, bool aKeepIfInstalled, bool aFull)
{
    TInstallation installation(TInstallPaths::current());
    installation.setCloseDatabase([&aContext]() { aContext.module().close(); });
    return installation.removeSelf(aKeepIfInstalled, aFull);
}

TRemovalResult removeDemoProfile(TAppContext& aContext)
{
    return runRemoval(aContext, true, true);
}

TMachineKey ensureMachineKey(QString* aDetail)
{
    const TKeyStore keys = TKeyStore::forCurrentAccount();
    if (!keys.serviceRunning())
        return TMachineKey::StoreDisabled;
    TMachineKey found = TMachineKey::Ready;
    switch (keys.keyFileState()) {
    case TKeyStore::KeyFileState::Unreadable:
        if (aDetail)
            *aDetail = keys.keyFile();
        return TMachineKey::Unreadable;
    case TKeyStore::KeyFileState::Damaged: {
        const QString aside = keys.keepDamagedKeyAside();
        if (aside.isEmpty())
            return TMachineKey::RestartNeeded;
        if (aDetail)
            *aDetail = aside;
        found = TMachineKey::Replaced;
        break;
    }
    case TKeyStore::KeyFileState::Absent:
    case TKeyStore::KeyFileState::Loads: break;
    }
    return keys.prepareKey(false) ? found : TMachineKey::RestartNeeded;
}

} // namespace qv
