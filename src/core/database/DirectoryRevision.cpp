/*
 * Keeps the directory's state row in step with changes to its data. The functions that derive a
 * new counter read the current one through the datamodule first, then write the row with a
 * prepared statement text and named values. A failed read returns its status before anything is
 * written. No transaction is opened here, so a caller that wants the state and its own data change
 * to succeed or fail together must provide one.
 */
#include "database/DirectoryRevision.h"

#include "database/Datamodule.h"
#include "database/Statements.h"
#include "platform/Clock.h"

namespace qv {

namespace {


qint64 now()
{
    return clock().nowLocalSeconds();
}

QString text(const char* aStatement)
{
    return QString::fromLatin1(aStatement);
}

TDbValue value(qint64 aNumber)
{
    return TDbValue(aNumber);
}

} // namespace

// Each column name is paired with the field it fills. The first failed read returns only its
// status, so a caller never sees a half-filled state.
TDbResult<TDirectoryState> readDirectoryState(TmDatamodule& aModule)
{
    TDirectoryState state;
    const std::pair<const char*, qint64*> fields[] = {
        {"a3", &state.Revision}, {"a4", &state.Published}, {"a5", &state.RecordCount}};
    for (const auto& [name, target] : fields) {
        auto number = aModule.getNumber(QString::fromLatin1(name));
        if (!number)
            return number.Status;
        *target = number.Value;
    }
    return state;
}

TDbStatus noteAccountChange(TmDatamodule& aModule)
{
    auto revision = aModule.getNumber(QStringLiteral("a3"));
    if (!revision)
        return revision.Status;
    return aModule.connection().exec(text(sql::kUpdateStateAccount),
                                     {{QStringLiteral("a3"), value(revision.Value + 1)},
                                      {QStringLiteral("a9"), value(now())}});
}

// Counts the rows of u as they stand now, so call it after the import has written them. With a3 =
// 7, three rows give a3 = 8 and a5 = 3; no rows give 0 for both.
TDbStatus noteImportChange(TmDatamodule& aModule)
{
    auto records = aModule.selectAll('u');
    if (!records)
        return records.Status;
    auto revision = aModule.getNumber(QStringLiteral("a3"));
    if (!revision)
        return revision.Status;
    const qint64 count = records.Value.rowCount();
    // Read once, so that a6 lies exactly one day before a9.
    const qint64 time = now();
    return aModule.connection().exec(text(sql::kUpdateStateImport),
                                     {{QStringLiteral("a3"), value(count > 0 ? revision.Value + 1 : 0)},
                                      {QStringLiteral("a5"), value(count)},
                                      {QStringLiteral("a6"), value(time - kSecondsPerDay)},
                                      {QStringLiteral("a9"), value(time)}});
}

TDbStatus noteFirstOnboarding(TmDatamodule& aModule)
{
    return aModule.connection().exec(text(sql::kUpdateStateCounts),
                                     {{QStringLiteral("a3"), value(1)},
                                      {QStringLiteral("a4"), value(0)},
                                      {QStringLiteral("a5"), value(1)},
                                      {QStringLiteral("a9"), value(now())}});
}

// With a3 = 7 and a4 = 5, the new a3 is 8, and a4 becomes 8 if the operator's record was updated,
// else 7. The old a4 is not carried over in either case.
TDbStatus noteLaterOnboarding(TmDatamodule& aModule, bool aOperatorRecordUpdated)
{
    auto state = readDirectoryState(aModule);
    if (!state)
        return state.Status;
    const qint64 revision = state.Value.Revision + 1;
    return aModule.connection().exec(
        text(sql::kUpdateStateCounts),
        {{QStringLiteral("a3"), value(revision)},
         {QStringLiteral("a4"), value(aOperatorRecordUpdated ? revision : state.Value.Revision)},
         {QStringLiteral("a5"), value(state.Value.RecordCount)},
         {QStringLiteral("a9"), value(now())}});
}

TDbStatus resetEmptyDirectory(TmDatamodule& aModule)
{
    const qint64 time = now();
    TDbStatus status = aModule.connection().exec(text(sql::kUpdateStateReset),
                                                 {{QStringLiteral("a3"), value(0)},
                                                  {QStringLiteral("a4"), value(0)},
                                                  {QStringLiteral("a6"), value(time - kSecondsPerDay)},
                                                  {QStringLiteral("a9"), value(time)}});
    // The snapshot is dropped only once the counters are reset; if the drop then fails, its status
    // is returned although the reset has already run.
    if (!status)
        return status;
    return aModule.connection().execBatch(sql::dropTableBatch('x'));
}

TDbStatus rebuildSnapshot(TmDatamodule& aModule)
{
    return aModule.connection().execBatch(sql::snapshotBatch());
}

// Takes a3 as it is at this call, not as it was when publishing began, so a change noted in
// between would count as published too.
TDbStatus notePublished(TmDatamodule& aModule, qint64 aNoticeTime)
{
    auto revision = aModule.getNumber(QStringLiteral("a3"));
    if (!revision)
        return revision.Status;
    return aModule.connection().exec(text(sql::kUpdateStatePublished),
                                     {{QStringLiteral("a4"), value(revision.Value)},
                                      {QStringLiteral("a6"), value(aNoticeTime)},
                                      {QStringLiteral("a9"), value(now())}});
}

TDbStatus noteBirthdayNotice(TmDatamodule& aModule, qint64 aTime)
{
    return aModule.connection().exec(text(sql::kUpdateBirthdayNotice), {{QStringLiteral("a6"), value(aTime)}});
}

// Moves only the notice time back; a3 and a4 are not passed, so this does not register as a change
// to publish.
TDbStatus showBirthdaysAgain(TmDatamodule& aModule)
{
    return noteBirthdayNotice(aModule, now() - kSecondsPerDay);
}

} // namespace qv
