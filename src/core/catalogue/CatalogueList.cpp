#include "catalogue/CatalogueList.h"

#include "database/Statements.h"
#include "platform/Memory.h"

#include <utility>

namespace qv {

TCatalogueList::TCatalogueList(TmDatamodule& aModule, TDisplayLocale aLocale)
    : FModule(aModule), FLocale(std::move(aLocale))
{}

void TCatalogueList::invalidate()
{
    FSql.clear();
    FStamp.clear();
    FSnapshotStamp.clear();
    FSorted.clear();
    FSortedSnapshot = {};
    FKinds.clear();
    FHaveHaystacks = FHaveLowerHaystacks = false;
    FHaystacks.clear();
    FLowerHaystacks.clear();
}

void TCatalogueList::setLocale(const TDisplayLocale& aLocale)
{
    FLocale = aLocale;
    invalidate();
}

TDbStatus TCatalogueList::loadSorted(const TCatalogueView& aView)
{
    const QString sql = recordQuery(aView);
    TDbConnection& connection = FModule.connection();
    const TDbResult<QString> stamp = connection.dataStamp();
    if (!stamp)
        return stamp.Status;
    if (!FStamp.isEmpty() && stamp.Value == FStamp && sql == FSql)
        return TDbStatus::success();

    // The rows of that statement in its order, sorted beside the engine.
    TRecordSet sorted;
    if (const TDbStatus status = connection.queryInLocaleOrder(
            sorted, recordSelect(aView), sortColumns(aView), aView.Positions.SortDirection == 1);
        !status)
        return status;
    // Reading changes nothing, but take the stamp after the read so that a
    // write in between is never mistaken for the rows we hold.
    const TDbResult<QString> after = connection.dataStamp();
    if (!after)
        return after.Status;

    FSorted = std::move(sorted);
    FReadRows = true;
    FSql = sql;
    FStamp = after.Value;
    // The snapshot is matched with these rows: read it again with them.
    FSnapshotStamp.clear();
    FKinds.assign(size_t(FSorted.rowCount()), 1);
    const int kindColumn = FSorted.columnIndex(u"ty");
    for (int row = 0; row < FSorted.rowCount(); ++row) {
        bool ok = false;
        const qint64 kind = FSorted.value(row, kindColumn).toInteger(&ok);
        FKinds[size_t(row)] = ok ? int(kind) : -1;
    }
    FHaveHaystacks = FHaveLowerHaystacks = false;
    FHaystacks.clear();
    FLowerHaystacks.clear();
    return TDbStatus::success();
}

void TCatalogueList::buildHaystacks(const TCatalogueView& aView, bool aLower)
{
    if (!FHaveHaystacks || !(FHaystackView == aView)) {
        FHaystacks.clear();
        FHaystacks.reserve(FSorted.rowCount());
        for (int row = 0; row < FSorted.rowCount(); ++row)
            FHaystacks.append(recordHaystack(FSorted, row, aView, FLocale));
        FHaystackView = aView;
        FHaveHaystacks = true;
        FHaveLowerHaystacks = false;
        FLowerHaystacks.clear();
    }
    if (aLower && !FHaveLowerHaystacks) {
        FLowerHaystacks.clear();
        FLowerHaystacks.reserve(FHaystacks.size());
        for (const QString& haystack : std::as_const(FHaystacks))
            FLowerHaystacks.append(FLocale.lower(haystack));
        FHaveLowerHaystacks = true;
    }
}

TDbStatus TCatalogueList::setQuery(const TCatalogueView& aView, const TSearch& aSearch)
{
    if (const TDbStatus status = loadSorted(aView); !status)
        return status;

    // The snapshot first: when it fails, the list is left as it was. Table x
    // is read again only with new sorted rows, and only for a view that
    // marks changes: the marks are all it is drawn for, and reading and
    // matching a second copy of the directory was a third of the first
    // unlock. A view that shows the changes later reads it then.
    const bool marks = aView.shows(field::kChanged);
    const bool snapshotCurrent = !FSnapshotStamp.isEmpty() && FSnapshotStamp == FStamp;
    const bool readSnapshot = marks && !snapshotCurrent;
    TRecordSet snapshot;
    if (readSnapshot) {
        if (const TDbStatus status =
                FModule.connection().queryInto(snapshot, sql::forTable(sql::kSelectAll, 'x'));
            !status)
            return status;
    }

    const TSearchPattern pattern(aSearch, FLocale);
    std::vector<int> kept;
    kept.reserve(size_t(FSorted.rowCount()));
    switch (pattern.kind()) {
    case TSearchPattern::Kind::All:
        for (int row = 0; row < FSorted.rowCount(); ++row)
            kept.push_back(row);
        break;
    case TSearchPattern::Kind::Blocked:
    case TSearchPattern::Kind::Own:
        for (int row = 0; row < FSorted.rowCount(); ++row)
            if (pattern.matches(FKinds[size_t(row)], {}))
                kept.push_back(row);
        break;
    default: {
        const bool lower = !pattern.caseSensitive();
        buildHaystacks(aView, lower);
        const QStringList& haystacks = lower ? FLowerHaystacks : FHaystacks;
        for (int row = 0; row < FSorted.rowCount(); ++row)
            if (pattern.matches(FKinds[size_t(row)], haystacks.at(row)))
                kept.push_back(row);
        break;
    }
    }

    if (readSnapshot) {
        FSortedSnapshot = TSnapshotIndex(FSorted, snapshot);
        FModule.snapshot() = std::move(snapshot);
        FSnapshotStamp = FStamp;
    } else if (!snapshotCurrent) {
        // A copy matched with older rows must not be drawn with these.
        FSortedSnapshot = TSnapshotIndex();
        FModule.snapshot().clear();
    }
    // Both sets share the sorted rows' storage: the list holds row numbers.
    if (int(kept.size()) == FSorted.rowCount()) {
        FModule.records() = FSorted;
        FSnapshotIndex = FSortedSnapshot;
    } else {
        FModule.records().assignRows(FSorted, kept);
        FSnapshotIndex = FSortedSnapshot.listed(kept);
    }
    if (std::exchange(FReadRows, false) || readSnapshot) {
        // The rows are held here now; the page cache would hold the directory
        // a second time, and what the copies freed goes back to the system.
        FModule.connection().releaseMemory();
        releaseFreedMemory();
    }
    return TDbStatus::success();
}

} // namespace qv
