/*
 * Exercises the backup folder against a scratch data folder holding two small files. A backup
 * copies both into a subfolder named after the time, version and record count, then adds a text
 * note; the tests read all three back. The time is passed in, not taken from the clock, so folder
 * names can be written out here. Retiring renames the whole backup folder.
 */
#include "files/Backups.h"
#include "text/LocalizedText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace qv;

namespace {

class BackupsTest : public ::testing::Test {
protected:
    QTemporaryDir FDir;
    TBackups FBackups{FDir.path()};
    // The fixed offset keeps the "UTC+06:00" expected in the note independent of the machine's own
    // zone.
    const QDateTime FNow{QDate(2026, 3, 1), QTime(8, 4, 5), QTimeZone(6 * 3600)};

    void SetUp() override
    {
        for (const char* name : {"quorvista.d", "quorvista.q"}) {
            QFile file(FDir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The contents differ by name, so two swapped copies would be noticed.
            file.write(QByteArray("content of ") + name);
        }
    }
    static QByteArray read(const QString& aPath)
    {
        QFile file(aPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

} // namespace

TEST_F(BackupsTest, CopiesBothFilesAndWritesANote)
{
    setCurrentLanguage(QStringLiteral("en"));
    const TBackupInfo info{17, 240, 1767225600}; // 2026-01-01 00:00 as stored
    ASSERT_EQ(FBackups.take(info, FNow), TBackups::Result::Taken);
    const QString folder = FBackups.folder() + QStringLiteral("/2026-03-01 08-04-05 — 17 — 240");
    ASSERT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(read(folder + QStringLiteral("/quorvista.d")), QByteArray("content of quorvista.d"));
    EXPECT_EQ(read(folder + QStringLiteral("/quorvista.q")), QByteArray("content of quorvista.q"));

    const QString note = QString::fromUtf8(read(folder + QStringLiteral("/quorvista.txt")));
    EXPECT_TRUE(note.startsWith(QStringLiteral("@quorvista | ")));
    EXPECT_TRUE(note.contains(QStringLiteral("UTC+06:00\r\n\r\nBase\r\nLocal version: 17\r\nDate modified: ")));
    EXPECT_TRUE(note.contains(QStringLiteral("\r\nNumber of records: 240\r\n\r\n——————————\r\nquorvista.example")));
    EXPECT_FALSE(note.endsWith(QStringLiteral("\n")));
}

TEST_F(BackupsTest, TwoBackupsInTheSameSecondGiveOneFolder)
{
    const TBackupInfo info{3, 10, 0};
    EXPECT_EQ(FBackups.take(info, FNow), TBackups::Result::Taken);
    EXPECT_EQ(FBackups.take(info, FNow), TBackups::Result::AlreadyTaken);
    // One second later the name ends in 08-04-06, which makes a second folder.
    EXPECT_EQ(FBackups.take(info, FNow.addSecs(1)), TBackups::Result::Taken);
    EXPECT_EQ(QDir(FBackups.folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

TEST_F(BackupsTest, NewLockCodeMovesTheOldBackupsAside)
{
    setCurrentLanguage(QStringLiteral("ru"));
    EXPECT_TRUE(FBackups.retireForNewLockCode(FNow)); // nothing to move yet
    ASSERT_EQ(FBackups.take({1, 1, 0}, FNow), TBackups::Result::Taken);
    ASSERT_TRUE(FBackups.retireForNewLockCode(FNow));
    EXPECT_FALSE(QFileInfo::exists(FBackups.folder()));
    EXPECT_TRUE(QFileInfo(FDir.filePath(QStringLiteral("backup 2026-03-01 08-04-05 — старый код блокировки"))).isDir());
    // The language outlives the fixture, so it is put back for the tests that follow.
    setCurrentLanguage(QStringLiteral("en"));
}
