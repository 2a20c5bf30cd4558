/*
 * Wraps an encrypted SQLite database in a statement, a connection and a transaction that release
 * what they hold when destroyed. Opening keys the handle, reads the schema and registers the
 * sorting before the handle is kept, and an existing file then has its pages checked. SQL flows
 * through prepare, bind and then run or fetchInto, which reset the statement when done. Sorted
 * queries read rows unsorted and reorder them in memory, or fall back to an ORDER BY in the
 * engine. Handles are opened without the engine's own mutex, so a connection must not be used by
 * two threads at once.
 */
#include "database/DbConnection.h"

#include "database/CipherPages.h"
#include "database/LocaleOrder.h"
#include "database/LocaleSort.h"
#include "database/Statements.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <openssl/crypto.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

// Has to precede the include: the header declares sqlite3_key_v2 and sqlite3_rekey_v2 only when
// this is defined.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace qv {

namespace {

// One counter serves the whole process, so two connections, or two openings by the same one, do
// not share a number.
quint64 nextGeneration()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

// The engine keeps only the latest message of a handle, so call this right after the failing call,
// before anything else uses the handle.
TDbStatus statusOf(sqlite3* aDb, int aCode)
{
    if (aCode == SQLITE_OK || aCode == SQLITE_DONE || aCode == SQLITE_ROW)
        return TDbStatus::success();
    const char* message = aDb ? sqlite3_errmsg(aDb) : sqlite3_errstr(aCode);
    return TDbStatus::failure(aCode, QString::fromUtf8(message));
}

// Picks the storage type of a parameter: null, blob, integer for the columns listed as such,
// otherwise text. A value for an integer column that does not convert is bound as text instead of
// failing. SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because the local
// arrays are gone on return.
int bindOne(sqlite3_stmt* aStatement, int aIndex, QStringView aName, const TDbValue& aValue)
{
    if (aValue.isNull())
        return sqlite3_bind_null(aStatement, aIndex);
    if (aValue.kind() == TDbValue::Kind::Blob) {
        const QByteArray bytes = aValue.toBytes();
        return sqlite3_bind_blob(aStatement, aIndex, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    // The parameter's name is taken as the column's name, so a parameter named differently from
    // its integer column would be bound as text.
    if (sql::isIntegerColumn(aName)) {
        bool isInteger = false;
        const qint64 number = aValue.toInteger(&isInteger);
        if (isInteger)
            return sqlite3_bind_int64(aStatement, aIndex, number);
    }
    const QByteArray text = aValue.toText().toUtf8();
    return sqlite3_bind_text(aStatement, aIndex, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// The text or blob pointer is fetched before the byte count, so the count belongs to the form just
// fetched. The copies made here outlive the next step, which the engine's pointers do not. A
// database null becomes a default-constructed value.
TDbValue columnValue(sqlite3_stmt* aStatement, int aColumn)
{
    switch (sqlite3_column_type(aStatement, aColumn)) {
    case SQLITE_INTEGER: return TDbValue(qint64(sqlite3_column_int64(aStatement, aColumn)));
    case SQLITE_FLOAT: return TDbValue(sqlite3_column_double(aStatement, aColumn));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(aStatement, aColumn));
        return TDbValue(QString::fromUtf8(text, sqlite3_column_bytes(aStatement, aColumn)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(aStatement, aColumn));
        return TDbValue::blob(QByteArray(bytes, sqlite3_column_bytes(aStatement, aColumn)));
    }
    default: return {};
    }
}

// The low byte holds the primary code, so extended codes fall into the same groups: 267, a variant
// of SQLITE_CORRUPT, masks to 11 and is reported as damage.
TDbOpenError openErrorOf(int aCode)
{
    switch (aCode & 0xFF) {
    case SQLITE_NOTADB: return TDbOpenError::Unreadable;
    case SQLITE_CORRUPT: return TDbOpenError::Damaged;
    default: return TDbOpenError::Failed;
    }
}

TDbOpenResult openFailure(TDbOpenError aError, int aCode, const QString& aMessage)
{
    return {aError, TDbStatus::failure(aCode, aMessage)};
}

} // namespace

// ---- TDbStatement ----------------------------------------------------------

TDbStatement::~TDbStatement()
{
    sqlite3_finalize(FStatement);
}

// The source is left with null pointers, so the engine's statement is finalized once; finalizing
// null does nothing.
TDbStatement::TDbStatement(TDbStatement&& aOther) noexcept
    : FDb(std::exchange(aOther.FDb, nullptr)), FStatement(std::exchange(aOther.FStatement, nullptr))
{}

TDbStatement& TDbStatement::operator=(TDbStatement&& aOther) noexcept
{
    // Without this test a self-move would finalize the statement and then keep the dead pointer.
    if (this != &aOther) {
        sqlite3_finalize(FStatement);
        FDb = std::exchange(aOther.FDb, nullptr);
        FStatement = std::exchange(aOther.FStatement, nullptr);
    }
    return *this;
}

TDbStatus TDbStatement::failure(int aCode) const
{
    return statusOf(FDb, aCode);
}

// Walks the statement's parameters, not the map: a missing value is an error, while surplus
// entries are ignored. That lets one map serve several statements. The engine refuses to bind
// while a statement is in the middle of its rows, so it must have been reset first, as run and
// fetchInto do.
TDbStatus TDbStatement::bind(const TDbParams& aParams)
{
    if (!FStatement)
        return TDbStatus::failure(SQLITE_MISUSE, QStringLiteral("no statement"));
    sqlite3_clear_bindings(FStatement);
    const int count = sqlite3_bind_parameter_count(FStatement);
    for (int index = 1; index <= count; ++index) {
        const char* rawName = sqlite3_bind_parameter_name(FStatement, index);
        // A plain "?" has no name, and "@" or "$" names are refused as well.
        if (!rawName || rawName[0] != ':')
            return TDbStatus::failure(SQLITE_RANGE, QStringLiteral("only named parameters are supported"));
        const QString name = QString::fromUtf8(rawName + 1);
        const auto found = aParams.constFind(name);
        if (found == aParams.constEnd())
            return TDbStatus::failure(SQLITE_RANGE, QStringLiteral("no value for parameter :%1").arg(name));
        const int code = bindOne(FStatement, index, name, found.value());
        if (code != SQLITE_OK)
            return failure(code);
    }
    return TDbStatus::success();
}

TDbStatus TDbStatement::run()
{
    if (!FStatement)
        return TDbStatus::failure(SQLITE_MISUSE, QStringLiteral("no statement"));
    int code = SQLITE_ROW;
    while (code == SQLITE_ROW)
        code = sqlite3_step(FStatement);
    // Taken before the reset, so that code and message describe the step.
    const TDbStatus status = failure(code);
    sqlite3_reset(FStatement);
    return status;
}

TDbStatus TDbStatement::fetchInto(TRecordSet& aRecords)
{
    return fetchInto(aRecords, {});
}

// Replaces the contents of aRecords with the column names and then the rows, value by value in
// column order. An error halfway empties the set again, columns included, so the caller gets the
// full result or nothing. aEachRow, when given, is called once per row while the statement still
// stands on it.
TDbStatus TDbStatement::fetchInto(TRecordSet& aRecords, const std::function<void(sqlite3_stmt*)>& aEachRow)
{
    if (!FStatement) {
        aRecords.reset({});
        return TDbStatus::failure(SQLITE_MISUSE, QStringLiteral("no statement"));
    }
    const int columns = sqlite3_column_count(FStatement);
    QStringList names;
    names.reserve(columns);
    for (int column = 0; column < columns; ++column)
        names.append(QString::fromUtf8(sqlite3_column_name(FStatement, column)));
    aRecords.reset(names);
    int code = SQLITE_OK;
    while ((code = sqlite3_step(FStatement)) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            // The connection serves one thread at a time, so the row's values
            // can be read directly, one call per value fewer.
            sqlite3_value* value = sqlite3_column_value(FStatement, column);
            switch (sqlite3_value_type(value)) {
            case SQLITE_TEXT:
                aRecords.appendUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                    sqlite3_value_bytes(value));
                break;
            case SQLITE_INTEGER: aRecords.appendInteger(sqlite3_value_int64(value)); break;
            case SQLITE_NULL: aRecords.appendNull(); break;
            default: aRecords.appendValue(columnValue(FStatement, column));
            }
        }
        // Called after the row is stored: a callback that asks for a number as text makes the
        // engine convert the value in place, and the type test above must see the original.
        // Pointers it obtains hold only until the next step.
        if (aEachRow)
            aEachRow(FStatement);
    }
    const TDbStatus status = failure(code);
    sqlite3_reset(FStatement);
    if (!status)
        aRecords.reset({});
    return status;
}

void TDbStatement::reset()
{
    if (FStatement)
        sqlite3_reset(FStatement);
}

// ---- TDbConnection ---------------------------------------------------------

TDbConnection::TDbConnection() : FSortLocale(userSortLocale()) {}

// Joins four counters into text to be compared for equality, for instance "3/1/7/42" for
// generation 3, data version 1, schema version 7 and 42 changed rows. The generation comes first
// because the other numbers can repeat after a reopening. It also moves with the sort locale, so a
// stamp can change while the data has not.
TDbResult<QString> TDbConnection::dataStamp() const
{
    if (!FDb)
        return notOpen();
    // data_version moves with commits of other connections, schema_version
    // with every CREATE and DROP; total_changes counts this connection's rows.
    qint64 versions[2] = {0, 0};
    const char* pragmas[2] = {"PRAGMA data_version;", "PRAGMA schema_version;"};
    for (int i = 0; i < 2; ++i) {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(FDb, pragmas[i], -1, &statement, nullptr);
        if (code == SQLITE_OK) {
            code = sqlite3_step(statement);
            if (code == SQLITE_ROW) {
                versions[i] = sqlite3_column_int64(statement, 0);
                code = SQLITE_OK;
            }
        }
        sqlite3_finalize(statement);
        if (code != SQLITE_OK)
            return statusOf(FDb, code);
    }
    return QStringLiteral("%1/%2/%3/%4")
        .arg(FGeneration)
        .arg(versions[0])
        .arg(versions[1])
        .arg(qint64(sqlite3_total_changes(FDb)));
}

TDbConnection::~TDbConnection()
{
    close();
}

// Any earlier database is closed first, so a failed call leaves the connection closed. The cheap
// tests on the file come before the key derivation, which costs 64000 rounds.
TDbOpenResult TDbConnection::open(const QString& aPath, const QString& aPassword)
{
    close();
    const QFileInfo file(aPath);
    if (!file.exists())
        return openFailure(TDbOpenError::Missing, SQLITE_CANTOPEN, QStringLiteral("no database file"));
    // A FIFO, a device or a folder would make the engine wait or fail
    // deep inside; only a regular file is opened.
    if (!file.isFile())
        return openFailure(TDbOpenError::Failed, SQLITE_CANTOPEN, QStringLiteral("not a regular file"));
    // An empty file would pass for a new, empty database.
    if (file.size() == 0)
        return openFailure(TDbOpenError::Unreadable, SQLITE_NOTADB, QStringLiteral("the file is empty"));
    if (aPassword.isEmpty())
        return openFailure(TDbOpenError::Failed, SQLITE_MISUSE, QStringLiteral("a password is required"));
    // The key is derived here once, faster than the engine does it, and
    // serves both the engine and the page check; a file shorter than a page
    // is left to the engine, which refuses it.
    QByteArray password = aPassword.toUtf8();
    QByteArray key = deriveFileKey(aPath, password);
    QByteArray keyText = key.isEmpty() ? password : rawKeyText(key);
    TDbOpenResult result = connect(aPath, keyText, SQLITE_OPEN_READWRITE);
    // Every page is checked before anyone reads the directory, so a damaged
    // file is refused here and not in the middle of a later flow.
    if (result && !key.isEmpty()) {
        // Runs after connect on purpose: a wrong password fails there as Unreadable, whereas here
        // it would make the very first MAC fail and look like damage. Only a mismatch or a torn
        // file counts as Damaged; a read error is reported as Failed.
        if (TDbStatus pages = checkFilePages(aPath, key); !pages) {
            close();
            result = {pages.Code == SQLITE_CORRUPT ? TDbOpenError::Damaged : TDbOpenError::Failed, pages};
        }
    }
    // Reached on success and failure alike, since nothing returns once the secrets exist.
    for (QByteArray* secret : {&password, &key, &keyText})
        OPENSSL_cleanse(secret->data(), size_t(secret->size()));
    return result;
}

TDbOpenResult TDbConnection::create(const QString& aPath, const QString& aNewPassword)
{
    close();
    if (QFileInfo::exists(aPath))
        return openFailure(TDbOpenError::Exists, SQLITE_CANTOPEN, QStringLiteral("the file already exists"));
    if (aNewPassword.isEmpty())
        return openFailure(TDbOpenError::Failed, SQLITE_MISUSE, QStringLiteral("a password is required"));
    // The directory is the user's alone: the file is made 0600 before the
    // engine writes a byte (its journals take the same mode), never through
    // a link, never over a file that appeared meanwhile.
    const int fd = ::open(QFile::encodeName(aPath).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        return openFailure(
            error == EEXIST ? TDbOpenError::Exists : TDbOpenError::Failed, SQLITE_CANTOPEN,
            QStringLiteral("cannot create the file: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    ::close(fd);
    QByteArray password = aNewPassword.toUtf8();
    TDbOpenResult result = connect(aPath, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    OPENSSL_cleanse(password.data(), size_t(password.size()));
    // The file was made by this call, so removing it loses no one else's data.
    if (!result)
        QFile::remove(aPath);
    return result;
}

// Opens a handle and prepares it in a chain where a step runs only if the one before succeeded.
// The order matters: the key and the compatibility setting must be in place before the first read,
// which decrypts with them. The members are set at the end, so a failure leaves the connection as
// it was, which is closed, because both callers close first.
TDbOpenResult TDbConnection::connect(const QString& aPath, const QByteArray& aKey, int aFlags)
{
    // Without a key SQLCipher would read and write the file in clear.
    if (aKey.isEmpty())
        return openFailure(TDbOpenError::Failed, SQLITE_MISUSE, QStringLiteral("a password is required"));
    sqlite3* db = nullptr;
    int code =
        sqlite3_open_v2(QFile::encodeName(aPath).constData(), &db, aFlags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_key_v2(db, "main", aKey.constData(), int(aKey.size()));
    // A SQLCipher 4 engine must write and read the version 3 format that
    // every copy of the program shares; version 3 ignores the pragma.
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, "PRAGMA cipher_compatibility = 3;", nullptr, nullptr, nullptr);
    // The first read of the schema decrypts page 1: a wrong key shows here.
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    // The whole directory fits the page cache, and the catalogue's sorting
    // stays in memory instead of spilling into encrypted temporary files.
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, "PRAGMA cache_size = -65536;", nullptr, nullptr, nullptr);
    // Registered per handle, so a new connection needs it again. The cache size set just before is
    // negative, which the engine reads as KiB: 65536 KiB are 64 MiB.
    if (code == SQLITE_OK)
        code = registerLocaleSort(db, FSortLocale);
    if (code != SQLITE_OK) {
        // Read while the handle exists, as the message belongs to it. The engine usually hands out
        // a handle even when opening fails, so it has to be closed here too; closing null does
        // nothing.
        const TDbOpenResult failure{openErrorOf(code), statusOf(db, code)};
        sqlite3_close_v2(db);
        return failure;
    }
    FDb = db;
    FPath = aPath;
    FGeneration = nextGeneration();
    return {};
}

// Works on the open handle, which stays open under the new password when the call succeeds.
TDbStatus TDbConnection::rekey(const QString& aNewPassword)
{
    if (!FDb)
        return notOpen();
    // An empty key would write the file back in clear.
    if (aNewPassword.isEmpty())
        return TDbStatus::failure(SQLITE_MISUSE, QStringLiteral("a password is required"));
    const QByteArray key = aNewPassword.toUtf8();
    return statusOf(FDb, sqlite3_rekey_v2(FDb, "main", key.constData(), int(key.size())));
}

TDbStatus TDbConnection::check()
{
    auto result = query(QStringLiteral("PRAGMA quick_check;"));
    if (!result)
        return result.Status;
    const QString verdict = result.Value.value(0, 0).toText();
    if (verdict != QLatin1String("ok"))
        return TDbStatus::failure(SQLITE_CORRUPT,
                                  verdict.isEmpty() ? QStringLiteral("check failed") : verdict);
    return TDbStatus::success();
}

// Frees what the engine can spare, such as cached pages; later queries read them from the file
// again.
void TDbConnection::releaseMemory()
{
    if (FDb)
        sqlite3_db_release_memory(FDb);
}

// May be called repeatedly. If statements are still alive, sqlite3_close_v2 keeps the handle until
// the last is finalized, so a TDbStatement may be destroyed after its connection was closed.
void TDbConnection::close()
{
    if (FDb) {
        sqlite3_close_v2(FDb);
        FDb = nullptr;
    }
    FPath.clear();
}

// Without an open database the name is just stored, and connect registers it later. The generation
// moves because the same query may now return its rows in another order.
TDbStatus TDbConnection::setSortLocale(const QString& aLocaleName)
{
    FSortLocale = aLocaleName;
    FGeneration = nextGeneration();
    if (!FDb)
        return TDbStatus::success();
    return statusOf(FDb, registerLocaleSort(FDb, FSortLocale));
}

TDbStatus TDbConnection::notOpen() const
{
    return TDbStatus::failure(SQLITE_MISUSE, QStringLiteral("the database is not open"));
}

TDbResult<TDbStatement> TDbConnection::prepare(const QString& aSql)
{
    if (!FDb)
        return notOpen();
    const QByteArray text = aSql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v2(FDb, text.constData(), int(text.size()), &statement, &tail);
    if (code != SQLITE_OK)
        return statusOf(FDb, code);
    // Takes ownership before the checks below, so their early returns finalize the statement.
    TDbStatement result(FDb, statement);
    // Blank text or a lone comment compiles without an error but gives no statement.
    if (!statement)
        return TDbStatus::failure(SQLITE_MISUSE, QStringLiteral("empty statement"));
    // The tail is what follows the first statement: "SELECT 1; " passes, "SELECT 1; SELECT 2" is
    // refused instead of silently dropping the second part.
    if (!QByteArray(tail).trimmed().isEmpty())
        return TDbStatus::failure(SQLITE_MISUSE, QStringLiteral("one statement expected"));
    return result;
}

TDbStatus TDbConnection::exec(const QString& aSql, const TDbParams& aParams)
{
    auto statement = prepare(aSql);
    if (!statement)
        return statement.Status;
    if (TDbStatus bound = statement.Value.bind(aParams); !bound)
        return bound;
    return statement.Value.run();
}

// Stops at the first failure and adds the statement to the message. It opens no transaction
// itself, so earlier statements keep their effect unless the batch or the caller has begun one.
TDbStatus TDbConnection::execBatch(const QStringList& aStatements, const TDbParams& aParams)
{
    for (const QString& sql : aStatements) {
        if (TDbStatus status = exec(sql, aParams); !status) {
            status.Message += QStringLiteral(" [in: %1]").arg(sql);
            return status;
        }
    }
    return TDbStatus::success();
}

TDbResult<TRecordSet> TDbConnection::query(const QString& aSql, const TDbParams& aParams)
{
    TRecordSet records;
    if (TDbStatus status = queryInto(records, aSql, aParams); !status)
        return status;
    return records;
}

TDbStatus TDbConnection::queryInto(TRecordSet& aRecords, const QString& aSql, const TDbParams& aParams)
{
    auto statement = prepare(aSql);
    // A bind error is stored in the same result, so it shares the failure path of a failed
    // prepare, which empties the set.
    if (statement)
        statement.Status = statement.Value.bind(aParams);
    if (!statement) {
        aRecords.reset({});
        return statement.Status;
    }
    return statement.Value.fetchInto(aRecords);
}

// Fetches the rows in the engine's order while collecting the sort texts, then sorts row numbers
// and rearranges the set once. This avoids an LSORT call per value inside the engine. Where a sort
// column is not in the result, or the in-memory order cannot be made, the query runs again with an
// ORDER BY. aSql must therefore carry no ORDER BY or closing semicolon of its own.
TDbStatus TDbConnection::queryInLocaleOrder(TRecordSet& aRecords, const QString& aSql,
                                            const QStringList& aColumns, bool aDescending,
                                            const TDbParams& aParams)
{
    // The column names go into the fallback statement, so they must be names.
    static const QRegularExpression kName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (const QString& column : aColumns) {
        if (!kName.match(column).hasMatch()) {
            aRecords.reset({});
            return TDbStatus::failure(SQLITE_MISUSE, QStringLiteral("not a column name: %1").arg(column));
        }
    }
    if (aColumns.isEmpty())
        return queryInto(aRecords, aSql, aParams);
    // For columns ln and fn, descending, this appends " ORDER BY LSORT(ln) DESC, LSORT(fn) DESC".
    // The direction is repeated because DESC applies to one term only.
    const auto engineOrder = [&] {
        QStringList terms;
        for (const QString& column : aColumns)
            terms.append(
                QStringLiteral("LSORT(%1)%2").arg(column, aDescending ? QStringLiteral(" DESC") : QString()));
        return queryInto(aRecords, aSql + QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", ")),
                         aParams);
    };

    auto statement = prepare(aSql);
    if (statement)
        statement.Status = statement.Value.bind(aParams);
    if (!statement) {
        aRecords.reset({});
        return statement.Status;
    }
    // Where the sort columns stand in the result; a name the result lacks
    // is left to the engine, which reports it.
    sqlite3_stmt* handle = statement.Value.handle();
    std::vector<int> keyColumns;
    const int count = sqlite3_column_count(handle);
    for (const QString& column : aColumns) {
        // The first match wins when two result columns share a name, and letter case is ignored as
        // the engine does for column names.
        int found = -1;
        for (int i = 0; i < count && found < 0; ++i)
            if (column.compare(QString::fromUtf8(sqlite3_column_name(handle, i)), Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            return engineOrder();
        keyColumns.push_back(found);
    }

    // Gets its rows in fetch order, so its row numbers are those of aRecords.
    TLocaleOrder order(int(keyColumns.size()));
    // Reused for every row; the pointers are passed on at once because the next step invalidates
    // them. A database null arrives as a null pointer with size 0.
    std::vector<const char*> texts(keyColumns.size());
    std::vector<int> sizes(keyColumns.size());
    const TDbStatus fetched = statement.Value.fetchInto(aRecords, [&](sqlite3_stmt* aRow) {
        for (size_t key = 0; key < keyColumns.size(); ++key) {
            // The text LSORT would be handed: numbers as the engine writes them.
            sqlite3_value* value = sqlite3_column_value(aRow, keyColumns[key]);
            texts[key] = reinterpret_cast<const char*>(sqlite3_value_text(value));
            sizes[key] = sqlite3_value_bytes(value);
        }
        order.addRow(texts.data(), sizes.data());
    });
    if (!fetched)
        return fetched;
    // The sorter is kept between queries and rebuilt only after the locale has changed.
    if (!FOrderSorter || FOrderSorter->localeName() != FSortLocale)
        FOrderSorter = std::make_unique<TLocaleSort>(FSortLocale);
    std::vector<int> rows;
    // The fallback runs the query afresh and replaces the rows already fetched.
    if (!order.order(*FOrderSorter, aDescending, rows))
        return engineOrder();
    aRecords.orderRows(rows);
    return TDbStatus::success();
}

// Counts the rows of the latest INSERT, UPDATE or DELETE, so ask before running another one.
int TDbConnection::changes() const
{
    return FDb ? sqlite3_changes(FDb) : 0;
}

// ---- TDbTransaction --------------------------------------------------------

TDbTransaction::TDbTransaction(TDbConnection& aConnection) : FConnection(aConnection)
{
    // Fails when a transaction is already open, since BEGIN does not nest. The object then stays
    // inactive, and its destructor leaves the outer transaction alone.
    FStatus = FConnection.exec(QStringLiteral("BEGIN"));
    FActive = FStatus.ok();
}

TDbTransaction::~TDbTransaction()
{
    // Leaving the scope without a commit, an early return included, undoes the changes.
    if (FActive)
        FConnection.exec(QStringLiteral("ROLLBACK"));
}

TDbStatus TDbTransaction::commit()
{
    // Reports why BEGIN failed, if it did; a second commit after a good start gets "no
    // transaction".
    if (!FActive)
        return FStatus.ok() ? TDbStatus::failure(SQLITE_MISUSE, QStringLiteral("no transaction")) : FStatus;
    // Cleared first, so the destructor does not roll back again whatever COMMIT returns.
    FActive = false;
    // A failed COMMIT, for example on a busy file, can leave the transaction open, so it is rolled
    // back here. The caller gets the status of the COMMIT, not of the rollback.
    TDbStatus status = FConnection.exec(QStringLiteral("COMMIT"));
    if (!status)
        FConnection.exec(QStringLiteral("ROLLBACK"));
    return status;
}

} // namespace qv
