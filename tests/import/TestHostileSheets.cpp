// Sheets and local files from a hostile tester: the legal edge cells, files
// that are not regular files, and the language file.
#include "CraftedPackages.h"

#include "files/DataFolder.h"
#include "import/XLSXPackage.h"
#include "text/LocaleState.h"
#include "TempDataFolder.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

int readPackage(const QByteArray& aPackage, TXWorkBook& aBook, const TXReadLimits& aLimits = {})
{
    QByteArray data = aPackage;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return loadWorkbook(aBook, &buffer, aLimits);
}

QString dataAt(const TXSheet& aSheet, int aCol, int aRow)
{
    const TXCell* cell = aSheet.findCell(aCol, aRow);
    return cell ? cell->Data() : QStringLiteral("<none>");
}

TEST(EdgeCells, ColumnXfdAndRow1048576AreLegal)
{
    for (bool tagByTag : {false, true}) {
        TXReadLimits limits;
        limits.TagByTagCells = tagByTag;
        TXWorkBook book;
        const int status = readPackage(
            sheetPackage("<worksheet><sheetData>"
                         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>first</t></is></c>"
                         "<c r=\"XFD1\"><v>7</v></c></row>"
                         "<row r=\"1048576\"><c r=\"XFD1048576\"><v>9</v></c></row>"
                         "</sheetData><mergeCells><mergeCell ref=\"XFC1048575:XFD1048576\"/></mergeCells></worksheet>"),
            book, limits);
        ASSERT_EQ(status, xlsRead) << tagByTag;
        const TXSheet& sheet = *book.Sheets.GetSheet(0);
        EXPECT_EQ(sheet.ColCount(), 16384);
        EXPECT_EQ(sheet.RowCount(), 1048576);
        EXPECT_EQ(dataAt(sheet, 0, 0), QStringLiteral("first"));
        EXPECT_EQ(dataAt(sheet, 16383, 0), QStringLiteral("7"));
        EXPECT_EQ(dataAt(sheet, 16383, 1048575), QStringLiteral("9"));
        EXPECT_TRUE(sheet.findCell(16383, 1048575)->IsMerged);
    }
}

TEST(EdgeCells, BeyondTheEdgeStopsTheRead)
{
    const char* beyond[] = {
        "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",                  // column 16385
        "<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>",        // row 1 048 577
        "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>",   // the cell after XFD
        "<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row><row><c><v>2</v></c></row>", // the row after
    };
    for (const char* rows : beyond) {
        TXWorkBook book;
        EXPECT_EQ(readPackage(sheetPackage(std::string("<worksheet><sheetData>") + rows + "</sheetData></worksheet>"),
                              book),
                  xlsArchiveError)
            << rows;
    }
}

// A FIFO without a writer, a folder and a device get the unreadable answer
// at once: nothing waits for a writer or reads forever.
TEST(SpecialFiles, AreUnreadableAtOnce)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("sheet.xlsx"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, folder.path(), QStringLiteral("/dev/zero"), QStringLiteral("/dev/null")}) {
        QElapsedTimer timer;
        timer.start();
        TXWorkBook book;
        EXPECT_EQ(loadWorkbook(book, path), xlsArchiveError) << path.toStdString();
        EXPECT_LT(timer.elapsed(), 2000) << path.toStdString();
    }
}

TEST(LanguageFile, OnlyASmallRegularFileIsRead)
{
    TempDataFolder data;
    ASSERT_TRUE(ensureDataFolder());
    const QString path = localFile(kLanguageFile);
    ASSERT_TRUE(saveLanguage(QStringLiteral("kk")));
    EXPECT_EQ(loadLanguage(QLocale(QLocale::English)), QStringLiteral("kk"));

    // A FIFO: the start does not hang; the language is the default.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(loadLanguage(QLocale(QLocale::English)), QStringLiteral("en"));
    EXPECT_LT(timer.elapsed(), 2000);

    // A 1 GB sparse file: refused by its size, nothing read.
    ASSERT_TRUE(QFile::remove(path));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kk");
        ASSERT_TRUE(file.resize(qint64(1) << 30));
    }
    timer.restart();
    EXPECT_EQ(loadLanguage(QLocale(QLocale::English)), QStringLiteral("en"));
    EXPECT_LT(timer.elapsed(), 2000);
    QFile::remove(path);
}

} // namespace
