// A broken local profile found at the lock view: a missing database is
// replaced by the newest backup, a settings file no code can open is set
// aside with the database and said in words; nothing is ever deleted.
#include "TempDataFolder.h"
#include "files/DataFolder.h"
#include "files/ProfileRescue.h"
#include "files/ProfileTexts.h"
#include "files/StartDecision.h"
#include "security/BCrypt.h"
#include "text/LocalizedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace qv;

namespace {

// The lock code that writeSettings encrypts into the settings file.
const QString kCode = QStringLiteral("4711");
// Passed in as the current time, so the name of the folder for set-aside files is known
// beforehand: "set aside 2026-05-06 07-08-09".
const QDateTime kNow(QDate(2026, 5, 6), QTime(7, 8, 9));

// Gives each test a profile folder of its own plus helpers to fill it. Key stores lie beside one
// another under the root of FData, so a test can read one settings file with two different keys.
class ProfileRescue : public ::testing::Test {
protected:
    test::TempDataFolder FData;
    // The key store and the settings file must be given the same account; both helpers below take
    // it from here.
    TAccountIdentity FAccount{QStringLiteral("5c0ffee5c0ffee5c0ffee5c0ffee5c0f"), 1000};

    // Creates the folder on each call, because the damage test deletes it at the start of every
    // round and then writes into it again through local().
    QString folder() const
    {
        QDir().mkpath(dataFolder());
        return dataFolder();
    }
    // Another name means another key folder and so another key; the default is the one the
    // settings are written with.
    TKeyStore keys(const QString& aName = QStringLiteral("keys")) const
    {
        return TKeyStore(FData.root() + QLatin1Char('/') + aName, FAccount);
    }
    TSettingsFile settings(const TKeyStore& aKeys) const
    {
        return TSettingsFile(QDir(folder()).filePath(QStringLiteral("quorvista.q")), accountSid(FAccount),
                             aKeys);
    }
    // A sound settings file bound to kCode.
    void writeSettings(const TKeyStore& aKeys) const
    {
        // The key has to exist before encrypt() below uses it. A failed ASSERT in a helper leaves
        // only the helper; the test goes on with its failure recorded.
        ASSERT_TRUE(aKeys.prepareKey(false));
        TSettingsValues values;
        values.WebsiteAddress = QStringLiteral("https://example.kz");
        values.DatabasePassword = QStringLiteral("00471F5A2B");
        values.ThemeSettings = QStringLiteral("000");
        values.StoredLockCode = aKeys.encrypt(kCode);
        ASSERT_TRUE(settings(aKeys).write(values));
    }
    // A file that cannot be opened reads as empty, so a missing and an empty file look alike here;
    // tests that need the difference ask QFileInfo::exists.
    static QByteArray read(const QString& aPath)
    {
        QFile file(aPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void write(const QString& aPath, const QByteArray& aBytes)
    {
        // Creates the parent folders too, which lets the tests write "backup/<name>/quorvista.d"
        // in one call.
        QDir().mkpath(QFileInfo(aPath).path());
        QFile file(aPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(aBytes);
    }
    QString local(const QString& aName) const { return QDir(folder()).filePath(aName); }
};

TEST_F(ProfileRescue, AMissingDatabaseGetsTheNewestWholeBackupBack)
{
    // Three backups: the newest lacks its settings copy, so the one before
    // it is put back; the current settings file is replaced by its copy.
    write(local(QStringLiteral("backup/2026-01-01 10-00-00 — 3 — 10/quorvista.d")), "old d");
    write(local(QStringLiteral("backup/2026-01-01 10-00-00 — 3 — 10/quorvista.q")), "old q");
    write(local(QStringLiteral("backup/2026-02-01 10-00-00 — 4 — 11/quorvista.d")), "newer d");
    write(local(QStringLiteral("backup/2026-02-01 10-00-00 — 4 — 11/quorvista.q")), "newer q");
    // The most recent backup has only its database. Restoring it would pair "lone d" with settings
    // from another time, so the February one has to win.
    write(local(QStringLiteral("backup/2026-03-01 10-00-00 — 5 — 12/quorvista.d")), "lone d");
    write(local(QStringLiteral("quorvista.q")), "current q");

    const TProfileVerdict verdict = rescueMissingDatabase(folder());
    // Broken is reported although the restore worked, because the user has to be told which backup
    // the data now comes from.
    EXPECT_TRUE(verdict.Broken);
    EXPECT_EQ(read(local(QStringLiteral("quorvista.d"))), "newer d");
    EXPECT_EQ(read(local(QStringLiteral("quorvista.q"))), "newer q");
    // The mask 0x0077 covers the group and other bits of Qt's permission flags; the restored
    // database must be open to its owner only.
    EXPECT_EQ((QFileInfo(local(QStringLiteral("quorvista.d"))).permissions() & 0x0077).toInt(), 0);
    // The backup's folder name has to survive in each of the four languages, since it tells the
    // user how old the restored data is.
    for (const QString& language :
         {QStringLiteral("en"), QStringLiteral("kk"), QStringLiteral("ru"), QStringLiteral("uk")})
        EXPECT_TRUE(
            localizeText(verdict.Message, language).contains(QStringLiteral("2026-02-01 10-00-00 — 4 — 11")))
            << language.toStdString();
    // Every backup stays.
    EXPECT_EQ(QDir(local(QStringLiteral("backup"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
}

TEST_F(ProfileRescue, AMissingDatabaseWithoutABackupIsSaidAndNothingElseChanges)
{
    write(local(QStringLiteral("quorvista.q")), "current q");
    const TProfileVerdict verdict = rescueMissingDatabase(folder());
    EXPECT_TRUE(verdict.Broken);
    EXPECT_EQ(verdict.Message, texts::databaseMissingNoBackup);
    EXPECT_EQ(read(local(QStringLiteral("quorvista.q"))), "current q");
    // No empty database may be put in place of the missing one, or the next start would take it
    // for a real profile.
    EXPECT_FALSE(QFileInfo::exists(local(QStringLiteral("quorvista.d"))));
}

TEST_F(ProfileRescue, EveryDamagedFormOfTheSettingsFileIsSetAsideAndSaid)
{
    const TKeyStore store = keys();
    // Each case turns a sound settings file at the given path into one damaged form; the checks
    // after it are the same for all of them.
    struct {
        const char* Name;
        std::function<void(const QString&)> Damage;
    } cases[] = {
        {"empty", [](const QString& p) { write(p, {}); }},
        {"cut to 100 characters", [](const QString& p) { write(p, read(p).left(100)); }},
        {"cut after the stored code", [](const QString& p) { write(p, read(p).left(300)); }},
        {"last half gone", [](const QString& p) { write(p, read(p).left(read(p).size() / 2)); }},
        {"zeroed", [](const QString& p) { write(p, QByteArray(read(p).size(), '\0')); }},
        {"random bytes",
         [](const QString& p) {
             QByteArray bytes(read(p).size(), '\0');
             // A fixed pattern instead of real random numbers, so a failure repeats exactly: the
             // first bytes are 13, 151 and 38. The length stays that of the sound file.
             for (qsizetype i = 0; i < bytes.size(); ++i)
                 bytes[i] = char((i * 7919 + 13) % 251);
             write(p, bytes);
         }},
        {"one body character changed",
         [](const QString& p) {
             QByteArray bytes = read(p);
             // The replacement always differs from what was there: 'A' becomes 'B', anything else
             // becomes 'A'. The length and the other bytes stay, so only a check of the content
             // can notice it.
             bytes[400] = bytes[400] == 'A' ? 'B' : 'A';
             write(p, bytes);
         }},
        {"a folder",
         [](const QString& p) {
             // The file has to go first: mkpath cannot create a folder where a file of that name
             // exists.
             QFile::remove(p);
             QDir().mkpath(p);
         }},
        {"a FIFO",
         [](const QString& p) {
             QFile::remove(p);
             ::mkfifo(QFile::encodeName(p).constData(), 0600);
         }},
        {"larger than any settings file", [](const QString& p) { write(p, QByteArray(2 << 20, 'A')); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.Name);
        // Clears the previous round completely, including its set-aside folder. The time is the
        // same in each round, so the folder name would be taken already.
        QDir(folder()).removeRecursively();
        writeSettings(store);
        write(local(QStringLiteral("quorvista.d")), "database");
        write(local(QStringLiteral("backup/2026-01-01 10-00-00 — 3 — 10/quorvista.d")), "backup d");
        each.Damage(local(QStringLiteral("quorvista.q")));

        const TProfileVerdict verdict = rescueBrokenSettings(settings(store), folder(), kNow);
        ASSERT_TRUE(verdict.Broken);
        const QString aside = local(QStringLiteral("set aside 2026-05-06 07-08-09"));
        // The text is copied before the replacement, because replace() changes the string it is
        // called on. The message must name the full path the files were moved to.
        EXPECT_EQ(verdict.Message, QString(texts::settingsDamaged).replace(QStringLiteral("%1"), aside));
        // The database went aside with the settings file, the backups stay.
        EXPECT_EQ(read(aside + QStringLiteral("/quorvista.d")), "database");
        // Only existence is asked, not content: in one case this is a FIFO, and opening it for
        // reading would wait for a writer that never comes.
        EXPECT_TRUE(QFileInfo::exists(aside + QStringLiteral("/quorvista.q")));
        EXPECT_FALSE(QFileInfo::exists(local(QStringLiteral("quorvista.q"))));
        EXPECT_EQ(read(local(QStringLiteral("backup/2026-01-01 10-00-00 — 3 — 10/quorvista.d"))), "backup d");
        // Signing in again starts from a folder without a profile.
        EXPECT_EQ(decideStart(false, QFileInfo::exists(local(QStringLiteral("quorvista.d"))),
                              QFileInfo::exists(local(QStringLiteral("quorvista.q")))),
                  TStartFrame::Wizard);
    }
}

TEST_F(ProfileRescue, ASoundFileStaysAndOneUnderAReplacedKeyIsSaidAsSuch)
{
    const TKeyStore store = keys();
    writeSettings(store);
    write(local(QStringLiteral("quorvista.d")), "database");
    // The counterpart of the damage cases: a file that opens with its own key must not be moved.
    EXPECT_FALSE(rescueBrokenSettings(settings(store), folder(), kNow).Broken);
    EXPECT_TRUE(QFileInfo::exists(local(QStringLiteral("quorvista.q"))));

    // The same file read with another key: whole, but no code opens it.
    const TKeyStore other = keys(QStringLiteral("other-keys"));
    ASSERT_TRUE(other.prepareKey(false));
    const TProfileVerdict verdict = rescueBrokenSettings(settings(other), folder(), kNow);
    ASSERT_TRUE(verdict.Broken);
    // Only the first 40 characters are compared; that is enough to tell a lost key from a damaged
    // file without depending on what is filled in later in the text.
    EXPECT_TRUE(verdict.Message.startsWith(texts::settingsKeyLost.left(40)));
    EXPECT_TRUE(QFileInfo::exists(local(QStringLiteral("set aside 2026-05-06 07-08-09/quorvista.q"))));
}

TEST_F(ProfileRescue, AKilledSaveLeavesNoStrayFileForTheNextStart)
{
    // The middle part decides for the names ending in ".tmp": "1f3a9c0d77e2b4c1" and "0" are
    // hexadecimal and go, "mine" is not and stays. A half-made "quorvista.d" copy ending in
    // ".part" goes too, while "quorvista.d.next" and "quorvista.d.backup" stay.
    struct {
        const char* Name;
        bool Stray;
    } cases[] = {
        {".quorvista.q.1f3a9c0d77e2b4c1.tmp", true},
        {".quorvista.p.0.tmp", true},
        {".quorvista.d.abcdef.tmp", true},
        {"quorvista.d.a1B2c3.part", true},
        {".quorvista.d.a1B2c3.part.9f.tmp", true},
        {"quorvista.d.next", false},
        {".quorvista.q.mine.tmp", false},
        {"quorvista.q", false},
        {"quorvista.d", false},
        {"quorvista.d.backup", false},
        {"notes.tmp", false},
    };
    for (const auto& each : cases)
        write(local(QString::fromLatin1(each.Name)), "x");
    // Five entries of the table are marked as stray; the count would also show a sixth file
    // removed by mistake.
    EXPECT_EQ(removeStrayTemporaries(folder()), 5);
    for (const auto& each : cases)
        EXPECT_EQ(QFileInfo::exists(local(QString::fromLatin1(each.Name))), !each.Stray) << each.Name;
}

} // namespace
