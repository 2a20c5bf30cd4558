#pragma once

#include "catalogue/DisplayLocale.h"
#include "database/DbResult.h"
#include "database/RecordSet.h"

#include <QDate>
#include <QString>

#include <array>

namespace qv {

class TDbConnection;
class TmDatamodule;

// What the birthday check knows of the program at the moment it runs.
struct TBirthdayCheckInput {
    qint64 Now = 0;        // local wall-clock seconds (the context's clock)
    bool Operator = false; // the operator is warned about a missing own record first
    bool Idle = false;     // 45 seconds or more without input
    bool Locked = false;   // the lock view is showing
    int FrameHeight = 0;   // how many lines fit: (lines × 20) < height − 288
    std::array<int, 3> NameOrder{0, 1, 2};
    QString VendorHost;
};

enum class TBirthdayOutcome {
    Quiet,          // nothing to show (an overlay that shows may go)
    AccountMissing, // the operator's own record is missing from a filled directory
    Notice,         // today's birthdays: Text holds the notice
    Failed,         // the database could not say (Status)
};

struct TBirthdayCheck {
    TBirthdayOutcome Outcome = TBirthdayOutcome::Quiet;
    QString Text;   // markup of the notice
    int People = 0; // birthdays today
    TDbStatus Status;
};

// The month and day a birthday query asks for: "MM-DD" of a date.
QString birthdayKey(const QDate& aDate);

// The date of a stored time (local wall-clock seconds read as UTC).
QDate localDate(qint64 aSeconds);

// The years a person born on aBirth turns on aToday (the difference of the years).
int turningAge(const QDate& aBirth, const QDate& aToday);

// The line of one person in the notice: the name in the name order, the
// division in grey brackets and the age in bold.
QString birthdayLine(const TRecordSet& aRecords, int aRow, const std::array<int, 3>& aNameOrder,
                     const QDate& aToday);

// What the birthday check reads of the directory for one day and name
// order. The first unlock reads it beside the first list, off the UI thread
// and while the directory's pages are fresh in the cache; the check takes it
// while the directory (its data stamp), the day and the name order are
// still the ones it was read for, and reads again otherwise.
struct TBirthdayRows {
    QDate Today;
    std::array<int, 3> NameOrder{0, 1, 2};
    QString Stamp;     // the connection's data stamp when read
    qint64 People = 0; // records in u
    qint64 Own = 0;    // the operator's own records (ty = 2)
    TRecordSet Born;   // today's birthdays, oldest first, then by name
    TRecordSet Ahead;  // the birthdays and hire dates of the days ahead
};
TDbResult<TBirthdayRows> readBirthdays(TDbConnection& aDb, const QDate& aToday,
                                       const std::array<int, 3>& aNameOrder);

// The daily birthday check: the operator's missing own record first (unless
// idle); then nothing while idle or locked or when the notice was already
// shown today; otherwise the notice time becomes now and today's birthdays
// (oldest first, then by name; blocked people too) make the notice, as many
// lines as the frame holds and "..." when more remain. Where room is left,
// today's work anniversaries and the birthdays and work anniversaries of the
// next seven days follow, each under its grey heading.
// aReadAhead, when given, is what readBirthdays() read before; the check
// uses it only while it is current, and the notice time is written here.
TBirthdayCheck birthdayCheck(TmDatamodule& aModule, const TBirthdayCheckInput& aInput,
                             const TBirthdayRows* aReadAhead = nullptr);

// The information banner: the operator (or "not found"), the data source,
// the versions (local and published in red when they differ, for the
// operator; the current one for a user), the time of the last change, the
// number of records, a rule and the vendor's host.
struct TInformationInput {
    bool Operator = false;
    std::array<int, 3> NameOrder{0, 1, 2};
    QString Website;
    QString VendorHost;
    TDisplayLocale Locale = TDisplayLocale::system();
};
TDbResult<QString> informationText(TmDatamodule& aModule, const TInformationInput& aInput);

} // namespace qv
