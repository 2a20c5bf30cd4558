#pragma once

#include <QString>
#include <QStringList>

// Every statement text of the directory database. Texts that hold "%" are
// templates for a one-letter table name; forTable() fills them in.
namespace qv::sql {

// Tables and indexes.
inline constexpr char kCreateA[] =
    "CREATE TABLE a (id INTEGER PRIMARY KEY AUTOINCREMENT, a0 TEXT, a1 TEXT, a2 TEXT, a3 INTEGER, "
    "a4 INTEGER, a5 INTEGER, a6 INTEGER, a7 TEXT, a8 INTEGER, a9 INTEGER);";
inline constexpr char kCreateC[] =
    "CREATE TABLE c (id INTEGER PRIMARY KEY AUTOINCREMENT, at TEXT, au TEXT, na TEXT, ad TEXT, ou TEXT);";
// The records table: u, and t for the staging table of an import.
inline constexpr char kCreateRecords[] =
    "CREATE TABLE % (id INTEGER PRIMARY KEY AUTOINCREMENT, fn TEXT, mn TEXT, ln TEXT, pn TEXT, fw TEXT, "
    "sw TEXT, fx TEXT, fm TEXT, sm TEXT, em TEXT, sn TEXT, lc TEXT, hd TEXT, bd TEXT, ss TEXT, "
    "pc INTEGER UNIQUE, pw TEXT, ph TEXT, pa INTEGER, ty INTEGER, tc INTEGER, tu INTEGER);";
inline constexpr char kCreateX[] =
    "CREATE TABLE x (id INTEGER PRIMARY KEY AUTOINCREMENT, fn TEXT, mn TEXT, ln TEXT, pn TEXT, fw TEXT, "
    "sw TEXT, fx TEXT, fm TEXT, sm TEXT, em TEXT, sn TEXT, lc TEXT, hd TEXT, bd TEXT, ss TEXT, "
    "pa INTEGER, ty INTEGER, tu INTEGER);";
// The person-identity index: ui, ti or xi.
inline constexpr char kCreateIndex[] = "CREATE INDEX %i ON % (fn, ln, hd, bd);";
inline constexpr char kDropTable[] = "DROP TABLE IF EXISTS %;";
inline constexpr char kVacuum[] = "VACUUM;";
inline constexpr char kSelectAll[] = "SELECT * FROM %";

// Table a: the state row.
inline constexpr char kInsertState[] = "INSERT INTO a (a0, a1, a2, a3, a4, a5, a6, a8, a9) VALUES (:a0, :a1, "
                                       ":a2, :a3, :a4, :a5, :a6, :a8, :a9);";
inline constexpr char kUpdateStateCounts[] =
    "UPDATE a SET a3 = :a3, a4 = :a4, a5 = :a5, a9 = :a9 WHERE id = 1";
inline constexpr char kUpdateStateImport[] =
    "UPDATE a SET a3 = :a3, a5 = :a5, a6 = :a6, a9 = :a9 WHERE id = 1";
inline constexpr char kUpdateStateAccount[] = "UPDATE a SET a3 = :a3, a9 = :a9 WHERE id = 1";
inline constexpr char kUpdateStateReset[] =
    "UPDATE a SET a3 = :a3, a4 = :a4, a6 = :a6, a9 = :a9 WHERE id = 1";
inline constexpr char kUpdateStatePublished[] = "UPDATE a SET a4 = :a4, a6 = :a6, a9 = :a9 WHERE id = 1";
inline constexpr char kUpdateBirthdayNotice[] = "UPDATE a SET a6 = :a6 WHERE id = 1";

// Table c: the organisation.
inline constexpr char kInsertOrganisation[] = "INSERT INTO c (na, ad, ou) VALUES (:na, :ad, :ou)";
inline constexpr char kUpdateOperatorHash[] = "UPDATE c SET ou = :ou WHERE id = 1";

// Table u: the records.
inline constexpr char kInsertOperator[] =
    "INSERT INTO u (fn, ln, pn, lc, hd, bd, pc, pw, ph, pa, ty, tc, tu) "
    "VALUES (:fn, :ln, :pn, :lc, :hd, :bd, :pc, :pw, :ph, :pa, :ty, :tc, :tu)";
inline constexpr char kDemoteOperator[] = "UPDATE u SET ty = 1 WHERE ty = 2";
inline constexpr char kSelectPerson[] =
    "SELECT * FROM u WHERE fn = :fn AND ln = :ln AND hd = :hd AND bd = :bd";
inline constexpr char kMarkOperator[] = "UPDATE u SET pn = :pn, ty = 2, tu = :tu WHERE pc = :pc";
inline constexpr char kSelectOperator[] = "SELECT * FROM u WHERE ty = 2";
inline constexpr char kFreePin[] =
    "SELECT MIN(t1.pc + 1) as npc FROM (SELECT 0 as pc UNION SELECT pc FROM u) t1 "
    "LEFT JOIN u t2 ON t1.pc + 1 = t2.pc WHERE t2.pc IS NULL";
inline constexpr char kMaxPin[] = "SELECT MAX(pc) as mpc FROM u";
inline constexpr char kSelectByPinOrder[] = "SELECT * FROM u ORDER BY pc";
// The three statements below are followed by the decimal PIN (byPin()).
inline constexpr char kSelectByPin[] = "SELECT * FROM u WHERE pc = ";
inline constexpr char kUpdateAccess[] = "UPDATE u SET ty = :ty, tu = :tu WHERE pc = ";
inline constexpr char kUpdatePassword[] = "UPDATE u SET pw = :pw, ph = :ph, pa = :pa, tu = :tu WHERE pc = ";

// Import: staging rows and the merge.
inline constexpr char kInsertStaging[] =
    "INSERT INTO t (fn, mn, ln, pn, fw, sw, fx, fm, sm, em, sn, lc, hd, bd, ss) "
    "VALUES (:fn, :mn, :ln, :pn, :fw, :sw, :fx, :fm, :sm, :em, :sn, :lc, :hd, :bd, :ss)";
inline constexpr char kDeleteAbsent[] =
    "DELETE FROM u WHERE NOT EXISTS (SELECT fn, ln, hd, bd FROM t WHERE t.fn = u.fn AND t.ln = u.ln "
    "AND t.hd = u.hd AND t.bd = u.bd)";
inline constexpr char kSelectKnownStaging[] =
    "SELECT * FROM t WHERE (fn, ln, hd, bd) IN (SELECT fn, ln, hd, bd FROM u)";
inline constexpr char kUpdatePerson[] =
    "UPDATE u SET mn = :mn, pn = :pn, fw = :fw, sw = :sw, fx = :fx, fm = :fm, sm = :sm, em = :em, "
    "sn = :sn, lc = :lc, ss = :ss, ty = :ty, tu = :tu WHERE fn = :fn AND ln = :ln AND hd = :hd AND bd = :bd";
inline constexpr char kSelectNewStaging[] =
    "SELECT * FROM t WHERE (fn, ln, hd, bd) NOT IN (SELECT fn, ln, hd, bd FROM u)";
inline constexpr char kInsertPerson[] =
    "INSERT INTO u (fn, ln, mn, pn, fw, sw, fx, fm, sm, em, sn, lc, hd, bd, ss, pc, pw, ph, pa, ty, tc, tu) "
    "SELECT :fn, :ln, :mn, :pn, :fw, :sw, :fx, :fm, :sm, :em, :sn, :lc, :hd, :bd, :ss, :pc, :pw, :ph, :pa, "
    ":ty, :tc, :tu WHERE NOT EXISTS (SELECT 1 FROM u WHERE fn = :fn AND ln = :ln AND hd = :hd AND bd = :bd)";

// Table x: the publication snapshot.
inline constexpr char kCopyToSnapshot[] =
    "INSERT INTO x (id, fn, mn, ln, pn, fw, sw, fx, fm, sm, em, sn, lc, hd, bd, ss, pa, ty, tu) "
    "SELECT id, fn, mn, ln, pn, fw, sw, fx, fm, sm, em, sn, lc, hd, bd, ss, pa, ty, tu FROM u;";
// Yields a row when some snapshot row has no identical row in u.
inline constexpr char kSnapshotChanges[] =
    "SELECT id, fn, mn, ln, pn, fw, sw, fx, fm, sm, em, sn, lc, hd, bd, ss, pa, ty, tu FROM x EXCEPT "
    "SELECT id, fn, mn, ln, pn, fw, sw, fx, fm, sm, em, sn, lc, hd, bd, ss, pa, ty, tu FROM u";

// Catalogue.
// The columns of u the record list and its cards read: all but the password
// columns pw and ph, which the account flows read from the database when
// they need them. A directory of 100 000 people would otherwise hold every
// password hash in memory for as long as the list is shown.
inline constexpr char kSelectListed[] =
    "SELECT id, fn, mn, ln, pn, fw, sw, fx, fm, sm, em, sn, lc, hd, bd, ss, pc, "
    "pa, ty, tc, tu FROM u";
inline constexpr char kUsersOnly[] = " WHERE ty IN (1, 2)";
inline constexpr char kOrderBy[] = " ORDER BY ";
inline constexpr char kUsersOnlyOrderBy[] = " WHERE ty IN (1, 2) ORDER BY ";
// Followed by ", fn", ", mn", ", ln" in the order of the name levels.
inline constexpr char kBirthdays[] = "SELECT * FROM u WHERE SUBSTR(bd, 6) = :bd ORDER BY bd";
// The people whose birthdays (bd) or hire dates (hd) fall on one of the
// eight days from today on (":d0" today … ":d7"); the caller orders them.
inline constexpr char kDaysAhead[] =
    "SELECT * FROM u WHERE SUBSTR(bd, 6) IN (:d1, :d2, :d3, :d4, :d5, :d6, :d7) "
    "OR SUBSTR(hd, 6) IN (:d0, :d1, :d2, :d3, :d4, :d5, :d6, :d7)";

// The template with every "%" replaced by the table letter. Only the letters
// of the directory's tables (a, c, t, u, x) are accepted; any other letter
// gives the empty text, which no statement accepts.
QString forTable(const char* aTemplate, char aTable);

// A statement that ends in "pc = " followed by the decimal PIN.
QString byPin(const char* aStatement, qint64 aPin);

// True for the columns declared INTEGER (and the integer results npc, mpc):
// parameters named after them are bound as integers, all others as text.
bool isIntegerColumn(QStringView aName);

// Batches, in the order they run.
QStringList creationBatch();                // tables a, c, u, the index ui, VACUUM
QStringList recordsTableBatch(char aTable); // drop, create and index u or t
QStringList snapshotBatch();                // drop, create and index x, copy u, VACUUM
QStringList dropTableBatch(char aTable);    // drop t or x, VACUUM

} // namespace qv::sql
