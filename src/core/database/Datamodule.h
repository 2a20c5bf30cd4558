#pragma once

#include "database/DbConnection.h"
#include "database/RecordSet.h"

#include <QString>

namespace qv {

// What a new directory database records about its creation.
struct TNewDirectory {
    QString Tag;     // a0: random text of 12 characters
    QString Website; // a1: the website address
    QString Version; // a2: the program's version, "major.minor.release.build"
};

// The program's single gateway to the directory database: the one
// connection, the in-memory copies the catalogue shows and the reads that
// several flows share. Flows run one at a time; the module has no lock.
class TmDatamodule {
public:
    TmDatamodule() = default;
    TmDatamodule(const TmDatamodule&) = delete;
    TmDatamodule& operator=(const TmDatamodule&) = delete;

    TDbConnection& connection() { return FConnection; }

    // Opens an existing directory database. Besides the password this checks
    // every page and that the state table is there, so a damaged or foreign
    // file is refused here and not in the middle of a later flow.
    TDbOpenResult openDatabase(const QString& aPath, const QString& aPassword);
    // Creates the file with its tables and state row (a3 = a4 = a5 = 0,
    // a6 = now - 24 h, a8 = a9 = now) and leaves it open. On failure no file
    // is left behind.
    TDbOpenResult createDatabase(const QString& aPath, const QString& aNewPassword, const TNewDirectory& aNew);
    // Opens aPath with its password, re-encrypts it with the new one and
    // closes it again.
    TDbOpenResult rekeyDatabase(const QString& aPath, const QString& aPassword, const QString& aNewPassword);
    void close();
    bool isOpen() const { return FConnection.isOpen(); }

    // The text of one column of the state row (table a); fails when the
    // table has no row or no such column.
    TDbResult<QString> getField(const QString& aName);
    // The same column parsed as an integer; a missing or non-numeric value
    // is an error.
    TDbResult<qint64> getNumber(const QString& aName);

    // "SELECT * FROM %" for one table letter.
    TDbResult<TRecordSet> selectAll(char aTable);
    // The smallest positive PIN not in use (1 for an empty table).
    TDbResult<qint64> freePin();
    // True when some snapshot row has no identical row in u.
    TDbResult<bool> snapshotDiffers();
    // True when the directory has unpublished changes: the snapshot differs
    // or the data revision a3 is not the published one a4.
    TDbResult<bool> hasUnpublishedChanges();

    // The rows the catalogue shows (copied from aSql) and the snapshot rows it
    // draws change marks with ("SELECT * FROM x"). Each load replaces the
    // previous copy; on failure the copy is left empty.
    TDbStatus loadRecords(const QString& aSql, const TDbParams& aParams = {});
    TDbStatus loadSnapshot();
    TRecordSet& records() { return FRecords; }
    TRecordSet& snapshot() { return FSnapshot; }

private:
    TDbConnection FConnection;
    TRecordSet FRecords;  // the catalogue's rows of u
    TRecordSet FSnapshot; // the catalogue's rows of x
};

// The module the program uses, created on first use and kept until exit.
TmDatamodule& dataModule();

} // namespace qv
