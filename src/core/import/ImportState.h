#pragma once

#include <QString>

#include <functional>
#include <mutex>

namespace qv {

// What the import keeps between imports: the sheet name that confirms
// clearing the whole directory. An empty single-sheet workbook clears the
// directory only when its sheet carries this name; otherwise the operator is
// shown the name to give it.
class TImportState {
public:
    QString expectedSheetName() const;
    void setExpectedSheetName(const QString& aName);
    // A new name: the current time as decimal seconds (the catalogue sets one
    // when it starts; the import after each clearing). Returns it.
    QString renewExpectedSheetName();

private:
    mutable std::mutex FMutex;
    QString FExpectedSheetName;
};

// The program's import state.
TImportState& importState();

// Shows progress percentages, each only when it is above every value shown
// before, so the display never moves backwards even when several threads
// report. Callable from any thread; aShow runs under the guard's lock.
class TRisingProgress {
public:
    explicit TRisingProgress(std::function<void(int)> aShow) : FShow(std::move(aShow)) {}
    void show(int aPercent);
    int highest() const;

private:
    mutable std::mutex FMutex;
    std::function<void(int)> FShow;
    int FHighest = -1;
};

} // namespace qv
