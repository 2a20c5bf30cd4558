/*
 * Checks what generateServerFiles returns by reading the script back as text, verifying its hashes
 * and key file, and passing one written copy through PHP's own syntax check. The suite makes two
 * generations once, English at kTime and Russian one second later, and the tests only read them.
 * Comparing the two shows what must change between generations.
 */
#include "exchange/ServerScript.h"

#include "ServerScriptNames.h"
#include "security/UserAgentToken.h"
#include "platform/VersionInfo.h"
#include "security/BCrypt.h"
#include "security/OperatorKey.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kWebsite = QStringLiteral("https://quorvista.test");
// The account identifier without its S-1-5-21- prefix; tests that need the full SID put the prefix
// in front.
const QString kIdentifier = QStringLiteral("1234567890-2345678901-3456789012-1002");
const QDateTime kTime(QDate(2026, 3, 7), QTime(9, 5, 1), Qt::UTC);

class ServerScriptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        first = new qv::TServerFiles(qv::generateServerFiles(kWebsite, kIdentifier, QStringLiteral("en"), kTime));
        second = new qv::TServerFiles(
            qv::generateServerFiles(kWebsite, kIdentifier, QStringLiteral("ru"), kTime.addSecs(1)));
    }
    static void TearDownTestSuite()
    {
        delete first;
        delete second;
    }
    // Static because gtest builds a new fixture object for each test, while these results must
    // outlive them all.
    static qv::TServerFiles* first;
    static qv::TServerFiles* second;
};

qv::TServerFiles* ServerScriptTest::first = nullptr;
qv::TServerFiles* ServerScriptTest::second = nullptr;

// Returns the backup folder's parent name, then the base, info and list names, in that fixed order
// so that two scripts can be compared index by index. A name that isn't found comes back empty and
// fails the length check in the caller.
QStringList randomNames(const QString& aScript)
{
    const qv::test::TStoredNames stored = qv::test::storedNames(aScript);
    const QRegularExpression backup(QStringLiteral("__DIR__ \\. DIRECTORY_SEPARATOR \\. '([A-Za-z0-9]+)' \\. DIRECTORY_SEPARATOR \\. 'backup'"));
    QStringList names{backup.match(aScript).captured(1), stored.Base, stored.Info, stored.List};
    // Starts at 1 because the first name is a folder and has no extension to cut.
    for (int i = 1; i < 4; ++i)
        names[i].chop(4); // ".txt"
    return names;
}

TEST_F(ServerScriptTest, EveryMarkerIsFilled)
{
    // Covers both marker forms, such as %-3 and %07, so one left unfilled anywhere fails here.
    EXPECT_FALSE(first->ScriptText.contains(QRegularExpression(QStringLiteral("%-[0-9]|%[0-9][0-9]"))));
    EXPECT_TRUE(first->ScriptText.startsWith(QStringLiteral("<?php //@quorvista \u2502 ") + qv::getVersion()
                                             + QStringLiteral(" \u2502 07.03.2026 09:05:01 UTC+00:00\r\n")));
    EXPECT_TRUE(first->ScriptText.contains(QStringLiteral("$coreInfo = '1';")));
    EXPECT_TRUE(first->ScriptText.contains(QStringLiteral("explode('\u00A7', $keys)")));
    // A bcrypt hash contains dollar signs, which PHP keeps as they are between single quotes but
    // could expand as variables between double quotes.
    EXPECT_TRUE(first->ScriptText.contains(QStringLiteral("$operCode = '") + first->CodeHash + QStringLiteral("';")));
    EXPECT_TRUE(first->ScriptText.contains(QStringLiteral("$operName = '") + first->NameHash + QStringLiteral("';")));
}

TEST_F(ServerScriptTest, LinesEndInCrLfAndTheLastOneHasNoBreak)
{
    const QString& text = first->ScriptText;
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(text.count(QLatin1Char('\n')), text.count(QStringLiteral("\r\n")));
    EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
    // The statement may be indented by one or two tabs; the line break in front proves it starts a
    // line of its own.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n\texit('b8');")) || text.contains(QStringLiteral("\r\n\t\texit('b8');")));
}

TEST_F(ServerScriptTest, RandomNamesDifferBetweenGenerations)
{
    const QStringList one = randomNames(first->ScriptText);
    const QStringList two = randomNames(second->ScriptText);
    for (const QStringList& names : {one, two}) {
        for (const QString& name : names) {
            EXPECT_GE(name.size(), 124) << name.toStdString();
            EXPECT_LE(name.size(), 152) << name.toStdString();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")).match(name).hasMatch());
        }
        // The set drops duplicates, so a size of 4 means no name is used twice within one script.
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 4);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(one[i], two[i]);
    // bcrypt salts each hash, so these two would differ even for equal input. That is why the
    // operator codes themselves are compared as well.
    EXPECT_NE(first->CodeHash, second->CodeHash);
    EXPECT_NE(first->NameHash, second->NameHash);
    EXPECT_NE(first->KeyFileText, second->KeyFileText);
    EXPECT_NE(first->OperatorCode, second->OperatorCode);
}

TEST_F(ServerScriptTest, HashesVerifyTheOperatorCodeAndTheOperatorsMachine)
{
    EXPECT_TRUE(qv::TBCrypt::CompareHash(first->OperatorCode, first->CodeHash));
    // The hash must already be at cost 12.
    EXPECT_FALSE(qv::TBCrypt::NeedsRehash(first->CodeHash, 12));
    EXPECT_TRUE(qv::TBCrypt::CompareHash(
        qv::userAgentToken(kWebsite, QStringLiteral("S-1-5-21-") + kIdentifier), first->NameHash));
    // Reading the key file takes the same website and SID it was generated for, and must give back
    // the very code that CodeHash verifies.
    const qv::TKeyFileResult key =
        qv::readOperatorKeyText(first->KeyFileText, kWebsite, QStringLiteral("S-1-5-21-") + kIdentifier);
    EXPECT_EQ(key.Status, qv::TKeyFileStatus::Ok);
    EXPECT_EQ(key.OperatorCode, first->OperatorCode);
}

TEST_F(ServerScriptTest, CommentsAreInTheChosenLanguage)
{
    EXPECT_TRUE(first->ScriptText.contains(QStringLiteral("; //backup directory\r\n")));
    EXPECT_TRUE(first->ScriptText.contains(QStringLiteral("fpassthru($archive); //sending archive update")));
    EXPECT_TRUE(second->ScriptText.contains(QStringLiteral("; //каталог резервных копий\r\n")));
    // Catches an English comment left behind in the Russian script.
    EXPECT_FALSE(second->ScriptText.contains(QStringLiteral("backup directory")));
}

TEST_F(ServerScriptTest, WrittenScriptIsValidPhp)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The Russian script is used because its Cyrillic comments make the UTF-8 comparison below
    // meaningful.
    const QString path = qv::writeServerScript(folder.path(), second->ScriptText);
    ASSERT_EQ(path, QDir(folder.path()).filePath(QStringLiteral("quorvista/index.php")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, second->ScriptText.toUtf8());
    // PHP would send a byte order mark as output before the script's first statement, too early
    // for any header() call.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));

    QProcess php;
    // The -l switch only parses the file, so nothing in the script runs. The php program must be
    // on the PATH.
    php.start(QStringLiteral("php"), {QStringLiteral("-l"), path});
    ASSERT_TRUE(php.waitForFinished(30000));
    EXPECT_EQ(php.exitCode(), 0) << php.readAll().toStdString();
}

TEST(ServerScriptTemplate, HoldsEveryMarkerOnce)
{
    const QString text = qv::serverScriptTemplate();
    ASSERT_FALSE(text.isEmpty());
    for (int marker = 0; marker <= 9; ++marker)
        EXPECT_EQ(text.count(QStringLiteral("%-%1").arg(marker)), 1) << marker;
    // The number is padded to two digits, so marker 7 is looked up as %07.
    for (int marker = 1; marker <= 52; ++marker)
        EXPECT_EQ(text.count(QStringLiteral("%%1").arg(marker, 2, 10, QLatin1Char('0'))), 1) << marker;
}

} // namespace
