/*
 * Writes and reads the settings file in a temporary folder and checks when it opens: only with the
 * complete code, at the path it was written for, for the same account identifier and with the same
 * key store. The fixture builds key stores and file objects over one shared root, and a key has to
 * be prepared before sample values can be made and written. A read with false checks the code
 * alone, while a read with true also loads the values. Most tests write a good file, change a
 * single condition and then check both the result and that no values leaked out.
 */
#include "SettingsProbe.h"
#include "TempDataFolder.h"
#include "files/SettingsFile.h"
#include "security/BCrypt.h"
#include "security/Hashes.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::earlierSettingsText;
using qv::test::guessFourDigitCode;
using Result = TSettingsFile::ReadResult;

namespace {

// The refused codes in the tests are near misses of this one: "471" is cut short, "47111" has a
// digit too many and "4712" differs in the last digit.
const QString kCode = QStringLiteral("4711");

class SettingsFileTest : public ::testing::Test {
protected:
    qv::test::TempDataFolder FData;
    TAccountIdentity FAccount{QStringLiteral("5c0ffee5c0ffee5c0ffee5c0ffee5c0f"), 1000};

    // The folder name holds only the Uid, so accounts 1000 and 1001 get "keys-1000" and
    // "keys-1001". Two calls for one account give separate objects over the same folder, which is
    // how a key prepared through one call serves a file object built by a later one. Identities
    // that differ only in MachineId would share a folder.
    TKeyStore keysOf(const TAccountIdentity& aAccount) const
    {
        return TKeyStore(FData.root() + QStringLiteral("/keys-") + QString::number(aAccount.Uid), aAccount);
    }
    TSettingsFile fileAt(const QString& aPath, const TAccountIdentity& aAccount) const
    {
        return TSettingsFile(aPath, accountSid(aAccount), keysOf(aAccount));
    }
    // Creates the folder as a side effect, since QFile does not create missing directories. The
    // file name is the same in each folder, so two paths from here differ in the folder alone.
    QString path(const QString& aFolder = QStringLiteral("a")) const
    {
        QDir().mkpath(FData.root() + QLatin1Char('/') + aFolder);
        return FData.root() + QLatin1Char('/') + aFolder + QStringLiteral("/quorvista.q");
    }
    // The key must exist first, because the stored lock code is made with it. EXPECT_TRUE is used
    // since the ASSERT macros work only in functions that return void.
    TSettingsValues sampleValues(const TKeyStore& aKeys) const
    {
        EXPECT_TRUE(aKeys.prepareKey(true));
        return qv::test::sampleSettingsValues(aKeys, kCode);
    }
    // A file that can't be opened gives the same empty text as an empty file, so an empty result
    // alone doesn't prove that the file exists.
    static QString readText(const QString& aPath)
    {
        QFile file(aPath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // A failed ASSERT_TRUE here leaves only this helper and the calling test runs on. The file is
    // closed when the helper returns, so the text is on disk before the next read.
    static void writeText(const QString& aPath, const QString& aText)
    {
        QFile file(aPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(aText.toUtf8());
    }
};

// The check value as the file keeps it: HMAC-SHA-512 under a key that only
// the key store's private key gives.
QString keyedTail(const TKeyStore& aKeys, const QString& aText)
{
    // SHA-512 gives 64 bytes, hence 128 hex digits, the length the tests cut from the end of the
    // file. Callers join path, account identifier and code in that order without separators; the
    // digits must be upper case to match.
    return QString::fromLatin1(QMessageAuthenticationCode::hash(aText.toUtf8(),
                                                                aKeys.derivedKey("quorvista settings check"),
                                                                QCryptographicHash::Sha512)
                                   .toHex()
                                   .toUpper());
}

} // namespace

TEST_F(SettingsFileTest, RoundTripWithTheRightCode)
{
    const TSettingsFile file = fileAt(path(), FAccount);
    const TSettingsValues written = sampleValues(file.keys());
    ASSERT_TRUE(file.write(written));

    const QString text = readText(file.path());
    // A trailing line break would shift the last 128 characters, which are taken as the check
    // value below.
    EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(text.left(256), written.StoredLockCode);
    EXPECT_EQ(text.right(128), keyedTail(file.keys(), file.path() + accountSid(FAccount) + kCode));
    EXPECT_FALSE(text.contains(written.Password));
    EXPECT_FALSE(text.contains(QStringLiteral("example.kz")));

    TSettingsValues read;
    // Checking the code alone hands back the stored lock code but leaves the other settings, such
    // as the website address, unfilled.
    EXPECT_EQ(file.read(false, kCode, read), Result::CodeAccepted);
    EXPECT_EQ(read.StoredLockCode, written.StoredLockCode);
    EXPECT_TRUE(read.WebsiteAddress.isEmpty());
    EXPECT_EQ(file.read(true, kCode, read), Result::Loaded);
    EXPECT_EQ(read, written);
}

TEST_F(SettingsFileTest, OnlyTheCompleteCodeIsAccepted)
{
    const TSettingsFile file = fileAt(path(), FAccount);
    ASSERT_TRUE(file.write(sampleValues(file.keys())));
    TSettingsValues values;
    // All six codes go through both kinds of read with the same values object, so the comparison
    // after the loop shows that none of the twelve refused reads filled in anything.
    for (const QString& typed : {QString(), QStringLiteral("4"), QStringLiteral("47"), QStringLiteral("471"),
                                 QStringLiteral("47111"), QStringLiteral("4712")}) {
        EXPECT_EQ(file.read(false, typed, values), Result::Unchanged) << typed.toStdString();
        EXPECT_EQ(file.read(true, typed, values), Result::Unchanged) << typed.toStdString();
    }
    EXPECT_EQ(values, TSettingsValues{});
    EXPECT_EQ(file.read(false, kCode, values), Result::CodeAccepted);
}

TEST_F(SettingsFileTest, CopiedToAnotherFolderIsNeverAccepted)
{
    const TSettingsFile original = fileAt(path(), FAccount);
    ASSERT_TRUE(original.write(sampleValues(original.keys())));
    const QString copy = path(QStringLiteral("elsewhere"));
    // The copy is identical and is read with the same account and keys. Only the path in the
    // checked text differs: ".../a/quorvista.q" became ".../elsewhere/quorvista.q".
    ASSERT_TRUE(QFile::copy(original.path(), copy));
    TSettingsValues values;
    EXPECT_EQ(fileAt(copy, FAccount).read(false, kCode, values), Result::Unchanged);
    EXPECT_EQ(fileAt(copy, FAccount).read(true, kCode, values), Result::Unchanged);
    EXPECT_EQ(values, TSettingsValues{});
}

TEST_F(SettingsFileTest, AnotherAccountIsNeverAccepted)
{
    const TSettingsFile mine = fileAt(path(), FAccount);
    ASSERT_TRUE(mine.write(sampleValues(mine.keys())));
    TSettingsValues values;
    // Another account has its own key store: the stored code never decrypts.
    const TAccountIdentity other{FAccount.MachineId, FAccount.Uid + 1};
    // The other account gets a working key of its own, so the refusal comes from a different key
    // and not from a missing one.
    ASSERT_TRUE(keysOf(other).prepareKey(false));
    EXPECT_EQ(fileAt(path(), other).read(true, kCode, values), Result::Unchanged);
    // Another identifier with this key store: the tail no longer matches.
    const TSettingsFile sameKeys(path(), accountSid(other), keysOf(FAccount));
    EXPECT_EQ(sameKeys.read(true, kCode, values), Result::Unchanged);
    EXPECT_EQ(values, TSettingsValues{});
}

TEST_F(SettingsFileTest, AccountCheckMismatchAsksForACleanRestart)
{
    // A file whose tail was forged for another account: it passes the tail
    // check, but the account check inside still names the writer.
    const TSettingsFile mine = fileAt(path(), FAccount);
    ASSERT_TRUE(mine.write(sampleValues(mine.keys())));
    const QString otherSid = accountSid({FAccount.MachineId, FAccount.Uid + 7});
    QString text = readText(mine.path());
    // Takes off the old check value, so that one computed for Uid 1007 can take its place while
    // the rest of the file still belongs to Uid 1000.
    text.chop(128);
    writeText(mine.path(), text + keyedTail(mine.keys(), mine.path() + otherSid + kCode));
    TSettingsValues values;
    const TSettingsFile forged(mine.path(), otherSid, mine.keys());
    // The code-only read stops before the account check inside the file, so it still accepts; the
    // full read reaches that check and asks for the restart.
    EXPECT_EQ(forged.read(false, kCode, values), Result::CodeAccepted);
    EXPECT_EQ(forged.read(true, kCode, values), Result::CleanRestart);
}

TEST_F(SettingsFileTest, DamagedFiles)
{
    const TSettingsFile file = fileAt(path(), FAccount);
    ASSERT_TRUE(file.write(sampleValues(file.keys())));
    const QString good = readText(file.path());
    const int bodyStart = 256 + 128;
    QString changedBody = good;
    // Swaps one character at index 387 for a different one: 'A' becomes 'B', and anything else
    // becomes 'A'. The check value at the end covers path, identifier and code but not the body,
    // so it still matches and the body's own check has to notice the change.
    changedBody[bodyStart + 3] =
        changedBody[bodyStart + 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    // The dividing line is the 256-character stored code. Texts of 0, 5 and 255 characters can't
    // hold it and give CleanRestart; the one cut to 356 characters still has it and gives
    // Unchanged.
    const struct {
        QString text;
        Result all;
    } cases[] = {
        {QStringLiteral("short"), Result::CleanRestart},
        {QString(255, QLatin1Char('F')), Result::CleanRestart},
        {changedBody, Result::Unchanged},          // the body check fails
        {good.left(256 + 100), Result::Unchanged}, // cut short
        {QString(), Result::CleanRestart},
    };
    for (const auto& c : cases) {
        writeText(file.path(), c.text);
        TSettingsValues values;
        EXPECT_EQ(file.read(true, kCode, values), c.all) << c.text.left(20).toStdString();
        EXPECT_EQ(values, TSettingsValues{});
    }
    // A missing file is told apart from an empty one: Absent here, CleanRestart for the empty text
    // above.
    QFile::remove(file.path());
    TSettingsValues values;
    EXPECT_EQ(file.read(true, kCode, values), Result::Absent);
}

TEST_F(SettingsFileTest, NothingIsWrittenWithoutAUsableStoredCode)
{
    const TSettingsFile file = fileAt(path(), FAccount);
    TSettingsValues values = sampleValues(file.keys());
    ASSERT_TRUE(file.write(values));
    const QString before = readText(file.path());
    // This has the right length of 256 characters, so the refusal can't be due to the length. The
    // earlier file must survive the refused write unchanged.
    values.StoredLockCode = QString(256, QLatin1Char('0'));
    EXPECT_FALSE(file.write(values));
    EXPECT_EQ(readText(file.path()), before);
}

TEST_F(SettingsFileTest, ACopiedFileGivesNoOfflineGuess)
{
    // The guess is real: it finds the code of a file of the earlier form.
    const TSettingsFile file = fileAt(path(), FAccount);
    const TSettingsValues values = sampleValues(file.keys());
    const QString sid = accountSid(FAccount);
    EXPECT_EQ(guessFourDigitCode(earlierSettingsText(file.path(), sid, values, kCode), file.path(), sid),
              kCode);

    ASSERT_TRUE(file.write(values));
    const QString text = readText(file.path());
    EXPECT_EQ(guessFourDigitCode(text, file.path(), sid), std::nullopt);
    // The same code under another key store gives another check value.
    const TKeyStore otherKeys(FData.root() + QStringLiteral("/keys-other"), FAccount);
    ASSERT_TRUE(otherKeys.prepareKey(true));
    EXPECT_NE(keyedTail(otherKeys, file.path() + sid + kCode), text.right(128));
}

TEST_F(SettingsFileTest, AFileOfTheEarlierFormIsReadOnceAndWrittenKeyed)
{
    const TSettingsFile file = fileAt(path(), FAccount);
    const TSettingsValues values = sampleValues(file.keys());
    const QString sid = accountSid(FAccount);
    const QString earlier = earlierSettingsText(file.path(), sid, values, kCode);
    // The text is put in place directly, because write() would produce the keyed form.
    writeText(file.path(), earlier);

    // A wrong code, and checking the code alone, change nothing.
    TSettingsValues read;
    EXPECT_EQ(file.read(true, QStringLiteral("4712"), read), Result::Unchanged);
    EXPECT_EQ(file.read(false, kCode, read), Result::CodeAccepted);
    EXPECT_EQ(readText(file.path()), earlier);

    // The first full read loads every value and writes the keyed form.
    EXPECT_EQ(file.read(true, kCode, read), Result::Loaded);
    EXPECT_EQ(read, values);
    const QString now = readText(file.path());
    EXPECT_NE(now, earlier);
    EXPECT_EQ(now.left(256), values.StoredLockCode);
    EXPECT_EQ(now.right(128), keyedTail(file.keys(), file.path() + sid + kCode));
    EXPECT_EQ(guessFourDigitCode(now, file.path(), sid), std::nullopt);
    TSettingsValues again;
    EXPECT_EQ(file.read(true, kCode, again), Result::Loaded);
    EXPECT_EQ(again, values);
    EXPECT_EQ(readText(file.path()), now); // written once
    EXPECT_EQ(file.read(true, QStringLiteral("0000"), again), Result::Unchanged);
}
