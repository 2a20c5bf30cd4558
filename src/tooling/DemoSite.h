#pragma once

#include "platform/BackgroundTask.h"
#include "tooling/LoopbackServer.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace qv {

// The HTTPS port the demonstration site asks for first.
inline constexpr int kDemoSitePort = 7443;
// People in each language's demonstration directory.
inline constexpr int kDemoSitePeople = 300;

struct TDemoSiteOptions {
    QString Folder; // the site's own folder (the build folder's demo-site)
    int PreferredPort = kDemoSitePort;
    TServerLifetime Lifetime = TServerLifetime::Detached;
    // This account is the language sites' operator, and their Operator.key
    // files are written for it; otherwise a made-up account operates them,
    // so every account here meets them as a user.
    bool OperatedHere = false;
    int People = kDemoSitePeople;
    QDate Today;                                  // the clock's date when invalid
    std::function<void(const QString&)> Progress; // one line a step, plain English
};

// What runs in a site folder, as its state file and its processes say.
struct TDemoSiteState {
    bool Running = false;
    int Port = 0;
    QString CaFile;
    QDate Published; // the day the directories were made for
    bool OperatedHere = false;
    int People = 0;
    QStringList Hosts;
    QStringList ConnectTo; // for the web client: every demo host to the site
    QStringList KeyFiles;  // Operator.key per language, when operated here
};

// The demonstration site: the demo domain and its language sites (en., kk.,
// ru., uk.) served on loopback by nginx and php-fpm with a private CA. Each
// language site holds the generated server script and a directory of
// fictional people published to it through the real chain: the
// administrator's check publishes the empty directory, the operator signs
// in with the key file, fills the directory and publishes it. The demo
// account of the build settings signs in on every language site.
class TDemoSite {
public:
    explicit TDemoSite(TDemoSiteOptions aOptions);
    ~TDemoSite();
    TDemoSite(const TDemoSite&) = delete;
    TDemoSite& operator=(const TDemoSite&) = delete;

    // Starts the site unless the same site runs already (then nothing
    // changes). Whatever is left running of an earlier site in the folder (a
    // killed run) is stopped; directories published earlier the same day for
    // the same settings are served again, others are replaced. Sets the web
    // client's options of this process to reach it. A raised stop flag ends
    // the start at the next step, with nothing left running.
    bool start(const TStopFlag& aStop = TStopFlag());
    void stop();
    const QString& error() const { return FError; }
    // What start() did besides the plain start: another port, a stale site
    // replaced, a site that was running already (each also told to Progress).
    const QStringList& notes() const { return FNotes; }
    TDemoSiteState state() const { return FState; }
    const TLoopbackServer* server() const { return FServer.get(); }

    // The site of a folder as it runs now (Running false when it does not).
    static TDemoSiteState inspect(const QString& aFolder);
    // Stops the site of a folder; false when nothing of it was running.
    static bool stopFolder(const QString& aFolder);

    // The host names the site serves: the demo domain and its language sites.
    static QStringList hosts();
    // The account identifier (after S-1-5-21-) of the sites' operator.
    static QString operatorIdentifier(bool aOperatedHere);

private:
    // Starts the server; aAgain serves what an earlier start published
    // (false, with nothing running, when that cannot be done).
    bool serve(bool aAgain, const QDate& aToday);
    bool keepState(const QDate& aToday);
    bool publishLanguage(const QString& aLanguage, const TStopFlag& aStop);
    bool fail(const QString& aMessage);
    void progress(const QString& aLine) const;
    void note(const QString& aLine);

    TDemoSiteOptions FOptions;
    std::unique_ptr<TLoopbackServer> FServer;
    TDemoSiteState FState;
    QString FError;
    QStringList FNotes;
};

} // namespace qv
