// Which dropped paths reach the import, with real locks held by this and
// another process.
#include "import/DroppedFiles.h"

#include "import/ImportMessages.h"

#include "PeerWriters.h"
#include "StaffRows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

// Works on real files in a temporary folder, because locks, sizes and folder listings cannot be
// tried on data in memory.
class DroppedFiles : public ::testing::Test {
protected:
    // Only builds the name; nothing is created.
    QString path(const QString& aName) const { return FFolder.filePath(aName); }

    // A real workbook (well above the small-file limit).
    QString workbook(const QString& aName)
    {
        TPeerSheet sheet{QStringLiteral("Staff"), {headerRow(QStringLiteral("en"))}, {}};
        for (int i = 0; i < 20; ++i)
            sheet.Rows.push_back(staffRow(QStringLiteral("Anna"), QStringLiteral("Encryption")));
        EXPECT_TRUE(writeWithXlsxWriter(path(aName), {sheet}));
        // Guards the helper itself: a smaller workbook would be left out for its size, and the
        // tests would fail for the wrong reason.
        EXPECT_GT(QFileInfo(path(aName)).size(), 3000);
        return path(aName);
    }

    QString file(const QString& aName, const QByteArray& aContent)
    {
        // The file is closed when this object goes out of scope, so the content is on disk before
        // the caller uses the returned path.
        QFile out(path(aName));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(aContent);
        return path(aName);
    }

    // What an encrypted workbook looks like: a compound file, not a ZIP package.
    static QByteArray compoundFile(const QByteArray& aInside)
    {
        // 8 + 4000 bytes are already above the small-file limit, so the size does not decide what
        // happens to this file.
        QByteArray bytes = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(4000, '\0');
        // The marker lies well inside the file, so it is not found by looking at the first bytes
        // alone.
        bytes.insert(2048, aInside);
        return bytes;
    }

    QTemporaryDir FFolder;
};

QByteArray utf16(const char* aText)
{
    // Each character is followed by a zero byte, so "En" becomes 45 00 6E 00. This holds for ASCII
    // text only, and no terminator is added.
    QByteArray bytes;
    for (const char* c = aText; *c; ++c)
        bytes.append(*c).append('\0');
    return bytes;
}

} // namespace

TEST_F(DroppedFiles, FolderGivesTheWorkbooksDirectlyInsideIt)
{
    const QString a = workbook(QStringLiteral("a.xlsx"));
    const QString b = workbook(QStringLiteral("B.XLSX"));
    workbook(QStringLiteral("~$a.xlsx"));                  // an office program's owner file
    file(QStringLiteral("small.xlsx"), QByteArray(3000, 'x')); // 3000 bytes: too small
    // Large enough to be taken, so it is the name that keeps it out.
    file(QStringLiteral("notes.txt"), QByteArray(5000, 'x'));
    ASSERT_TRUE(QDir(FFolder.path()).mkdir(QStringLiteral("sub")));
    // A perfectly good workbook one level down: it would appear in the result if the search went
    // into subfolders.
    workbook(QStringLiteral("sub/c.xlsx"));

    int notXlsxCalls = 0;
    const TDroppedFiles dropped = acceptDroppedPaths({FFolder.path()}, [&](const QString&) { ++notXlsxCalls; });
    EXPECT_EQ(dropped.Files, (QStringList{b, a})); // by name: upper case first
    EXPECT_EQ(notXlsxCalls, 0);                    // a folder's other files are not complained about
    EXPECT_TRUE(dropped.canImport());
}

TEST_F(DroppedFiles, ATextFileIsRefusedAtOnceAndTheOthersStillImport)
{
    const QString text = file(QStringLiteral("list.txt"), QByteArray(5000, 'x'));
    // The mixed case ending has to count as xlsx as well.
    const QString book = workbook(QStringLiteral("staff.Xlsx"));
    QStringList refused;
    // The third path is never written to disk. It must turn up neither among the refused files nor
    // among those to import.
    const TDroppedFiles dropped =
        acceptDroppedPaths({text, book, path(QStringLiteral("~staff.xlsx"))}, [&](const QString& aPath) {
            refused.append(aPath);
        });
    EXPECT_EQ(refused, QStringList{text});
    EXPECT_EQ(dropped.NotXlsx, QStringList{text});
    EXPECT_EQ(dropped.Files, QStringList{book});
    // The text file was already reported through the callback, so nothing is left to tell at the
    // end.
    EXPECT_TRUE(dropped.message().isEmpty());
}

TEST_F(DroppedFiles, FileHeldByAnotherProgramIsOpenElsewhere)
{
    const QString flocked = workbook(QStringLiteral("flock.xlsx"));
    const QString recordLocked = workbook(QStringLiteral("fcntl.xlsx"));
    const QString office = workbook(QStringLiteral("office.xlsx"));
    const QString free = workbook(QStringLiteral("free.xlsx"));
    // No process holds this workbook; the lock file lying beside it is enough to count it as open.
    file(QStringLiteral(".~lock.office.xlsx#"), ",someone,host,01.01.2024 10:00,file:///home/someone/.config/libreoffice/4;");

    // An exclusive flock through another open file description.
    const int fd = ::open(QFile::encodeName(flocked).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A flock belongs to the open file description, so it blocks another open of the same file
    // even within this process.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    // A POSIX record lock held by another process, as office programs take them.
    QProcess holder;
    // Record locks belong to a process and never conflict with its own, so this one has to be
    // taken by a separate process. The script reports only after it has the lock and then sleeps
    // to keep it.
    holder.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import fcntl, sys, time\n"
                                                       "f = open(sys.argv[1], 'r+b')\n"
                                                       "fcntl.lockf(f, fcntl.LOCK_EX)\n"
                                                       "print('locked', flush=True)\n"
                                                       "time.sleep(60)\n"),
                  recordLocked});
    // Without this wait the check could run before the lock is taken.
    ASSERT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readAllStandardOutput().trimmed(), QByteArray("locked"));

    const TDroppedFiles dropped = acceptDroppedPaths({flocked, recordLocked, office, free});
    holder.kill();
    // The lock is gone once the process has ended, which the last check below relies on.
    holder.waitForFinished();
    ::close(fd);

    // The held files are listed in the order they were dropped.
    EXPECT_EQ(dropped.OpenElsewhere, (QStringList{flocked, recordLocked, office}));
    EXPECT_EQ(dropped.Files, QStringList{free});
    EXPECT_EQ(dropped.message(), importtext::kOpenElsewhere);
    // One held file stops the whole import, even though a free one was dropped with it.
    EXPECT_FALSE(dropped.canImport());

    // Released, the same files are free again (except the one beside its lock file).
    EXPECT_EQ(acceptDroppedPaths({flocked, recordLocked}).Files, (QStringList{flocked, recordLocked}));
}

TEST_F(DroppedFiles, EncryptedWorkbookIsPasswordProtected)
{
    const QString agile = file(QStringLiteral("agile.xlsx"),
                               compoundFile("<?xml version=\"1.0\"?>\r\n<encryption "
                                            "xmlns=\"http://schemas.microsoft.com/office/2006/encryption\">"));
    // The first file carries its marker as plain bytes, this one in two byte characters, so both
    // spellings have to be recognised.
    const QString standard = file(QStringLiteral("standard.xlsx"), compoundFile(utf16("EncryptedPackage")));
    const QString plain = workbook(QStringLiteral("plain.xlsx")); // its cells say "Encryption"
    const TDroppedFiles dropped = acceptDroppedPaths({agile, standard, plain});
    EXPECT_EQ(dropped.Protected, (QStringList{agile, standard}));
    EXPECT_EQ(dropped.Files, QStringList{plain});
    EXPECT_EQ(dropped.message(), importtext::kPasswordProtected);

    // Open elsewhere is told before password protected.
    const int fd = ::open(QFile::encodeName(plain).constData(), O_RDONLY);
    // A shared lock is enough to count as open elsewhere, not just an exclusive one.
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    EXPECT_EQ(acceptDroppedPaths({agile, plain}).message(), importtext::kOpenElsewhere);
    ::close(fd);
}

TEST(DroppedFileMessages, EveryLanguageHasItsText)
{
    // One string holds the text in all languages, each behind its own marker. Only the presence of
    // the markers is checked, not the wording.
    for (const QString& text : {importtext::kOnlyXlsx, importtext::kOpenElsewhere, importtext::kPasswordProtected,
                                importtext::kClearAllRequest, importtext::kAccountNotFound,
                                importtext::kBackupFailed, importtext::kDatabaseFailed})
        for (const char* marker : {"%en[", "%kk[", "%ru[", "%uk["})
            EXPECT_TRUE(text.contains(QLatin1String(marker))) << marker << " in " << text.toStdString();
}
