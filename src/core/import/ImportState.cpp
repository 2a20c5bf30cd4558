/*
 * Holds the sheet name that confirms a clearing and the highest percentage shown so far, each
 * behind its own mutex so that several threads may use them.
 */
#include "import/ImportState.h"

#include "platform/Clock.h"

namespace qv {

QString TImportState::expectedSheetName() const
{
    std::lock_guard lock(FMutex);
    return FExpectedSheetName;
}

void TImportState::setExpectedSheetName(const QString& aName)
{
    std::lock_guard lock(FMutex);
    FExpectedSheetName = aName;
}

QString TImportState::renewExpectedSheetName()
{
    // The lock is left to the setter: the mutex is not recursive, so taking it here as well would
    // deadlock.
    const QString name = QString::number(clock().nowLocalSeconds());
    setExpectedSheetName(name);
    return name;
}

TImportState& importState()
{
    // Built at the first call; C++ makes that happen once even when threads race for it.
    static TImportState state;
    return state;
}

void TRisingProgress::show(int aPercent)
{
    std::lock_guard lock(FMutex);
    // After 40, a late 38 or a second 40 is dropped. FHighest starts at -1, so 0 is shown. The
    // lock is still held when FShow runs, so the callback must not call show() or highest().
    if (aPercent <= FHighest)
        return;
    FHighest = aPercent;
    if (FShow)
        FShow(aPercent);
}

int TRisingProgress::highest() const
{
    std::lock_guard lock(FMutex);
    return FHighest;
}

} // namespace qv
