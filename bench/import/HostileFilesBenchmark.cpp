// How long the program takes to turn down files that are not staff sheets or
// language files: a FIFO without a writer, a folder, a device, a 1 GB sparse
// language file. Each is refused without waiting for a writer or reading the
// file; the goal is well under 2 s each on the development machine (a read of
// the sparse file alone would take about that).
#include "files/DataFolder.h"
#include "files/LanguageFile.h"
#include "import/XLSXPackage.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

namespace {

QTemporaryDir* gFolder = nullptr;

QString scratch(const char* aName)
{
    return gFolder->filePath(QString::fromLatin1(aName));
}

void BM_SheetThatIsNoRegularFile(benchmark::State& aState, QString aPath)
{
    for (auto _ : aState) {
        qv::TXWorkBook book;
        if (qv::loadWorkbook(book, aPath) != qv::xlsArchiveError)
            aState.SkipWithError("a special file was read as a sheet");
    }
}

void BM_LanguageFileThatIsNoSmallRegularFile(benchmark::State& aState, bool aFifo)
{
    const QString path = qv::localFile(qv::kLanguageFile);
    QFile::remove(path);
    if (aFifo) {
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
    } else {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("kk");
            file.resize(qint64(1) << 30);
        }
    }
    for (auto _ : aState) {
        if (qv::loadLanguage(QLocale(QLocale::English)) != QStringLiteral("en"))
            aState.SkipWithError("the language file was read");
    }
    QFile::remove(path);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    gFolder = &folder;
    // The program's data folder lives in the scratch folder.
    qputenv("HOME", folder.path().toUtf8());
    qputenv("XDG_DATA_HOME", (folder.path() + QStringLiteral("/.local/share")).toUtf8());
    qv::ensureDataFolder();
    ::mkfifo(QFile::encodeName(scratch("sheet.xlsx")).constData(), 0600);

    benchmark::RegisterBenchmark("SheetThatIsNoRegularFile/fifo", BM_SheetThatIsNoRegularFile,
                                 scratch("sheet.xlsx"));
    benchmark::RegisterBenchmark("SheetThatIsNoRegularFile/folder", BM_SheetThatIsNoRegularFile,
                                 folder.path());
    benchmark::RegisterBenchmark("SheetThatIsNoRegularFile/dev-zero", BM_SheetThatIsNoRegularFile,
                                 QStringLiteral("/dev/zero"));
    benchmark::RegisterBenchmark("LanguageFileThatIsNoSmallRegularFile/fifo",
                                 BM_LanguageFileThatIsNoSmallRegularFile, true);
    benchmark::RegisterBenchmark("LanguageFileThatIsNoSmallRegularFile/sparse-1GB",
                                 BM_LanguageFileThatIsNoSmallRegularFile, false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
