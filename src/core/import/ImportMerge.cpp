/*
 * Brings the record table u in line with the sheet rows, using the table t as the middle step.
 * stage() cleans the rows and fills t; deleteAbsent() and merge() then work from t, so they depend
 * on it being filled. merge() rewrites known people first, then creates passwords and PINs for new
 * ones. The steps add up their results in FCounts, which noteChange() reads to decide whether
 * anything has to be recorded. The first failing statement ends a step with its status, and
 * undoing the earlier writes is left to the caller.
 */
#include "import/ImportMerge.h"

#include "database/DirectoryRevision.h"
#include "database/PersonIdentity.h"
#include "database/Statements.h"
#include "import/NameCase.h"
#include "import/PasswordBatch.h"
#include "import/SheetTemplate.h"
#include "platform/Clock.h"
#include "security/Hashes.h"

#include <QSet>

#include <sqlcipher/sqlite3.h>

#include <array>

namespace qv {

namespace {

// The sheet columns in template order.
const std::array<QString, kTemplateColumnCount> kColumns{
    QStringLiteral("fn"), QStringLiteral("mn"), QStringLiteral("ln"), QStringLiteral("pn"), QStringLiteral("fw"),
    QStringLiteral("sw"), QStringLiteral("fx"), QStringLiteral("fm"), QStringLiteral("sm"), QStringLiteral("em"),
    QStringLiteral("sn"), QStringLiteral("lc"), QStringLiteral("hd"), QStringLiteral("bd"), QStringLiteral("ss")};

// Compared to decide whether a known person's record must be rewritten.
const std::array<QString, 11> kComparedColumns{
    QStringLiteral("mn"), QStringLiteral("pn"), QStringLiteral("fw"), QStringLiteral("sw"),
    QStringLiteral("fx"), QStringLiteral("fm"), QStringLiteral("sm"), QStringLiteral("em"),
    QStringLiteral("sn"), QStringLiteral("lc"), QStringLiteral("ss")};

// The statements must be plain Latin-1 text: the bytes of a UTF-8 character beyond ASCII would
// each become a character of their own.
QString text(const char* aStatement)
{
    return QString::fromLatin1(aStatement);
}

// Empty cells are stored as NULL, so u and t do not hold two forms of "no value".
TDbValue textOrNull(const QString& aText)
{
    return aText.isEmpty() ? TDbValue::null() : TDbValue(aText);
}

// Trailing blanks do not count, and an empty value equals NULL.
QString comparable(const TDbValue& aValue)
{
    // Only spaces at the end are cut: "12 " equals "12", while " 12" does not.
    QString value = aValue.toText();
    qsizetype end = value.size();
    while (end > 0 && value[end - 1] == QLatin1Char(' '))
        --end;
    value.truncate(end);
    return value;
}

// The fifteen staged fields of a row text, or an empty list for a row that
// does not have them.
QStringList stagedFields(const QString& aRow)
{
    const QString row = collapseWhiteSpace(aRow).trimmed();
    if (row.isEmpty())
        return {};
    // split keeps empty parts, so empty cells hold their places: fourteen separators give fifteen
    // fields even when nothing stands between some of them. A separator inside a cell makes a
    // sixteenth field, and the row is refused.
    QStringList fields = row.split(QChar(kFieldSeparator));
    if (fields.size() != kTemplateColumnCount)
        return {};
    // Fields are trimmed too, so that the identity of a person is the same
    // text in t as in u, whose values are stored trimmed.
    for (QString& field : fields)
        field = field.trimmed();
    // First and last name belong to the identity, so their spelling must be settled before the row
    // reaches t. Otherwise the same person typed in another case could count as absent and as new.
    for (int column : {tcFirstName, tcMiddleName, tcLastName})
        fields[column] = capitalizeName(fields[column]);
    for (int column : {tcPosition, tcDivision, tcLocation})
        fields[column] = capitalizeFirst(fields[column]);
    return fields;
}

// Pairs values with names by position alone: aFields must hold all fifteen values in the order of
// kColumns. stagedFields() checks the count, and addNew() builds its list by walking kColumns.
TDbParams sheetParams(const QStringList& aFields)
{
    TDbParams params;
    for (int column = 0; column < kTemplateColumnCount; ++column)
        params.insert(kColumns[column], textOrNull(aFields[column]));
    return params;
}

TPersonIdentity identityOf(const TRecordSet& aRows, int aRow)
{
    return {aRows.text(aRow, u"fn"), aRows.text(aRow, u"ln"), aRows.text(aRow, u"hd"), aRows.text(aRow, u"bd")};
}

TDbParams identityParams(const TPersonIdentity& aPerson)
{
    return {{QStringLiteral("fn"), aPerson.FirstName},
            {QStringLiteral("ln"), aPerson.LastName},
            {QStringLiteral("hd"), aPerson.HireDate},
            {QStringLiteral("bd"), aPerson.BirthDate}};
}

QString identityKey(const TPersonIdentity& aPerson)
{
    // The separator keeps different people apart: "ab" with "c" and "a" with "bc" would otherwise
    // give the same key. It cannot occur inside a value, because the rows were split at it before
    // they were staged.
    const QChar separator(kFieldSeparator);
    return aPerson.FirstName + separator + aPerson.LastName + separator + aPerson.HireDate + separator
        + aPerson.BirthDate;
}

// The kind a known person gets: the operator's identity makes 2; a former
// operator becomes an employee; blocked and employee records keep theirs.
int knownKind(qint64 aStoredKind, bool aIsOperator)
{
    // The operator test wins over the stored kind, so a stored 0 becomes 2 when the identity
    // matches. Without a match, 2 becomes 1, and 0 and 1 stay as they are.
    if (aIsOperator)
        return 2;
    return aStoredKind == 2 ? 1 : int(aStoredKind);
}

} // namespace

TDirectoryMerge::TDirectoryMerge(TmDatamodule& aModule, TMergeOptions aOptions)
    : FModule(aModule), FOptions(std::move(aOptions))
{
}

TDbStatus TDirectoryMerge::stage(const QStringList& aRows)
{
    TDbConnection& db = FModule.connection();
    // The table is made anew, so rows of an earlier import cannot mix with these.
    if (TDbStatus created = db.execBatch(sql::recordsTableBatch('t')); !created)
        return created;
    // Compiled once and used for all rows; SQLite accepts new values for a statement that has run
    // only after a reset, hence the reset at the top of each round.
    auto insert = db.prepare(text(sql::kInsertStaging));
    if (!insert)
        return insert.Status;
    for (const QString& row : aRows) {
        const QStringList fields = stagedFields(row);
        // A refused row is passed over without an error and is not counted, so Staged can be 0
        // although aRows was not empty.
        if (fields.isEmpty())
            continue;
        insert.Value.reset();
        if (TDbStatus bound = insert.Value.bind(sheetParams(fields)); !bound)
            return bound;
        if (TDbStatus ran = insert.Value.run(); !ran)
            return ran;
        ++FCounts.Staged;
    }
    return {};
}

TDbStatus TDirectoryMerge::deleteAbsent()
{
    TDbConnection& db = FModule.connection();
    if (TDbStatus deleted = db.exec(text(sql::kDeleteAbsent)); !deleted)
        return deleted;
    // Read straight after the delete, since the next statement that changes rows would replace the
    // count.
    FCounts.Deleted = db.changes();
    if (FCounts.Deleted > 0)
        FCounts.Changed = true;
    return {};
}

// An empty string means that no operator is known. A failed query is returned as a failure and not
// as an empty hash, because with an empty hash updateKnown() would turn a stored operator (kind 2)
// into an employee.
TDbResult<QString> TDirectoryMerge::operatorHash()
{
    auto organisation = FModule.selectAll('c');
    if (!organisation)
        return organisation.Status;
    return organisation.Value.isEmpty() ? QString() : organisation.Value.text(0, u"ou");
}

// The hash is read once and handed to both halves, so known and new people are measured against
// the same operator.
TDbStatus TDirectoryMerge::merge()
{
    auto hash = operatorHash();
    if (!hash)
        return hash.Status;
    if (TDbStatus known = updateKnown(hash.Value); !known)
        return known;
    return addNew(hash.Value);
}

TDbStatus TDirectoryMerge::updateKnown(const QString& aOperatorHash)
{
    TDbConnection& db = FModule.connection();
    auto known = db.query(text(sql::kSelectKnownStaging));
    if (!known)
        return known.Status;
    const TRecordSet& rows = known.Value;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const TPersonIdentity person = identityOf(rows, row);
        auto stored = db.query(text(sql::kSelectPerson), identityParams(person));
        if (!stored)
            return stored.Status;
        // A staged person whose record is not found by the exact identity is left alone here.
        if (stored.Value.isEmpty())
            continue;
        const qint64 storedKind = stored.Value.value(0, u"ty").toInteger();
        // The test for an empty hash states outright that without a known operator nobody gets
        // kind 2.
        const int kind = knownKind(storedKind, !aOperatorHash.isEmpty() && personIdentityHash(person) == aOperatorHash);
        // A changed kind is enough for a rewrite: stored kind 2 without an operator match gives 1,
        // so the record is written even if all its texts agree.
        bool same = storedKind == kind;
        for (const QString& column : kComparedColumns)
            same = same && comparable(rows.value(row, column)) == comparable(stored.Value.value(0, column));
        // An unchanged record is not touched, so its tu keeps the old time and Updated does not
        // grow.
        if (same)
            continue;

        TDbParams params = identityParams(person);
        for (const QString& column : kComparedColumns)
            params.insert(column, textOrNull(rows.text(row, column).trimmed()));
        // A blocked record keeps a "!" before its middle name.
        const QString middle = rows.text(row, u"mn").trimmed();
        // Replaces the plain value set by the loop above. With kind 0 "Lee" is written as "!Lee",
        // with kind 1 as "Lee"; an empty middle name becomes NULL for both.
        params.insert(QStringLiteral("mn"), middle.isEmpty() ? TDbValue::null()
                                                             : TDbValue(kind == 0 ? QLatin1Char('!') + middle : middle));
        params.insert(QStringLiteral("ty"), kind);
        params.insert(QStringLiteral("tu"), clock().nowLocalSeconds());
        if (TDbStatus updated = db.exec(text(sql::kUpdatePerson), params); !updated)
            return updated;
        if (db.changes() > 0) {
            ++FCounts.Updated;
            FCounts.Changed = true;
        }
    }
    return {};
}

TDbStatus TDirectoryMerge::addNew(const QString& aOperatorHash)
{
    TDbConnection& db = FModule.connection();
    auto fresh = db.query(text(sql::kSelectNewStaging));
    if (!fresh)
        return fresh.Status;
    const TRecordSet& rows = fresh.Value;
    std::vector<TNewPerson> people;
    QSet<QString> seen;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const TPersonIdentity person = identityOf(rows, row);
        // A second row of the same person would only be a no-op insert: it
        // gets no password made for nothing.
        const QString key = identityKey(person);
        // The first row of a person wins; the data of later rows with the same identity is
        // ignored.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        TNewPerson added;
        for (const QString& column : kColumns)
            added.Fields.append(rows.text(row, column).trimmed());
        // A new person starts as operator or employee; kind 0 is not given here.
        added.Kind = !aOperatorHash.isEmpty() && personIdentityHash(person) == aOperatorHash ? 2 : 1;
        people.push_back(std::move(added));
    }

    // Generation is scaled to 99, so it does not report 100 itself: 50 of 200 people give 50 * 99
    // / 200 = 24. The product is taken in 64 bits, as an int would overflow from 21,691,755 people
    // on.
    const int total = int(people.size());
    const auto done = [this, total](int aProcessed) {
        if (FOptions.Progress)
            FOptions.Progress(int(qint64(aProcessed) * 99 / total));
    };
    // All passwords are made before the first insert. The hashing is slow by design and may run on
    // several threads, while the database is written afterwards in this one loop. The inserts
    // below take MaskedPassword, PasswordHash and Time from the people filled here.
    generatePasswords(people, {md5Hex(FOptions.WebsiteAddress), FOptions.HashCost, FOptions.Pool, FOptions.Stop},
                      done);
    // Asked to stop: the caller rolls the whole merge back.
    if (FOptions.Stop.stopRequested())
        return TDbStatus::failure(SQLITE_INTERRUPT, QStringLiteral("the import was stopped"));

    auto insert = db.prepare(text(sql::kInsertPerson));
    if (!insert)
        return insert.Status;
    for (const TNewPerson& person : people) {
        // Asked for inside the loop, after the previous insert: fetching all PINs beforehand would
        // yield the same free one again and again.
        auto pin = FModule.freePin();
        if (!pin)
            return pin.Status;
        TDbParams params = sheetParams(person.Fields);
        params.insert(QStringLiteral("pc"), pin.Value);
        params.insert(QStringLiteral("pw"), person.MaskedPassword);
        params.insert(QStringLiteral("ph"), person.PasswordHash);
        params.insert(QStringLiteral("ty"), person.Kind);
        // One Time for all three columns, so a new record starts with equal values in them.
        for (const char* name : {"pa", "tc", "tu"})
            params.insert(QString::fromLatin1(name), person.Time);
        insert.Value.reset();
        if (TDbStatus bound = insert.Value.bind(params); !bound)
            return bound;
        if (TDbStatus ran = insert.Value.run(); !ran)
            return ran;
        // An insert that changed no row is no error, but it is not counted as an added person.
        if (db.changes() > 0) {
            ++FCounts.Added;
            FCounts.Changed = true;
        }
    }
    return {};
}

TDbStatus TDirectoryMerge::noteChange()
{
    if (!FCounts.Changed)
        return {};
    // With nothing staged there was nobody to update or add, so the change can only be deletions.
    // The return above keeps an import without any change from recreating the table.
    if (FCounts.Staged == 0)
        if (TDbStatus reset = FModule.connection().execBatch(sql::recordsTableBatch('u')); !reset)
            return reset;
    return noteImportChange(FModule);
}

TDbStatus TDirectoryMerge::dropStaging()
{
    return FModule.connection().execBatch(sql::dropTableBatch('t'));
}

} // namespace qv
