/*
 * Runs lock code changes against a real settings file, key and backup folder in a temporary data
 * home, then checks the stored values, the file on disk and the folder names. The fixture's
 * values, key store and context work on the same state: a change made through the context shows up
 * in FValues and, when the save succeeds, in the file. Each change test compares the verdict with
 * what the file then accepts, so a verdict that disagrees with the disk fails. A separate table
 * test covers the three-character theme text and needs no fixture.
 */
#include "TempDataFolder.h"
#include "files/Backups.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "files/ThemeFlags.h"
#include "security/BCrypt.h"
#include "services/AppContext.h"
#include "services/LockCodeChange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace qv;
using Result = TSettingsFile::ReadResult;

namespace {

const QString kOld = QStringLiteral("2580");
const QString kPin = QStringLiteral("1042");
const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7));

// A profile of the test's own: a data folder with a settings file bound to
// the old code, a backup folder, and a context that saves through that file.
class LockCodeChange : public ::testing::Test {
protected:
    // The order matters: the key must be ready before the old code is encrypted, and the encrypted
    // code must be in FValues before the first write, or the file would not open with kOld.
    void SetUp() override
    {
        QDir().mkpath(folder());
        ASSERT_TRUE(FKeys.prepareKey(true));
        FValues.WebsiteAddress = QStringLiteral("https://example.kz");
        FValues.AccountCode = kPin;
        FValues.Password = QStringLiteral("Ab3$xYz9-Qw7");
        FValues.RoleMarker = TBCrypt::GenerateHash(QStringLiteral("a"), 0);
        FValues.DatabasePassword = QStringLiteral("00471F5A2B");
        FValues.ThemeSettings = QStringLiteral("101");
        FValues.StoredLockCode = FKeys.encrypt(kOld);
        ASSERT_TRUE(file().write(FValues));
        // A dated folder inside "backup" gives the tests something to find again after a move,
        // which shows that the contents travel with the folder.
        ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/backup/2026-01-01 00-00-00 — 3 — 10")));
        TAppContext::TParts parts;
        // The context gets a pointer, not a copy, so the tests can read the outcome of a change
        // straight from FValues.
        parts.Settings = &FValues;
        parts.SaveSettings = [this](const TSettingsValues& aValues) { return file().write(aValues); };
        FContext = std::make_unique<TAppContext>(parts);
    }

    // The program's data folder in the temporary data home.
    static QString folder() { return dataFolder(); }
    // Builds a new object per call from the same path, identity text and key store, so a later
    // read depends on what is on disk and not on state left from an earlier write.
    TSettingsFile file() const
    {
        return TSettingsFile(folder() + QStringLiteral("/quorvista.q"), QStringLiteral("S-1-5-21-1-2-3-1000"),
                             FKeys);
    }
    // What the lock screen asks: does this code open the settings file?
    bool opens(const QString& aCode) const
    {
        // Reads into a throwaway object so that asking the question cannot overwrite FValues,
        // which the tests compare afterwards. With false as the first argument, success is
        // CodeAccepted; a full read with true reports Loaded instead.
        TSettingsValues scratch;
        return file().read(false, aCode, scratch) == Result::CodeAccepted;
    }
    // The pattern matches both the plain "backup" and a moved "backup 2026-03-04 ...", so one list
    // shows whether the folder was renamed, copied or left alone.
    QStringList backupFolders() const
    {
        return QDir(folder()).entryList({QStringLiteral("backup*")}, QDir::Dirs);
    }

    // Declaration order is construction order: FKeys takes its path from FData.root(), so FData
    // has to stay above it. FContext comes last and is destroyed first, before the values it
    // points to.
    test::TempDataFolder FData;
    TKeyStore FKeys{FData.root() + QStringLiteral("/keys"),
                    TAccountIdentity{QStringLiteral("0123456789abcdef0123456789abcdef"), 1000}};
    TSettingsValues FValues;
    std::unique_ptr<TAppContext> FContext;
};

} // namespace

TEST_F(LockCodeChange, RefusalsChangeNothingAndTheOldCodeStillOpens)
{
    struct TCase {
        const char* Name;
        QString Current;
        QString New;
        TLockCodeVerdict Verdict;
        bool Message;
    };
    // Each row breaks one rule while the rest of the input is acceptable, except the first, where
    // the current code is off by one digit. Three blanks count as empty, and 52 characters are
    // already too many. Only the PIN row expects a message text.
    const TCase cases[] = {
        {"wrong current code", QStringLiteral("2581"), QStringLiteral("9999"), TLockCodeVerdict::WrongCurrent,
         false},
        {"empty new code", kOld, QString(), TLockCodeVerdict::EmptyNew, false},
        {"blank new code", kOld, QStringLiteral("   "), TLockCodeVerdict::EmptyNew, false},
        {"new code too long", kOld, QString(52, QLatin1Char('7')), TLockCodeVerdict::TooLong, false},
        {"new code unchanged", kOld, kOld, TLockCodeVerdict::SameAsCurrent, false},
        {"new code is the PIN", kOld, kPin, TLockCodeVerdict::SameAsAccountCode, true},
    };
    const QString stored = FValues.StoredLockCode;
    const QByteArray before = [&] {
        QFile settings(file().path());
        return settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
    }();
    // The cases run on one fixture without a reset, so a refusal that altered the stored code or
    // moved the backups would also disturb the rows after it.
    for (const TCase& each : cases) {
        EXPECT_EQ(changeLockCode(*FContext, FKeys, each.Current, each.New, kNow), each.Verdict) << each.Name;
        EXPECT_EQ(FValues.StoredLockCode, stored) << each.Name;
        EXPECT_EQ(backupFolders(), QStringList{QStringLiteral("backup")}) << each.Name;
        EXPECT_EQ(lockCodeMessage(each.Verdict).isEmpty(), !each.Message) << each.Name;
    }
    QFile settings(file().path());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // Comparing raw bytes is stricter than reading the values back: even a rewrite with equal
    // values would fail here if its bytes differed.
    EXPECT_EQ(settings.readAll(), before);
    EXPECT_TRUE(opens(kOld));
    EXPECT_TRUE(lockCodeMatches(*FContext, FKeys, kOld));
    // A leading part of the right code, "258" of "2580", must not match, and neither must an empty
    // one.
    EXPECT_FALSE(lockCodeMatches(*FContext, FKeys, QStringLiteral("258")));
    EXPECT_FALSE(lockCodeMatches(*FContext, FKeys, QString()));
}

TEST_F(LockCodeChange, ANewCodeOpensTheFileTheOldOneNoLongerAndTheBackupsMoveAside)
{
    // Typed as it is, blanks included: the lock screen compares untrimmed.
    const QString fresh = QStringLiteral(" 7319 ");
    EXPECT_EQ(changeLockCode(*FContext, FKeys, kOld, fresh, kNow), TLockCodeVerdict::Changed);
    EXPECT_TRUE(opens(fresh));
    EXPECT_FALSE(opens(kOld));
    // "7319" without its blanks has to fail, which proves that the code was not trimmed on its way
    // into the file. Blanks alone are refused, but blanks around digits are part of the code.
    EXPECT_FALSE(opens(fresh.trimmed()));
    EXPECT_EQ(FKeys.decrypt(FValues.StoredLockCode), fresh);
    // Every value still reads back with the new code.
    TSettingsValues read;
    ASSERT_EQ(file().read(true, fresh, read), Result::Loaded);
    EXPECT_EQ(read, FValues);
    const QStringList moved = backupFolders();
    // Exactly one folder means the backups were moved: a copy would leave "backup" beside the
    // dated one.
    ASSERT_EQ(moved.size(), 1);
    // The stamp comes from the kNow passed in, with 5:06:07 written as 05-06-07. Only the start is
    // checked, so the text after the dash is left open.
    EXPECT_TRUE(moved.first().startsWith(QStringLiteral("backup 2026-03-04 05-06-07 — ")))
        << qPrintable(moved.first());
    EXPECT_TRUE(QFileInfo::exists(folder() + QLatin1Char('/') + moved.first()
                                  + QStringLiteral("/2026-01-01 00-00-00 — 3 — 10")));
}

TEST_F(LockCodeChange, AFailedSaveKeepsTheOldCodeAndPutsTheBackupsBack)
{
    TAppContext::TParts parts;
    parts.Settings = &FValues;
    parts.SaveSettings = [](const TSettingsValues&) { return false; }; // the disk refuses
    // This context shares FValues with the fixture but not its saving function, so the new code
    // can reach memory and never the file.
    TAppContext refusing(parts);
    const QString stored = FValues.StoredLockCode;
    EXPECT_EQ(changeLockCode(refusing, FKeys, kOld, QStringLiteral("7319"), kNow),
              TLockCodeVerdict::NotSaved);
    EXPECT_FALSE(lockCodeMessage(TLockCodeVerdict::NotSaved).isEmpty());
    // Compares the encrypted text itself, so the earlier value must be put back exactly;
    // encrypting the old code afresh would not do if it gave a different text.
    EXPECT_EQ(FValues.StoredLockCode, stored);
    EXPECT_TRUE(opens(kOld));
    EXPECT_FALSE(opens(QStringLiteral("7319")));
    EXPECT_EQ(backupFolders(), QStringList{QStringLiteral("backup")});
}

TEST_F(LockCodeChange, AKeyThatNoLongerDecryptsRefusesTheCurrentCodeBeforeAnythingMoves)
{
    QFile::remove(FKeys.keyFile());
    // The temporary QFile closes at the end of the statement, leaving a key file that exists but
    // holds nothing. FKeys had already prepared its key, so the verdict below depends on the
    // emptied file being noticed.
    ASSERT_TRUE(QFile(FKeys.keyFile()).open(QIODevice::WriteOnly)); // an empty key file
    const TLockCodeVerdict verdict = changeLockCode(*FContext, FKeys, kOld, QStringLiteral("7319"), kNow);
    // An unreadable stored code gives the same verdict as a mistyped one, although kOld is the
    // right code here.
    EXPECT_EQ(verdict, TLockCodeVerdict::WrongCurrent);
    EXPECT_FALSE(opens(kOld)); // nor can the file be opened with a broken key
    EXPECT_EQ(backupFolders(), QStringList{QStringLiteral("backup")});
}

TEST(ThemeFlags, ReadWrittenAndFollowedAsTheSettingsKeepThem)
{
    struct TCase {
        QString Text;
        bool Follow, Dark, White;
        bool DarkOnLightDesktop, DarkOnDarkDesktop;
    };
    // The characters stand for follow, dark and white text, in that order. Only '1' switches a
    // flag on: a missing or foreign character counts as off, so "1" just follows and "x1?" is just
    // dark. When following, the desktop decides and the dark flag is ignored: "111" is light on a
    // light desktop, "101" dark on a dark one.
    const TCase cases[] = {
        {QStringLiteral("000"), false, false, false, false, false},
        {QStringLiteral("010"), false, true, false, true, true},
        {QStringLiteral("101"), true, false, true, false, true},
        {QStringLiteral("111"), true, true, true, false, true},
        {QStringLiteral("1"), true, false, false, false, true},
        {QStringLiteral("x1?"), false, true, false, true, true},
        {QString(), false, false, false, false, false}, // no settings yet: never dark
    };
    for (const TCase& each : cases) {
        const TThemeFlags flags = TThemeFlags::parse(each.Text);
        EXPECT_EQ(flags.FollowSystem, each.Follow) << qPrintable(each.Text);
        EXPECT_EQ(flags.Dark, each.Dark) << qPrintable(each.Text);
        EXPECT_EQ(flags.WhiteText, each.White) << qPrintable(each.Text);
        // The round trip compares flags and not text, because a short or odd input such as "1"
        // need not come back letter for letter.
        EXPECT_EQ(TThemeFlags::parse(flags.text()), flags);
        EXPECT_EQ(themeSettingsDark(each.Text, false), each.DarkOnLightDesktop) << qPrintable(each.Text);
        EXPECT_EQ(themeSettingsDark(each.Text, true), each.DarkOnDarkDesktop) << qPrintable(each.Text);
    }
    // While following is on, the desktop's state is written into the dark flag and the other two
    // stay: "101" on a dark desktop becomes "111", and "111" on a light one becomes "101". With
    // following off, "011" keeps its own dark flag.
    EXPECT_EQ(TThemeFlags::parse(QStringLiteral("101")).following(true).text(), QStringLiteral("111"));
    EXPECT_EQ(TThemeFlags::parse(QStringLiteral("111")).following(false).text(), QStringLiteral("101"));
    EXPECT_EQ(TThemeFlags::parse(QStringLiteral("011")).following(false).text(), QStringLiteral("011"));
}
