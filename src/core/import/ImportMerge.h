#pragma once

#include "database/Datamodule.h"
#include "platform/BackgroundTask.h"

#include <QString>
#include <QStringList>

#include <functional>

class QThreadPool;

namespace qv {

struct TMergeOptions {
    QString WebsiteAddress;            // pw is masked with the MD5 (hex) of it
    int HashCost = 12;                 // bcrypt cost of ph
    QThreadPool* Pool = nullptr;       // password generation; null: the program's work pool
    std::function<void(int)> Progress; // generation percentages 0 … 99, from any thread
    TStopFlag Stop;                    // raised: the merge fails before it writes a new person
};

struct TMergeCounts {
    int Staged = 0;   // rows written to t
    int Deleted = 0;  // records of people absent from the sheets
    int Updated = 0;  // records of known people rewritten
    int Added = 0;    // new people
    bool Changed = false;
};

// The database half of an import, step by step: the valid sheet rows go to
// the staging table t, then u is brought in line with t. The caller runs the
// steps in order inside one transaction (dropStaging after it).
class TDirectoryMerge {
public:
    TDirectoryMerge(TmDatamodule& aModule, TMergeOptions aOptions);

    // Recreates t and writes every non-empty row text (fifteen fields joined
    // by "§") with white space collapsed and names capitalised.
    TDbStatus stage(const QStringList& aRows);
    // Deletes the records whose person no longer occurs in t.
    TDbStatus deleteAbsent();
    // Rewrites known people whose data or kind changed, and adds new people
    // with the smallest free PINs and fresh passwords.
    TDbStatus merge();
    // After a change: an import without a single row leaves u recreated
    // empty (PINs restart at 1); the state row notes the change.
    TDbStatus noteChange();
    // Drops t and compacts the file (outside any transaction).
    TDbStatus dropStaging();

    const TMergeCounts& counts() const { return FCounts; }

private:
    TDbStatus updateKnown(const QString& aOperatorHash);
    TDbStatus addNew(const QString& aOperatorHash);
    TDbResult<QString> operatorHash();

    TmDatamodule& FModule;
    TMergeOptions FOptions;
    TMergeCounts FCounts;
};

} // namespace qv
