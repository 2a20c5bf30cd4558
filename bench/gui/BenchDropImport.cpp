// Importing a sheet of new people through the catalogue (dropped on the
// operator's list: the import on the frame's task, its progress on the
// overlay) beside the core import of the same sheet into a fresh directory
// in the same run; the goal is at most 1.05 × the core's time. While the
// catalogue imports, a 10 ms timer ticks on the main thread and the longest
// gap between two ticks is printed (the goal is at most 50 ms).
// Usage: bench_drop_import [PEOPLE]   (1 000 by default)
#include "Frames.h"
#include "catalogue/ImportController.h"
#include "catalogue/LockController.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TLockView.h"
#include "catalogue/TRecordList.h"
#include "catalogue/TfCatalog.h"
#include "database/Datamodule.h"
#include "exchange/WebClient.h"
#include "platform/ShellState.h"
#include "services/AppContext.h"
#include "services/SampleProfile.h"
#include "shell/TUEdit.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"

#include "PeerWriters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

// The core import of the sheet into a fresh directory in aFolder: its wall
// time in seconds (BenchDropImportCore.cpp).
double coreImport(const QString& aSheet, const QString& aFolder);

namespace {

const QString kCode = QStringLiteral("2580");

bool waitFor(const std::function<bool()>& aDone, int aTimeoutMs = 3'600'000)
{
    QElapsedTimer clock;
    clock.start();
    while (!aDone()) {
        if (clock.elapsed() > aTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace

[[noreturn]] void fail(const char* aWhat)
{
    std::fprintf(stderr, "bench_drop_import: %s\n", aWhat);
    std::exit(1);
}

namespace {

std::vector<qv::test::TPeerSheet> newPeople(int aPeople)
{
    qv::test::TPeerSheet sheet{QStringLiteral("Staff"), {qv::test::headerRow(QStringLiteral("en"))}, {}};
    for (int i = 0; i < aPeople; ++i) {
        const QString suffix = QString(QChar(u'a' + i % 26)) + QChar(u'a' + (i / 26) % 26);
        sheet.Rows.push_back({i < aPeople / 2 ? QStringLiteral("Anna") : QStringLiteral("Ivan"), QString(),
                              QStringLiteral("Smith") + suffix, QStringLiteral("Engineer"),
                              QStringLiteral("+7 (727) 123-45-67"), QString(), QString(), 77010000000.0 + i,
                              QString(), QStringLiteral("user%1@example.kz").arg(i), QStringLiteral("IT"),
                              QStringLiteral("Almaty"), QDate(2015, 1, 1).addDays(i % 2000),
                              QDate(1980, 1, 1).addDays(i % 5000), QString()});
    }
    return {sheet};
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    qv::initWebClient();
    const int people = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;

    QTemporaryDir sheets;
    const QString sheet = sheets.filePath(QStringLiteral("staff.xlsx"));
    if (!qv::test::writeWithXlsxWriter(sheet, newPeople(people)))
        fail("the sheet could not be written");

    // The operator's profile; the demonstration server refuses at once, so
    // the benchmark names the operator as the server's status reply would.
    qv::TSampleProfileRequest request;
    request.DataHome = home.path();
    request.Options.People = 1;
    request.Operator = true;
    request.LockCode = kCode;
    const qv::TSampleProfileResult profile = qv::writeSampleProfile(request);
    if (!profile.Ok)
        fail("the sample profile could not be written");
    qv::TWebClientOptions refused;
    refused.ConnectTo = {QUrl(profile.Website).host() + QStringLiteral(":443:127.0.0.1:9")};
    qv::setWebClientOptions(refused);
    qv::TShellState shell;
    shell.OperatorSecret = QStringLiteral("operator-secret-of-the-benchmark");
    qv::TAppContext::TParts parts;
    parts.Shell = &shell;
    qv::TAppContext context(parts);

    qv::registerFrames();
    qv::TfQuorvista window({}, false, context);
    window.show();
    qv::TfCatalog* catalog = nullptr;
    if (!waitFor(
            [&] { return (catalog = qobject_cast<qv::TfCatalog*>(window.frame(qv::TFrameKind::Catalog))); })
        || !waitFor([&] { return !catalog->lock().view()->codeEdit()->isReadOnly(); }))
        fail("the lock view did not come");
    catalog->lock().view()->codeEdit()->insert(kCode);
    if (!waitFor([&] { return !catalog->lockScreenShown() && catalog->records().list()->isVisible(); }))
        fail("the list did not come");
    waitFor([&] { return !window.overlay().inTransition(); });
    if (window.overlay().isVisible())
        window.overlay().doFake();
    waitFor([&] { return !window.overlay().isVisible(); });

    // The catalogue's import, with the main thread's pulse measured.
    QElapsedTimer pulse;
    qint64 last = 0, longest = 0, longestAt = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&]() {
        const qint64 now = pulse.elapsed();
        if (now - last > longest) {
            longest = now - last;
            longestAt = now;
        }
        last = now;
    });
    QElapsedTimer clock;
    clock.start();
    pulse.start();
    ticker.start();
    if (!catalog->imports().dropFiles({sheet}))
        fail("the drop was refused");
    // The main thread runs its own event loop meanwhile, as the program's
    // does: a polling wait here would spend the cores the hashes need.
    QEventLoop importing;
    QObject::connect(&ticker, &QTimer::timeout, &importing, [&]() {
        if (catalog->imports().lastImport() != nullptr)
            importing.quit();
    });
    // As long as the other waits allow, then the run fails rather than hangs.
    QTimer::singleShot(3'600'000, &importing, &QEventLoop::quit);
    importing.exec();
    if (catalog->imports().lastImport() == nullptr)
        fail("the catalogue's import did not end");
    const double gui = clock.nsecsElapsed() / 1e9;
    ticker.stop();
    if (!catalog->imports().lastImport()->Imported || catalog->imports().lastImport()->Added != people)
        fail("the catalogue's import did not add every person");

    const double core = coreImport(sheet, sheets.path());
    std::printf("importing %d new people (one cost-12 bcrypt hash each):\n", people);
    std::printf("  through the catalogue  %.2f s\n", gui);
    std::printf("  core import            %.2f s   ratio %.3f (goal <= 1.05)\n", core, gui / core);
    std::printf(
        "  longest main-thread gap during the catalogue's import  %lld ms, ending %.2f s after the drop"
        " (goal <= 50 ms)\n",
        static_cast<long long>(longest), longestAt / 1000.0);
    qv::setWebClientOptions(std::nullopt);
    window.close();
    return 0;
}
