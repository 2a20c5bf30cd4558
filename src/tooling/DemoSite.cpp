/*
 * Runs a demonstration site on this machine: one host per language, each with a server script and
 * a published directory of sample people. A start checks and locks the folder, then takes the
 * cheapest way that fits: use a site that is running, serve today's directories again, or clear
 * everything and publish anew. Publishing plays both roles in turn, first the administrator who
 * sets the host up, then the operator who fills it, and both talk to the server through the web
 * client. The state file is written after the last language, so its presence marks a completed
 * start.
 */
#include "tooling/DemoSite.h"

#include "BuildSettings.h"
#include "catalogue/SampleDirectory.h"
#include "exchange/AdministratorBase.h"
#include "exchange/DirectoryDownload.h"
#include "exchange/LocalDirectory.h"
#include "exchange/Publisher.h"
#include "exchange/ServerScript.h"
#include "exchange/WebClient.h"
#include "files/TreeRemoval.h"
#include "onboarding/WizardRules.h"
#include "platform/AccountIdentity.h"
#include "platform/Clock.h"
#include "security/OperatorKey.h"
#include "text/LocalizedText.h"
#include "tooling/ToolFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTimeZone>

namespace qv {

namespace {

// Marks a folder as a demonstration site's, so that only such a folder is
// ever cleared.
constexpr const char* kMarker = ".quorvista-demo-site";
// Holds one key=value pair per line; keepState() writes it and inspect() reads it, so a new key
// needs both.
constexpr const char* kStateFile = "site.state";
// How long a start waits for another start of the same folder.
constexpr int kStartLockWaitMs = 15 * 60 * 1000;

// The made-up operator of the sites. Its last part is odd, which no
// account identifier of this build has (they end in 1000 + 2 × uid), so no
// account here is ever taken for the operator.
constexpr const char* kMadeUpOperator = "2718281828-3141592653-1414213562-1001";

// Error texts here are plain English, so localized parts are translated to English before they are
// joined in; other text passes through unchanged.
QString english(const QString& aText)
{
    return isLocalized(aText) ? localizeText(aText, QStringLiteral("en")) : aText;
}

QDate todayOf(const TDemoSiteOptions& aOptions)
{
    if (aOptions.Today.isValid())
        return aOptions.Today;
    // The clock's seconds are read as UTC so that no time zone offset is added to them.
    return QDateTime::fromSecsSinceEpoch(clock().nowLocalSeconds(), QTimeZone::utc()).date();
}

// One spelling of a folder however it was given (links, "..", a trailing
// slash), so that its services are found again from any of them.
QString cleanFolder(const QString& aFolder)
{
    const QFileInfo info(aFolder);
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty for a folder that does not exist yet; the absolute path is then
    // only tidied, without following links.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Removes a sub-folder of the site; a link found in its place or anywhere
// inside it (the web server's account can write there, even while root
// removes it) goes itself, and what it leads to stays untouched.
void removeSubFolder(const QString& aPath)
{
    removeTreeNoFollow(aPath);
}

QStringList keyFilesIn(const QString& aFolder)
{
    QStringList files;
    for (const QString& language : languageCodes()) {
        // The layout must match the folder publishLanguage() hands to writeOperatorKeyFile(), or
        // the key files are not found again.
        const QString path = QDir(aFolder).filePath(
            QStringLiteral("operator/%1/%2").arg(language, QLatin1String(kOperatorKeyFileName)));
        if (QFileInfo::exists(path))
            files << path;
    }
    return files;
}

} // namespace

TDemoSite::TDemoSite(TDemoSiteOptions aOptions) : FOptions(std::move(aOptions))
{
    FOptions.Folder = cleanFolder(FOptions.Folder);
}

TDemoSite::~TDemoSite()
{
    // A detached site outlives this object and is ended through stopFolder() or by a later start.
    if (FOptions.Lifetime == TServerLifetime::WithThisProcess)
        stop();
}

QStringList TDemoSite::hosts()
{
    // The bare domain comes first, then the languages in their fixed order. The order matters:
    // start() compares this list with the stored one, and a difference forces a new publication.
    QStringList names{demoDomain()};
    for (const QString& language : languageCodes())
        names << demoHost(language);
    return names;
}

QString TDemoSite::operatorIdentifier(bool aOperatedHere)
{
    const QString sid = currentSid();
    // The prefix is cut off here and put back by publishLanguage(). An account without the prefix
    // would get the made-up operator, which is why start() refuses that case when the site is to
    // be operated here.
    if (aOperatedHere && sid.startsWith(QLatin1String(kSidPrefix)))
        return sid.mid(qsizetype(qstrlen(kSidPrefix)));
    return QString::fromLatin1(kMadeUpOperator);
}

void TDemoSite::progress(const QString& aLine) const
{
    if (FOptions.Progress)
        FOptions.Progress(aLine);
}

void TDemoSite::note(const QString& aLine)
{
    FNotes << aLine;
    progress(aLine);
}

bool TDemoSite::fail(const QString& aMessage)
{
    FError = aMessage;
    // Stopping also destroys FServer, so a message that quotes the server's logs must be complete
    // before it is passed in. The constant false lets callers return the failure in one statement.
    stop();
    return false;
}

TDemoSiteState TDemoSite::inspect(const QString& aFolder)
{
    const QString folder = cleanFolder(aFolder);
    TDemoSiteState state;
    QFile file(QDir(folder).filePath(QLatin1String(kStateFile)));
    if (!file.open(QIODevice::ReadOnly))
        return state;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        // Takes everything after the first equals sign, so "people=40" gives 40 and a value with
        // another equals sign stays whole. Lines with an unknown key are skipped.
        const QString value = text.section(QLatin1Char('='), 1);
        if (text.startsWith(QLatin1String("port=")))
            state.Port = value.toInt();
        else if (text.startsWith(QLatin1String("published=")))
            state.Published = QDate::fromString(value, Qt::ISODate);
        else if (text.startsWith(QLatin1String("operator=")))
            state.OperatedHere = value == QLatin1String("1");
        else if (text.startsWith(QLatin1String("people=")))
            state.People = value.toInt();
        else if (text.startsWith(QLatin1String("hosts=")))
            state.Hosts = value.split(QLatin1Char(','));
    }
    // A missing or unreadable port becomes 0, and without a usable port the rest of the state is
    // dropped as well.
    if (state.Port <= 0 || state.Port > 65535)
        return TDemoSiteState{};
    state.CaFile = QDir(folder).filePath(QStringLiteral("ca.crt"));
    state.ConnectTo = TLoopbackServer::connectTo(hosts(), state.Port);
    state.KeyFiles = keyFilesIn(folder);
    // Both tests must pass: a port that accepts connections could belong to another program, and a
    // service that does not accept any is of no use.
    state.Running = TLoopbackServer::detachedRunning(folder) && TLoopbackServer::portAccepts(state.Port);
    return state;
}

bool TDemoSite::stopFolder(const QString& aFolder)
{
    // The published directories stay for the next start of the same day. A
    // folder this site did not make is left alone, pid files and all.
    const QString folder = cleanFolder(aFolder);
    if (!QFileInfo::exists(QDir(folder).filePath(QLatin1String(kMarker))))
        return false;
    // Asked before the stop, because afterwards the answer would be lost. Services are stopped
    // even when the site did not count as running, which clears up half-started ones.
    const bool running = inspect(folder).Running;
    TLoopbackServer::stopDetached(folder);
    return running;
}

void TDemoSite::stop()
{
    if (FServer)
        FServer->stop();
    // A detached site is stopped through its folder, so this also reaches services that another
    // process started and FServer knows nothing of.
    if (FOptions.Lifetime == TServerLifetime::Detached && QFileInfo::exists(FOptions.Folder))
        stopFolder(FOptions.Folder);
    FServer.reset();
    FState = TDemoSiteState{};
}

bool TDemoSite::start(const TStopFlag& aStop)
{
    FError.clear();
    FNotes.clear();
    const QString folder = FOptions.Folder;
    const QDate today = todayOf(FOptions);
    const bool detached = FOptions.Lifetime == TServerLifetime::Detached;
    QDir site(folder);
    // This check and the two after it set the error directly: fail() would call stop() and so end
    // a detached site that may be running well in this folder.
    if (const QStringList missing = TLoopbackServer::missingPrograms(); !missing.isEmpty()) {
        FError = QStringLiteral("missing: %1; install with scripts/setup.sh")
                     .arg(missing.join(QStringLiteral(", ")));
        return false;
    }

    if (FOptions.OperatedHere && !currentSid().startsWith(QLatin1String(kSidPrefix))) {
        FError = QStringLiteral(
            "this account has no account identifier (the machine identifier is unknown), so it "
            "cannot operate the sites");
        return false;
    }
    // Only an empty folder or one this site made is used: it is cleared below.
    if (site.exists() && !site.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
        && !QFileInfo::exists(site.filePath(QLatin1String(kMarker)))) {
        // Hidden entries count as well, so even a single dot file makes a folder without the
        // marker unusable.
        FError = QStringLiteral("%1 holds files of its own; choose an empty or new folder for the site")
                     .arg(folder);
        return false;
    }
    // Two starts of one folder at once would each start services and stop
    // the other's: the second waits for the first and then finds its site.
    if (!site.mkpath(QStringLiteral("."))
        || !tooling::writeFile(site.filePath(QLatin1String(kMarker)), "quorvista\n"))
        return fail(QStringLiteral("cannot write to %1").arg(folder));
    QLockFile lock(site.filePath(QStringLiteral(".start.lock")));
    // Age alone must not make the lock stale: by default QLockFile gives up on a lock after 30
    // seconds, and publishing may take longer. The lock is held until this method returns.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kStartLockWaitMs)) {
        // No fail() here either, as it would stop the services the other start is bringing up.
        FError = QStringLiteral("another start of the site in %1 is still running").arg(folder);
        return false;
    }
    // Read only once the lock is held, so that a start that waited sees what the first one wrote.
    const TDemoSiteState current = inspect(folder);
    // The directories published earlier today for the same settings are
    // served again: publishing anew would give the same people.
    const bool published = detached && current.Published == today
                           && current.OperatedHere == FOptions.OperatedHere
                           && current.People == FOptions.People && current.Hosts == hosts();
    // No server object is made on this path: the services belong to an earlier start, and only
    // this process's web client is pointed at them.
    if (published && current.Running) {
        FState = current;
        note(QStringLiteral("the demonstration site runs already (port %1)").arg(current.Port));
        setWebClientOptions(TWebClientOptions{current.ConnectTo, current.CaFile});
        return true;
    }
    if (detached) {
        // Looked up before the stop, which may take the pid files away. They matter only for the
        // note: the stop itself runs either way.
        const bool leftovers =
            site.exists(QStringLiteral("nginx.pid")) || site.exists(QStringLiteral("fpm.pid"));
        TLoopbackServer::stopDetached(folder);
        if (current.Running)
            note(QStringLiteral(
                "the running site was made for other settings or another day; it is replaced"));
        else if (leftovers)
            note(QStringLiteral("what an earlier site left running was stopped"));
    }
    // If the old directories cannot be served again, control falls through to the fresh start
    // below.
    if (published && serve(true, today))
        return true;

    // A fresh start: no stored file, key or directory of an earlier site stays.
    for (const char* sub : {"www", "work", "operator"})
        removeSubFolder(site.filePath(QLatin1String(sub)));
    // With the state file gone, a start that breaks off halfway leaves nothing the next one could
    // take for a finished site.
    QFile::remove(site.filePath(QLatin1String(kStateFile)));
    if (!site.mkpath(QStringLiteral("."))
        || !tooling::writeFile(site.filePath(QLatin1String(kMarker)), "quorvista\n"))
        return fail(QStringLiteral("cannot write to %1").arg(folder));
    if (!serve(false, today))
        return false;
    for (const QString& language : languageCodes()) {
        // A stop request is honoured between languages and at several points inside
        // publishLanguage(); either way the servers are stopped and the start counts as failed.
        if (aStop.stopRequested())
            return fail(QStringLiteral("stopped while starting"));
        progress(QStringLiteral("publishing the directory of https://%1").arg(demoHost(language)));
        if (!publishLanguage(language, aStop))
            return false;
    }
    // The local directories of both roles were needed only for publishing; the web root and the
    // operator's key files stay.
    removeSubFolder(site.filePath(QStringLiteral("work")));
    return keepState(today);
}

bool TDemoSite::serve(bool aAgain, const QDate& aToday)
{
    TLoopbackServerOptions server;
    server.Folder = FOptions.Folder;
    server.Hosts = hosts();
    server.PreferredPort = FOptions.PreferredPort;
    server.Lifetime = FOptions.Lifetime;
    server.CertificateDays = 30;
    // Certificates are kept only when serving again; a fresh start does not keep the old ones.
    server.KeepCertificates = aAgain;
    FServer = std::make_unique<TLoopbackServer>(server);
    progress(aAgain ? QStringLiteral("serving the directories published today again")
                    : QStringLiteral("starting nginx and php-fpm"));
    if (!FServer->start()) {
        // A failed fresh start is final, while a failed second serving only returns false, so that
        // start() can publish anew.
        if (!aAgain)
            return fail(FServer->error());
        // Made anew instead.
        FServer.reset();
        return false;
    }
    if (!FServer->portNote().isEmpty())
        note(FServer->portNote());
    // Must come before publishLanguage(), whose setup check, download and publication reach the
    // site through these options.
    setWebClientOptions(TWebClientOptions{FServer->connectTo(), FServer->caFile()});
    // Serving again can end on a different port, so the state is written at once. A fresh start
    // leaves that to start(), after the directories are published.
    return !aAgain || keepState(aToday);
}

bool TDemoSite::keepState(const QDate& aToday)
{
    FState.Running = true;
    FState.Port = FServer->httpsPort();
    FState.CaFile = FServer->caFile();
    FState.Published = aToday;
    FState.OperatedHere = FOptions.OperatedHere;
    FState.People = FOptions.People;
    FState.Hosts = hosts();
    FState.ConnectTo = FServer->connectTo();
    FState.KeyFiles = keyFilesIn(FOptions.Folder);
    // The certificate path, the connection list and the key files are not stored, because
    // inspect() derives them from the folder and the port. Host names are joined with commas, as
    // inspect() splits them.
    const QByteArray state = "port=" + QByteArray::number(FState.Port)
                             + "\npublished=" + aToday.toString(Qt::ISODate).toLatin1()
                             + "\noperator=" + (FOptions.OperatedHere ? "1" : "0")
                             + "\npeople=" + QByteArray::number(FState.People)
                             + "\nhosts=" + FState.Hosts.join(QLatin1Char(',')).toUtf8() + "\n";
    const QString path = QDir(FOptions.Folder).filePath(QLatin1String(kStateFile));
    // A site whose state cannot be recorded is stopped, since the next start could not recognise
    // it.
    if (!tooling::writeFile(path, state))
        return fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

// Sets up one language's host from nothing to a filled directory. The server must be running
// already, and any failure stops the whole site, not just this language.
bool TDemoSite::publishLanguage(const QString& aLanguage, const TStopFlag& aStop)
{
    const QString website = sampleWebsite(aLanguage);
    const QString identifier = operatorIdentifier(FOptions.OperatedHere);
    const QString sid = QString::fromLatin1(kSidPrefix) + identifier;
    const QString work = QDir(FOptions.Folder).filePath(QStringLiteral("work/") + aLanguage);

    // The administrator: the script on the site, then the check that
    // publishes the empty directory and downloads it back.
    const TServerFiles files = generateServerFiles(website, identifier, aLanguage);
    const QString scriptFolder =
        QDir(FServer->documentRoot(demoHost(aLanguage))).filePath(QStringLiteral("quorvista"));
    const QString script = QDir(scriptFolder).filePath(QStringLiteral("index.php"));
    // The folder is handed to the server as soon as it exists, and the script only after it is
    // written, so that the finished file is what changes hands.
    if (!QDir().mkpath(scriptFolder) || !FServer->giveToServer(scriptFolder)
        || !tooling::writeFile(script, files.ScriptText.toUtf8()) || !FServer->giveToServer(script))
        return fail(QStringLiteral("cannot put the server script into %1").arg(scriptFolder));
    TmDatamodule administrator;
    const TSetupCheckResult check =
        checkAdministratorSetup(administrator, {QDir(work).filePath(QStringLiteral("administrator")), website,
                                                identifier, files.OperatorCode, makeOperatorSecret(website),
                                                QStringLiteral("demo-") + aLanguage});
    // The server's logs are added because the cause may lie in the script's run, which the check
    // sees only from outside.
    if (!check.Ok)
        return fail(QStringLiteral("%1: the administrator's check failed: %2\n%3")
                        .arg(website, english(check.Message), FServer->logs()));

    // The operator: the key file, the empty directory, the people, the
    // publication.
    const TKeyFileResult key = readOperatorKeyText(files.KeyFileText, website, sid);
    if (key.Status != TKeyFileStatus::Ok)
        return fail(
            QStringLiteral("%1: the operator key does not open: %2").arg(website, english(key.message())));
    // The operator gets a data module and a local folder apart from the administrator's, so this
    // directory has to come from the site by download.
    TmDatamodule module;
    TSettingsValues values;
    values.WebsiteAddress = website;
    TLocalDirectory local(module, QDir(work).filePath(QStringLiteral("operator")), values);
    const TDownloadOutcome download =
        downloadDirectory(local, sid, QStringLiteral("0"), key.OperatorCode, QStringLiteral("-1"),
                          TDownloadContext::Onboarding, aStop);
    // Asked before the result, so that a download cut short by a stop request is reported as
    // stopped and not as failed.
    if (aStop.stopRequested())
        return fail(QStringLiteral("stopped while starting"));
    if (!download.Applied)
        return fail(QStringLiteral("%1: the operator's download failed: %2 %3")
                        .arg(website, download.Result, english(download.Message)));

    TSampleOptions people;
    people.People = FOptions.People;
    people.Language = aLanguage;
    // The people are made for the same day that keepState() records, also when the options fix
    // that day.
    people.Today = todayOf(FOptions);
    people.AccountPin = QByteArray(build::kDemoPin).toLongLong();
    people.AccountPassword = QString::fromUtf8(build::kDemoPassword);
    if (const TDbOpenResult opened = local.open(); !opened)
        return fail(QStringLiteral("%1: the operator's directory does not open: %2")
                        .arg(website, opened.Status.Message));
    const TDbStatus written = writeSampleDirectory(module, samplePeople(people), people, website);
    // Closed before the result is looked at, so it happens on failure too, and before
    // publishDirectory() works on the same local directory.
    module.close();
    if (!written)
        return fail(QStringLiteral("%1: the people were not written: %2").arg(website, written.Message));
    const TPublishResult published =
        publishDirectory(local, {sid, key.OperatorCode, makeOperatorSecret(website)}, {}, aStop);
    if (!published.ok())
        return fail(aStop.stopRequested() ? QStringLiteral("stopped while starting")
                                          : QStringLiteral("%1: the publication failed (%2)\n%3")
                                                .arg(website, published.Reply, FServer->logs()));

    // The key file is written only for a site operated from this account, and only once its
    // directory is published; for the made-up operator the key is never put there. An empty return
    // value means the file could not be written.
    if (FOptions.OperatedHere
        && writeOperatorKeyFile(QDir(FOptions.Folder).filePath(QStringLiteral("operator/") + aLanguage),
                                files.KeyFileText)
               .isEmpty())
        return fail(QStringLiteral("%1: cannot write the operator key file").arg(website));
    return true;
}

} // namespace qv
