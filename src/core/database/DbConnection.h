#pragma once

#include "database/DbResult.h"
#include "database/DbValue.h"
#include "database/RecordSet.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

class TLocaleSort;

// Named parameter values, keyed by the name without the colon.
using TDbParams = QHash<QString, TDbValue>;

// Why a database file could not be opened.
enum class TDbOpenError {
    None,
    Missing,      // no such file
    Exists,       // creating: the file is already there
    Unreadable,   // wrong password, or not a database file
    Damaged,      // the password fits but pages are missing or broken
    NotDirectory, // a readable database without the directory's state table
    Failed,       // anything else (no password, file system, engine)
};

struct TDbOpenResult {
    TDbOpenError Error = TDbOpenError::None;
    TDbStatus Status;
    bool ok() const { return Error == TDbOpenError::None; }
    explicit operator bool() const { return ok(); }
};

// One prepared statement; finalized when it goes out of scope.
class TDbStatement {
public:
    TDbStatement() = default;
    TDbStatement(sqlite3* aDb, sqlite3_stmt* aStatement) : FDb(aDb), FStatement(aStatement) {}
    ~TDbStatement();
    TDbStatement(TDbStatement&& aOther) noexcept;
    TDbStatement& operator=(TDbStatement&& aOther) noexcept;
    TDbStatement(const TDbStatement&) = delete;
    TDbStatement& operator=(const TDbStatement&) = delete;

    bool isValid() const { return FStatement != nullptr; }
    sqlite3_stmt* handle() const { return FStatement; }

    // Binds every parameter the statement names from aParams; a parameter
    // without a value is an error. Values of INTEGER columns are bound as
    // integers, all others as text; NULL stays NULL.
    TDbStatus bind(const TDbParams& aParams);
    // Runs the statement to its end (rows are skipped).
    TDbStatus run();
    // Same, into aRecords, whose memory is reused; on failure aRecords is
    // left empty.
    TDbStatus fetchInto(TRecordSet& aRecords);
    // Same, and aEachRow sees every row after it was copied, while the
    // statement stands on it.
    TDbStatus fetchInto(TRecordSet& aRecords, const std::function<void(sqlite3_stmt*)>& aEachRow);
    // Makes the statement ready to run again with new values.
    void reset();

private:
    TDbStatus failure(int aCode) const;

    sqlite3* FDb = nullptr;
    sqlite3_stmt* FStatement = nullptr;
};

// One connection to an encrypted database file (SQLCipher, its version 3
// file format). Every opening registers LSORT in the connection's sort locale.
// A connection and its statements serve one thread at a time: SQLite takes
// no lock of its own for them.
class TDbConnection {
public:
    TDbConnection();
    ~TDbConnection();
    TDbConnection(const TDbConnection&) = delete;
    TDbConnection& operator=(const TDbConnection&) = delete;

    // Opens an existing database file with its password and checks that the
    // file holds whole pages, each as written with that password; a damaged
    // file is refused (TDbOpenError::Damaged).
    TDbOpenResult open(const QString& aPath, const QString& aPassword);
    // Creates a new, empty database file encrypted with aNewPassword. The file
    // must not exist yet.
    TDbOpenResult create(const QString& aPath, const QString& aNewPassword);
    // Re-encrypts the open database with a new password.
    TDbStatus rekey(const QString& aNewPassword);
    // Reads every page through the engine and checks the structure of every
    // table and index as well; fails on a damaged file. Slower than the page
    // check of open(), for a caller that can wait.
    TDbStatus check();
    // Frees the pages the connection keeps in its cache; the next statement
    // reads what it needs again from the file.
    void releaseMemory();
    void close();

    bool isOpen() const { return FDb != nullptr; }
    const QString& path() const { return FPath; }
    // Changes with every opening and every change of the sort locale, so a
    // copy of query results can tell that it came from another file or order.
    quint64 generation() const { return FGeneration; }
    // A value that changes whenever the open database may hold other data
    // than before: rows written through this connection, a schema change, a
    // commit by another connection, another file or sort locale.
    TDbResult<QString> dataStamp() const;

    // The locale whose order LSORT gives; applies now and to later openings.
    TDbStatus setSortLocale(const QString& aLocaleName);
    const QString& sortLocale() const { return FSortLocale; }

    TDbResult<TDbStatement> prepare(const QString& aSql);
    // One statement with its parameters.
    TDbStatus exec(const QString& aSql, const TDbParams& aParams = {});
    // Statements in order; stops at the first failure. Each statement binds
    // the parameters it names.
    TDbStatus execBatch(const QStringList& aStatements, const TDbParams& aParams = {});
    // Every row of one statement.
    TDbResult<TRecordSet> query(const QString& aSql, const TDbParams& aParams = {});
    // Same, into aRecords (see TDbStatement::fetchInto).
    TDbStatus queryInto(TRecordSet& aRecords, const QString& aSql, const TDbParams& aParams = {});
    // The rows of aSql (a statement without ORDER BY) in exactly the order
    // that aSql + " ORDER BY LSORT(c1), LSORT(c2), ..." over aColumns gives
    // (every term DESC when aDescending), ties included; sorted by ranks of
    // the distinct values (TLocaleOrder) rather than by the engine.
    TDbStatus queryInLocaleOrder(TRecordSet& aRecords, const QString& aSql, const QStringList& aColumns,
                                 bool aDescending, const TDbParams& aParams = {});
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;

    sqlite3* handle() const { return FDb; }

private:
    // aKey is the password as SQLCipher takes it, or the raw key as x'hex'.
    TDbOpenResult connect(const QString& aPath, const QByteArray& aKey, int aFlags);
    TDbStatus notOpen() const;

    sqlite3* FDb = nullptr;
    QString FPath;
    QString FSortLocale;
    std::unique_ptr<TLocaleSort> FOrderSorter; // of FSortLocale, made on first use
    quint64 FGeneration = 0;
};

// Runs statements as one transaction: rolled back unless commit() was called.
class TDbTransaction {
public:
    explicit TDbTransaction(TDbConnection& aConnection);
    ~TDbTransaction();
    TDbTransaction(const TDbTransaction&) = delete;
    TDbTransaction& operator=(const TDbTransaction&) = delete;

    const TDbStatus& status() const { return FStatus; } // of BEGIN
    TDbStatus commit();

private:
    TDbConnection& FConnection;
    TDbStatus FStatus;
    bool FActive = false;
};

} // namespace qv
