/*
 * Builds statement texts by filling a table letter or a PIN into templates, and groups them into
 * batches whose order matters. A table is created before it is indexed or filled, and VACUUM,
 * which SQLite refuses inside an open transaction, comes last where a batch has one.
 */
#include "database/Statements.h"

namespace qv::sql {

namespace {
bool isDirectoryTable(char aTable)
{
    return aTable == 'a' || aTable == 'c' || aTable == 't' || aTable == 'u' || aTable == 'x';
}
} // namespace

bool isIntegerColumn(QStringView aName)
{
    static const char* const kIntegerColumns[] = {"id", "a3", "a4", "a5", "a6", "a8", "a9", "pc",
                                                  "pa", "ty", "tc", "tu", "npc", "mpc"};
    for (const char* column : kIntegerColumns) {
        if (aName == QLatin1String(column))
            return true;
    }
    return false;
}

// With 'u', kCreateIndex becomes CREATE INDEX ui ON u (fn, ln, hd, bd);
QString forTable(const char* aTemplate, char aTable)
{
    if (!isDirectoryTable(aTable))
        return {};
    QString text = QString::fromLatin1(aTemplate);
    text.replace(QLatin1Char('%'), QLatin1Char(aTable));
    return text;
}

QString byPin(const char* aStatement, qint64 aPin)
{
    return QString::fromLatin1(aStatement) + QString::number(aPin);
}

QStringList creationBatch()
{
    // kInsertState needs table a to exist, and its named parameters still have to be bound when
    // the batch runs.
    return {QString::fromLatin1(kCreateA),        QString::fromLatin1(kInsertState),
            QString::fromLatin1(kCreateC),        forTable(kCreateRecords, 'u'),
            forTable(kCreateIndex, 'u'),          QString::fromLatin1(kVacuum)};
}

QStringList recordsTableBatch(char aTable)
{
    // Dropping a table drops its index too, which frees the index name for the third statement.
    return {forTable(kDropTable, aTable), forTable(kCreateRecords, aTable), forTable(kCreateIndex, aTable)};
}

QStringList snapshotBatch()
{
    return {forTable(kDropTable, 'x'), QString::fromLatin1(kCreateX), forTable(kCreateIndex, 'x'),
            QString::fromLatin1(kCopyToSnapshot), QString::fromLatin1(kVacuum)};
}

QStringList dropTableBatch(char aTable)
{
    return {forTable(kDropTable, aTable), QString::fromLatin1(kVacuum)};
}

} // namespace qv::sql
