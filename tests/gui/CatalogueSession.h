#pragma once

#include "platform/ShellState.h"
#include "services/AppContext.h"
#include "services/SampleProfile.h"
#include "shell/ShellTypes.h"

#include "ScopedClock.h"
#include "TempDataFolder.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class QWidget;

namespace qv {
class TfCatalog;
class TfQuorvista;
} // namespace qv

namespace qv::test {

// The catalogue on a real window over a profile of the test's own: a
// temporary data home, the test's clock and shell state, the window, and
// the process-wide state put back when the test ends. A fixture derives
// from it and says what profile and context it wants.
class TCatalogueSession : public ::testing::Test {
public:
    // The lock code of every profile a session writes.
    static inline const QString kLockCode = QStringLiteral("2580");

    // Which clock the process reads while the session's window runs.
    enum class TClockOf {
        System,
        // FClock, a fixed clock from FClockStart on; it is the window's
        // steady clock too, so a jump on it reads as idle time (see
        // setClockWithUserPresent()).
        Session,
    };
    // How a banner's text is compared, both in English.
    enum class TTextMatch { Whole, Part };

protected:
    void SetUp() override;
    // The window goes first, then the work it left on the pool; then the
    // database closes and the process-wide state is as a new process has it.
    void TearDown() override;

    // What a test's sample profile holds.
    struct TProfileOptions {
        int People = 12;
        bool Operator = false;   // the operator's profile, else a user's
        QString Language{};      // the names' language; empty: the sample's own
        QString ThemeSettings{}; // the stored theme flags; empty: the sample's own
    };
    // Writes a sample profile on the data home, locked by kLockCode, and
    // points the web client's demonstration address at a loopback port
    // that refuses at once, so the catalogue starts offline with its local
    // directory. What was written is kept in FProfile.
    ::testing::AssertionResult writeProfile(const TProfileOptions& aOptions);

    // Completes the process's settings values with the account aAccountCode
    // signing in with aPassword in aRole ("a" a user, "b" the operator),
    // bound to kLockCode, and writes the settings file. The values are
    // cleared then: the program reads them back with the code.
    bool storeSettings(const QString& aAccountCode, const QString& aPassword, const QString& aRole);

    // A context of the session's own shell state, with aClock as the
    // process clock; kept until the test ends.
    TAppContext& ownContext(TClockOf aClock = TClockOf::System);
    // A context on aParts, kept until the test ends.
    TAppContext& makeContext(const TAppContext::TParts& aParts);

    // The window on aContext, shown (at aSize unless empty).
    TfQuorvista& showWindow(TAppContext& aContext, const QSize& aSize = {});
    // The shown window's catalogue once its lock view waits for the code;
    // nullptr when it does not come.
    TfCatalog* lockView();
    // Waits until the lock view has gone and the list shows.
    bool unlocked(TfCatalog* aCatalog);
    // The window on aContext unlocked with kLockCode; the notice of today's
    // birthdays may still be on it. nullptr when any step fails.
    TfCatalog* openUnlocked(TAppContext& aContext, const QSize& aSize = {});
    void closeWindow();

    // Once the banner of kind aKind has come in.
    bool bannerShows(TBannerKind aKind);
    // Once a banner saying aText is shown.
    bool bannerSays(const QString& aText, TTextMatch aMatch = TTextMatch::Whole, int aTimeout = 60000);
    // A banner comes within aWait ms and is clicked away once it has come
    // in; false when none came or it never settled. The test waits for
    // what follows.
    bool dismissNotice(int aWait = 3000);
    // Clicks the dimmed view away, whatever it shows.
    void closeOverlay();
    // When the last birthdays notice was shown, as the directory keeps it.
    qint64 noticeTime() const;
    // Moves FClock (TClockOf::Session) with the user at the mouse over aUnder. The move is
    // delivered at once, before the window's idle timer can see the jump
    // and lock.
    void setClockWithUserPresent(qint64 aSeconds, QWidget* aUnder);

    TempDataFolder FFolder;
    TSampleProfileResult FProfile;
    // Where FClock starts. Today is a day of the sample's birthdays: the
    // sample follows the system clock's date when it is written.
    qint64 FClockStart = todayAtTen();
    // The process clock from ownContext(TClockOf::Session) until the test ends.
    std::optional<ScopedClock> FClock;
    TShellState FShell;
    std::unique_ptr<TAppContext> FContext;
    std::unique_ptr<TfQuorvista> FMain; // goes first

private:
    static qint64 todayAtTen();
};

// Every row of the directory's table u, one text per row, in PIN order.
QStringList directoryRows();

} // namespace qv::test
