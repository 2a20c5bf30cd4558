#pragma once

#include "exchange/Synchronisation.h"
#include "files/SettingsFile.h"
#include "services/DirectoryPublication.h"

#include <QString>

namespace qv {

class TAppContext;
class TmDatamodule;

// The catalogue's side of the program's flows, without widgets: what the
// lock view checks, what the first unlock reads and who synchronises. The
// frame runs the slow ones with its background task.
namespace catalogflows {

// The typed code is the stored lock code of this settings file (a quick
// check: the settings values are not read).
bool codeMatches(const TSettingsFile& aFile, const QString& aCode);

// The first start after onboarding: the program is installed for the
// account (an operator's always, a user's unless the website is a
// demonstration site), the role marker, the first theme flags and the lock
// code join the values the onboarding gathered, and the settings file is
// written for the first time. Saved is false when the file was not written.
struct TFirstStart {
    bool Saved = false;
    TSettingsValues Values;
};
TFirstStart firstStart(const TSettingsFile& aFile, TSettingsValues aValues, const QString& aCode,
                       bool aOperator, bool aDesktopDark);

// Who this program synchronises as, from the settings and the shell state.
TExchangeAccount exchangeAccount(const TAppContext& aContext, const QString& aSid);

// The publication's own rules (the directory must hold the operator's
// record), shared with quorvista-cli publish.
using qv::operatorMayPublish;
using qv::ownRecordMissing;

// The credentials message of a record card (it names the program and
// carries the three traffic-light marks): cleared from the clipboard when
// the program locks.
bool isCredentialsMessage(const QString& aText);

} // namespace catalogflows
} // namespace qv
