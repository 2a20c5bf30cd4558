// The core half of bench_drop_import, apart from the catalogue's headers.
#include "database/Datamodule.h"
#include "import/ImportState.h"
#include "import/SheetImport.h"

#include <QElapsedTimer>
#include <QString>

// Defined in BenchDropImport.cpp: it prints the message to stderr and exits with status 1, so the
// code after a failed check here is not reached.
[[noreturn]] void fail(const char* aWhat);

// The core import of the sheet into a fresh directory: its wall time.
double coreImport(const QString& aSheet, const QString& aFolder)
{
    qv::TmDatamodule module;
    const QString path = aFolder + QStringLiteral("/core.d");
    const qv::TNewDirectory created{QStringLiteral("Ab3dEf6hIj9k"), QStringLiteral("https://quorvista.test"),
                                    QStringLiteral("1.0.0.0")};
    // The database is made before the clock starts, so the measured time holds the import and not
    // the creation of the directory.
    if (!module.createDatabase(path, QStringLiteral("bench-password-0123456789"), created))
        fail("the core's database could not be made");
    qv::TImportState state;
    qv::TImportContext context;
    context.Module = &module;
    context.DataFolder = aFolder;
    context.WebsiteAddress = QStringLiteral("https://quorvista.test");
    context.State = &state;
    QElapsedTimer clock;
    clock.start();
    const qv::TImportResult result = qv::loadFiles({aSheet}, context);
    // Read before the outcome check and module.close(), which keeps closing the database out of
    // the result.
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (result.Outcome != qv::TImportOutcome::Imported)
        fail("the core import failed");
    module.close();
    return seconds;
}
