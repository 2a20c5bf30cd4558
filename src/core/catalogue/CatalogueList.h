#pragma once

#include "catalogue/DisplayLocale.h"
#include "catalogue/RecordMarkup.h"
#include "catalogue/RecordQuery.h"
#include "catalogue/SearchRules.h"
#include "database/Datamodule.h"

#include <QString>

#include <vector>

namespace qv {

// Fills the catalogue's record list: runs the record query of the view,
// keeps the records that match the search and copies the snapshot table x.
// The results go into the data module's two in-memory sets (records() in
// display order, snapshot()), where drawing and the record card read them.
// The snapshot is read only for a view that shows the changes; otherwise
// snapshot() is left empty and snapshotIndex() finds no row.
//
// Between calls it keeps the sorted rows and their searched texts: while
// neither the database nor the statement changed, a new search only filters
// again. The data stamp of the connection (rows written, schema changed,
// another file, another sort locale) tells when the rows must be read again,
// so every result equals what the statement gives on the database as it is.
class TCatalogueList {
public:
    explicit TCatalogueList(TmDatamodule& aModule, TDisplayLocale aLocale = TDisplayLocale::system());

    // The list for a view and a search. On failure the module's sets keep
    // what the previous call left there and the status says why.
    TDbStatus setQuery(const TCatalogueView& aView, const TSearch& aSearch);

    // Forgets the kept rows (for example when the regional format changed).
    void invalidate();
    void setLocale(const TDisplayLocale& aLocale);
    const TDisplayLocale& locale() const { return FLocale; }

    // Number of records in the list after the last successful call.
    int count() const { return FModule.records().rowCount(); }
    // Where each record of the list stands in the snapshot.
    const TSnapshotIndex& snapshotIndex() const { return FSnapshotIndex; }
    // The statement of the last call.
    const QString& lastQuery() const { return FSql; }

private:
    TDbStatus loadSorted(const TCatalogueView& aView);
    void buildHaystacks(const TCatalogueView& aView, bool aLower);

    TmDatamodule& FModule;
    TDisplayLocale FLocale;

    QString FSql;                   // the statement of the kept rows
    QString FStamp;                 // the database's data stamp when they were read
    QString FSnapshotStamp;         // the stamp of the snapshot copy in the module
    TSnapshotIndex FSnapshotIndex;  // of the list's rows
    TSnapshotIndex FSortedSnapshot; // of the sorted rows
    TRecordSet FSorted;             // every row the statement gives, in its order
    bool FReadRows = false;         // FSorted was read by this call
    std::vector<int> FKinds;        // ty of each kept row

    // Searched texts of the kept rows for one view (as is and lower case).
    TCatalogueView FHaystackView;
    bool FHaveHaystacks = false;
    bool FHaveLowerHaystacks = false;
    QStringList FHaystacks;
    QStringList FLowerHaystacks;
};

} // namespace qv
