#pragma once

#include "platform/BackgroundTask.h"

#include <QString>

namespace qv {

class TLocalDirectory;

// The operator's first download with the code read from the key file: the
// reachability check, the download request as account "0" and the archive
// installed as the local database. First: the directory has no employees
// yet; HasOrganisation: it names its organisation already, so the operator
// is not asked for it.
struct TOperatorDownload {
    bool Ok = false;
    QString Message;     // a localized string or the transport's text, when not Ok
    bool Reload = false; // the archive held no database: the program starts anew
    bool First = false;
    bool HasOrganisation = false;
};
TOperatorDownload downloadForOperator(TLocalDirectory& aLocal, const QString& aSid,
                                      const QString& aOperatorCode, const TStopFlag& aStop = TStopFlag());

// The hint of the key-file step: a key file and a pointer that carries it
// onto the picture, in four steps that run in a loop, each some time after
// the one before. Every step first looks at the stop flag (the key file has
// been taken): once it is set, the step that comes is the last one, which
// takes the pictures away, and nothing follows it.
enum class THintStep { None, Show, Grab, Carry, Drop, Leave };
class TKeyFileHint {
public:
    // The loop begins again with its first step, the flag cleared.
    void start();
    void stop() { FStopped = true; }
    bool stopped() const { return FStopped; }
    // Moves on and gives the step to run now.
    THintStep next();
    THintStep current() const { return FCurrent; }
    // How long after aStep the next one runs, in ms (0: none follows).
    static int delayAfter(THintStep aStep);

private:
    THintStep FCurrent = THintStep::None;
    bool FStopped = false;
    bool FLeft = false;
};

// The name fields of the operator's own record.
// A typed character reaches a name field when it is a letter, Backspace, a
// space, "'", "-" or "."; anything else only with Ctrl held.
bool nameKeyAccepted(QChar aCharacter, bool aControlHeld);
// The text after a change: "§" removed, words capitalised, only letters
// (first) and letters, "-", space and "'" (later) kept, only the first "-"
// and the first "'" kept, a "-" or "'" beside a space or each other becomes
// one space. aCaret comes back where it was, less what was removed before it.
struct TNameEdit {
    QString Text;
    int Caret = 0;
};
TNameEdit nameAfterChange(const QString& aText, int aCaret);
// Leaving the field: trimmed, runs of white space collapsed, capitalised,
// trailing "-" and "'" removed.
QString nameOnExit(const QString& aText);
// The position and the organisation's fields: the first character upper
// case on change (the position also loses every "§"), trimmed and collapsed
// on leaving.
QString positionAfterChange(const QString& aText, bool aRemoveSeparator);
QString positionOnExit(const QString& aText);

} // namespace qv
