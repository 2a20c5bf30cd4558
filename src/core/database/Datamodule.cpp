/*
 * Opens, creates and re-keys the directory database through one connection and answers the small
 * reads that other code builds on. Opening or creating first drops the in-memory rows, then lets
 * the connection do the file and key work, and finally looks at or fills the tables. State values
 * come from the first row of table a as text, which getNumber parses. Errors travel upwards as
 * statuses, so a caller tests the result before using its value.
 */
#include "database/Datamodule.h"

#include "database/Statements.h"
#include "platform/Clock.h"
#include "platform/FaultPoints.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

namespace qv {

namespace {

TDbStatus missingValue(const QString& aName, const QString& aWhy)
{
    return TDbStatus::failure(SQLITE_MISMATCH, QStringLiteral("%1: %2").arg(aName, aWhy));
}
} // namespace

TDbOpenResult TmDatamodule::openDatabase(const QString& aPath, const QString& aPassword)
{
    // Dropped before the attempt, so rows of the previous directory do not outlive a failed open.
    FRecords.clear();
    FSnapshot.clear();
    TDbOpenResult result = FConnection.open(aPath, aPassword);
    if (!result)
        return result;
    auto tables = FConnection.query(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'a'"));
    if (!tables || tables.Value.isEmpty()) {
        FConnection.close();
        // A query that ran but found no table a means a readable database of another kind; a query
        // that failed keeps its own status.
        return {tables ? TDbOpenError::NotDirectory : TDbOpenError::Failed,
                tables ? TDbStatus::failure(SQLITE_NOTADB, QStringLiteral("not a directory database"))
                       : tables.Status};
    }
    return result;
}

TDbOpenResult TmDatamodule::createDatabase(const QString& aPath, const QString& aNewPassword,
                                           const TNewDirectory& aNew)
{
    FRecords.clear();
    FSnapshot.clear();
    TDbOpenResult result = FConnection.create(aPath, aNewPassword);
    if (!result)
        return result;
    // Read once, so a6, a8 and a9 are based on the same instant.
    const qint64 now = clock().nowLocalSeconds();
    const TDbParams state{{QStringLiteral("a0"), aNew.Tag},
                          {QStringLiteral("a1"), aNew.Website},
                          {QStringLiteral("a2"), aNew.Version},
                          {QStringLiteral("a3"), 0},
                          {QStringLiteral("a4"), 0},
                          {QStringLiteral("a5"), 0},
                          {QStringLiteral("a6"), now - kSecondsPerDay},
                          {QStringLiteral("a8"), now},
                          {QStringLiteral("a9"), now}};
    // The parameters serve the whole batch; a statement picks out the names it uses. On failure
    // the connection is closed before the half-built file is removed.
    if (TDbStatus created = FConnection.execBatch(sql::creationBatch(), state); !created) {
        FConnection.close();
        QFile::remove(aPath);
        return {TDbOpenError::Failed, created};
    }
    return result;
}

TDbOpenResult TmDatamodule::rekeyDatabase(const QString& aPath, const QString& aPassword,
                                          const QString& aNewPassword)
{
    TDbOpenResult result = openDatabase(aPath, aPassword);
    if (!result)
        return result;
    faultPoint("before a re-key");
    TDbStatus rekeyed = FConnection.rekey(aNewPassword);
    // Closed whether or not the re-key worked. On success the returned result is that of the open,
    // but the connection is already closed.
    FConnection.close();
    faultPoint("after a re-key");
    if (!rekeyed)
        return {TDbOpenError::Failed, rekeyed};
    return result;
}

// Leaves the loaded records and snapshot in memory; they go with the next open, create or load.
void TmDatamodule::close()
{
    FConnection.close();
}

TDbResult<QString> TmDatamodule::getField(const QString& aName)
{
    auto rows = selectAll('a');
    if (!rows)
        return rows.Status;
    if (rows.Value.isEmpty())
        return missingValue(aName, QStringLiteral("the state table has no row"));
    if (!rows.Value.hasColumn(aName))
        return missingValue(aName, QStringLiteral("no such column"));
    return rows.Value.text(0, aName);
}

// Spaces around the number are accepted, so " 12 " gives 12, while the error message quotes the
// text untrimmed.
TDbResult<qint64> TmDatamodule::getNumber(const QString& aName)
{
    auto text = getField(aName);
    if (!text)
        return text.Status;
    bool isNumber = false;
    const qint64 number = text.Value.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return missingValue(aName, QStringLiteral("not a number: \"%1\"").arg(text.Value));
    return number;
}

TDbResult<TRecordSet> TmDatamodule::selectAll(char aTable)
{
    return FConnection.query(sql::forTable(sql::kSelectAll, aTable));
}

TDbResult<qint64> TmDatamodule::freePin()
{
    auto rows = FConnection.query(QString::fromLatin1(sql::kFreePin));
    if (!rows)
        return rows.Status;
    bool isNumber = false;
    const qint64 pin = rows.Value.value(0, u"npc").toInteger(&isNumber);
    // An empty table yields no usable integer here, which is how it comes to PIN 1.
    return isNumber ? pin : 1;
}

TDbResult<bool> TmDatamodule::snapshotDiffers()
{
    auto rows = FConnection.query(QString::fromLatin1(sql::kSnapshotChanges));
    if (!rows)
        return rows.Status;
    return !rows.Value.isEmpty();
}

TDbResult<bool> TmDatamodule::hasUnpublishedChanges()
{
    auto differs = snapshotDiffers();
    // An error and a found difference both end the check here; the revisions matter only when the
    // snapshot agrees. Then a3 = 5 with a4 = 4 still counts as unpublished.
    if (!differs || differs.Value)
        return differs;
    auto revision = getNumber(QStringLiteral("a3"));
    if (!revision)
        return revision.Status;
    auto published = getNumber(QStringLiteral("a4"));
    if (!published)
        return published.Status;
    return revision.Value != published.Value;
}

TDbStatus TmDatamodule::loadRecords(const QString& aSql, const TDbParams& aParams)
{
    return FConnection.queryInto(FRecords, aSql, aParams);
}

TDbStatus TmDatamodule::loadSnapshot()
{
    return FConnection.queryInto(FSnapshot, sql::forTable(sql::kSelectAll, 'x'));
}

// The language guarantees that the static is constructed once, even if two threads arrive
// together; later use of the module gets no such protection.
TmDatamodule& dataModule()
{
    static TmDatamodule module;
    return module;
}

} // namespace qv
