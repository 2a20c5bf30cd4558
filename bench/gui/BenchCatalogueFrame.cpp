// The catalogue frame on the offscreen platform, each figure beside an
// anchor measured in the same run:
// - one full viewport of the record list painted at 1920 × 1080 from a
//   directory of 100 000 sample people, at scroll positions all over the
//   list, beside the same visible texts drawn as plain text;
// - unlock → list painted with 10 000 and 100 000 people (animations
//   excluded): the first unlock of a run (it reads the settings, whose
//   account check is a cost-12 bcrypt comparison, opens the directory and
//   reads the first list, and asks the unreachable server) as a ratio to
//   that bcrypt comparison alone, and later unlocks;
// - resident memory with 100 000 people loaded and shown, beside the
//   process before the directory was loaded and as a share of the goal.
#include "Frames.h"
#include "catalogue/CatalogueList.h"
#include "catalogue/LockController.h"
#include "catalogue/RecordListController.h"
#include "catalogue/SampleDirectory.h"
#include "catalogue/TLockView.h"
#include "catalogue/TRecordList.h"
#include "catalogue/TfCatalog.h"
#include "database/Datamodule.h"
#include "exchange/WebClient.h"
#include "platform/AccountIdentity.h"
#include "security/BCrypt.h"
#include "services/SampleProfile.h"
#include "shell/TUEdit.h"
#include "shell/TfQuorvista.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("benchmark-password-0123456789");
const QString kCode = QStringLiteral("2580");
// Resident megabytes allowed with 100 000 people loaded and shown.
constexpr double kMemoryGoal = 90.0;

double median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues.empty() ? 0.0 : aValues[aValues.size() / 2];
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Waits in the event loop, looking every millisecond: a loop that spun
// instead would take a core from the work it waits for.
bool waitFor(const std::function<bool()>& aDone, int aTimeout = 60000)
{
    if (aDone())
        return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer look;
    bool done = false;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        done = aDone();
        if (done || clock.elapsed() > aTimeout)
            loop.quit();
    });
    look.start(1);
    loop.exec();
    return done;
}

qv::TCatalogueView userView()
{
    qv::TCatalogueView view;
    for (qv::TFieldPositions::TField& field : view.Positions.Fields)
        field.Shown = qv::TFieldPositions::defaultShownItems(false, 0).contains(field.Item);
    return view;
}

// Writes the sample directory of aPeople into aFolder/quorvista.d. Run in
// a child process, so that the memory figure below holds only what the
// catalogue loads and shows.
int writeDirectory(const QString& aFolder, int aPeople)
{
    qv::TmDatamodule module;
    qv::TSampleOptions options;
    options.People = aPeople;
    options.Language = QStringLiteral("ru");
    const QString website = qv::sampleWebsite(options.Language);
    const bool written =
        module.createDatabase(aFolder + QStringLiteral("/quorvista.d"), kPassword,
                              {QStringLiteral("benchmark012"), website, QStringLiteral("1.0.0.0")})
        && qv::writeSampleDirectory(module, qv::samplePeople(options), options, website);
    return written ? 0 : 1;
}

void paintViewport()
{
    QTemporaryDir folder;
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--write-directory"), folder.path(), QStringLiteral("100000")})
        != 0) {
        std::fprintf(stderr, "could not build the sample directory\n");
        std::exit(1);
    }
    const double before = residentMegabytes();
    qv::TmDatamodule module;
    if (!module.openDatabase(folder.filePath(QStringLiteral("quorvista.d")), kPassword)) {
        std::fprintf(stderr, "could not open the sample directory\n");
        std::exit(1);
    }
    const double opened = residentMegabytes();
    qv::TCatalogueList catalogue(module);
    qv::TRecordContext context;
    context.View = userView();
    context.Today = QDate::currentDate();
    context.Locale = catalogue.locale();
    if (!catalogue.setQuery(context.View, {})) {
        std::fprintf(stderr, "the record query failed\n");
        std::exit(1);
    }

    qv::TRecordList list;
    list.resize(1920, 1080);
    list.setLines(context.View.Positions.shownCount());
    list.setComposer([&](int aRow, bool aSelected) {
        return qv::composeRecord(module.records(), aRow, module.snapshot(), catalogue.snapshotIndex(),
                                 context, aSelected);
    });
    list.setCount(catalogue.count());
    list.setSelected(17, false);
    QImage image(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);

    std::mt19937 random(20240229);
    const int maximum = list.count() * list.itemHeight();
    const int paints = 400;
    std::vector<int> positions;
    for (int i = 0; i < paints; ++i)
        positions.push_back(int(random() % unsigned(maximum)));

    // Warm the font caches once.
    {
        QPainter painter(&image);
        list.paintItems(painter, image.size());
    }
    std::vector<double> listTimes, plainTimes;
    std::vector<QStringList> shownTexts;
    for (const int position : positions) {
        list.setScrollPosition(position);
        QElapsedTimer clock;
        clock.start();
        {
            QPainter painter(&image);
            list.paintItems(painter, image.size());
        }
        listTimes.push_back(clock.nsecsElapsed() / 1e6);

        // The anchor: the same records' field texts as plain lines.
        QStringList texts;
        const int first = list.firstVisible();
        for (int row = first; row < list.count() && (row - first) * list.itemHeight() < image.height();
             ++row) {
            QString text;
            for (const char16_t* column : {u"fn", u"ln", u"pn", u"sn", u"fm", u"fw"})
                text += module.records().text(row, column) + QLatin1Char('\n');
            texts.append(text);
        }
        QFont font = list.font();
        font.setPixelSize(list.fontHeight());
        clock.restart();
        {
            QPainter painter(&image);
            painter.fillRect(image.rect(), Qt::white);
            painter.setFont(font);
            int y = -(list.scrollPosition() % list.itemHeight());
            for (const QString& text : texts) {
                painter.drawText(QRect(12, y, image.width() - 24, list.itemHeight()), Qt::AlignTop, text);
                y += list.itemHeight();
            }
        }
        plainTimes.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("viewport 1920x1080, 100000 records, %d scroll positions:\n", paints);
    std::printf("  record list paint      median %.3f ms, worst %.3f ms (goal <= 4 ms)\n", median(listTimes),
                *std::max_element(listTimes.begin(), listTimes.end()));
    std::printf("  anchor: plain drawText median %.3f ms, worst %.3f ms\n", median(plainTimes),
                *std::max_element(plainTimes.begin(), plainTimes.end()));
    const double shown = residentMegabytes();
    std::printf("resident memory with 100000 records loaded and shown: %.1f MB = %.2f x the goal of"
                " %.0f MB; anchor: %.1f MB before loading, %.1f MB with the database open (+%.1f MB"
                " for the list)\n",
                shown, shown / kMemoryGoal, kMemoryGoal, before, opened, shown - opened);
}

// One run of the program's first unlock, in a process of its own (so that
// nothing of an earlier unlock is warm): the profile under XDG_DATA_HOME with
// aPeople people, whose demonstration server refuses at once (the start goes
// offline). Prints "first <ms> later <ms> bcrypt <ms>": the first unlock, the
// median of later ones and one cost-12 bcrypt comparison (median of three),
// the secret check no unlock can skip, measured right after in this process.
int firstUnlockRun(const QString& aWebsite, int aPeople)
{
    qv::TWebClientOptions refused;
    refused.ConnectTo = {QUrl(aWebsite).host() + QStringLiteral(":443:127.0.0.1:9")};
    qv::setWebClientOptions(refused);

    qv::registerFrames();
    qv::TfQuorvista window({}, false);
    window.show();
    qv::TfCatalog* catalog = nullptr;
    if (!waitFor(
            [&] { return (catalog = qobject_cast<qv::TfCatalog*>(window.frame(qv::TFrameKind::Catalog))); })
        || !waitFor([&] { return !catalog->lock().view()->codeEdit()->isReadOnly(); })) {
        std::fprintf(stderr, "the lock view did not come\n");
        return 1;
    }
    auto unlockOnce = [&]() {
        qv::TUEdit* edit = catalog->lock().view()->codeEdit();
        edit->insert(kCode.left(kCode.size() - 1));
        QElapsedTimer clock;
        clock.start();
        edit->insert(kCode.right(1));
        if (!waitFor([&] { return !catalog->lockScreenShown() && catalog->records().list()->isVisible(); })) {
            std::fprintf(stderr, "the list did not come\n");
            std::exit(1);
        }
        // The list is shown once its first viewport has been painted.
        catalog->records().list()->viewport()->repaint();
        return clock.nsecsElapsed() / 1e6;
    };
    const double first = unlockOnce();
    std::vector<double> later;
    for (int i = 0; i < (aPeople > 20000 ? 3 : 7); ++i) {
        catalog->lockNow();
        waitFor([&] { return !catalog->lock().view()->codeEdit()->isReadOnly(); });
        later.push_back(unlockOnce());
    }
    const QString hash = qv::TBCrypt::GenerateHash(qv::currentSid(), 12);
    std::vector<double> bcrypt;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!qv::TBCrypt::CompareHash(qv::currentSid(), hash)) {
            std::fprintf(stderr, "the bcrypt comparison failed\n");
            return 1;
        }
        bcrypt.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("first %.1f later %.1f bcrypt %.1f\n", first, median(later), median(bcrypt));
    qv::setWebClientOptions(std::nullopt);
    window.close();
    return 0;
}

// Copies the folder aFrom into aTo, which must not exist yet.
bool copyFolder(const QString& aFrom, const QString& aTo)
{
    if (!QDir().mkpath(aTo))
        return false;
    const QDir from(aFrom);
    for (const QFileInfo& entry :
         from.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(aTo).filePath(entry.fileName());
        if (entry.isDir() ? !copyFolder(entry.filePath(), target)
                          : !QFile::copy(entry.filePath(), target)
                                || !QFile::setPermissions(target, entry.permissions()))
            return false;
    }
    return true;
}

// Unlock -> list shown at 10 000 and 100 000 people, each first unlock in a
// fresh process, the sizes alternating over a few rounds.
void unlockToList()
{
    struct TSize {
        int People;
        QTemporaryDir Home;
        QString Website;
        std::vector<double> First, Later, Ratio;
    };
    std::vector<std::unique_ptr<TSize>> sizes;
    for (const int people : {10000, 100000}) {
        auto size = std::make_unique<TSize>();
        size->People = people;
        qv::TSampleProfileRequest request;
        request.DataHome = size->Home.filePath(QStringLiteral("home"));
        request.Options.People = people;
        request.LockCode = kCode;
        const qv::TSampleProfileResult profile = qv::writeSampleProfile(request);
        if (!profile.Ok) {
            std::fprintf(stderr, "sample profile: %s\n", qPrintable(profile.Message));
            std::exit(1);
        }
        if (!copyFolder(request.DataHome, size->Home.filePath(QStringLiteral("kept")))) {
            std::fprintf(stderr, "could not keep the sample profile\n");
            std::exit(1);
        }
        size->Website = profile.Website;
        sizes.push_back(std::move(size));
    }
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& size : sizes) {
            // The program takes its profile over (it installs itself there, and
            // its close may remove it): every run gets it back as written, in
            // its own place (the settings file is bound to its path).
            const QString home = size->Home.filePath(QStringLiteral("home"));
            const QString kept = size->Home.filePath(QStringLiteral("kept"));
            if (!QDir(home).removeRecursively() || !copyFolder(kept, home)) {
                std::fprintf(stderr, "could not restore the sample profile\n");
                std::exit(1);
            }
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--first-unlock"), size->Website, QString::number(size->People)});
            double first = 0, later = 0, bcrypt = 0;
            if (!child.waitForFinished(600000) || child.exitCode() != 0
                || std::sscanf(child.readAllStandardOutput().constData(), "first %lf later %lf bcrypt %lf",
                               &first, &later, &bcrypt)
                       != 3
                || bcrypt <= 0) {
                std::fprintf(stderr, "the unlock run at %d people failed\n", size->People);
                std::exit(1);
            }
            size->First.push_back(first);
            size->Later.push_back(later);
            size->Ratio.push_back(first / bcrypt);
            std::printf("  round %d, %6d records: first unlock %.1f ms, later %.1f ms, bcrypt %.1f ms\n",
                        round + 1, size->People, first, later, bcrypt);
        }
    }
    std::printf("unlock -> list painted (animations excluded), each first unlock in a fresh process, "
                "median of %d rounds:\n",
                kRounds);
    for (const auto& size : sizes)
        std::printf("  %6d records: first unlock %.1f ms = %.2f x one cost-12 bcrypt (goal <= %.1f);"
                    " later unlock %.1f ms (goal <= 100 ms)\n",
                    size->People, median(size->First), median(size->Ratio), size->People > 20000 ? 1.6 : 1.3,
                    median(size->Later));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "--write-directory") == 0) {
        QCoreApplication core(argc, argv);
        return writeDirectory(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    if (argc == 4 && std::strcmp(argv[1], "--write-profile") == 0) {
        // A sample profile under argv[2] for running (and profiling) one
        // first unlock by hand: prints the website that --first-unlock takes.
        QCoreApplication core(argc, argv);
        qv::TSampleProfileRequest request;
        request.DataHome = QString::fromLocal8Bit(argv[2]);
        request.Options.People = std::atoi(argv[3]);
        request.LockCode = kCode;
        const qv::TSampleProfileResult profile = qv::writeSampleProfile(request);
        if (!profile.Ok) {
            std::fprintf(stderr, "sample profile: %s\n", qPrintable(profile.Message));
            return 1;
        }
        std::printf("%s\n", qPrintable(profile.Website));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--first-unlock") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        qv::initWebClient();
        return firstUnlockRun(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qv::initWebClient();
    paintViewport();
    unlockToList();
    return 0;
}
