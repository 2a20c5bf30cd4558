#pragma once

#include "exchange/Synchronisation.h"
#include "files/SettingsFile.h"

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

// The first unlock of a run: every settings value read with the code.
struct TSettingsLoad {
    TSettingsFile::ReadResult Result = TSettingsFile::ReadResult::Unchanged;
    TSettingsValues Values;
};
TSettingsLoad loadSettings(const TSettingsFile& aFile, const QString& aCode);

// Who this program synchronises as, from the settings and the shell state.
TExchangeAccount exchangeAccount(const TAppContext& aContext, const QString& aSid);

// The operator may publish when the directory is empty or holds the
// operator's own record; false also when the database cannot say.
bool operatorMayPublish(TmDatamodule& aModule);
// The directory has records but none of them is the operator's own.
bool ownRecordMissing(TmDatamodule& aModule);

// The credentials message of a record card (it names the program and
// carries the three traffic-light marks): cleared from the clipboard when
// the program locks.
bool isCredentialsMessage(const QString& aText);

} // namespace catalogflows
} // namespace qv
