#include "security/UserAgentToken.h"
#include "platform/AccountIdentity.h"
#include "security/BCrypt.h"
#include "security/OperatorKey.h"
#include "text/LocalizedText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

const QString kSite = QStringLiteral("https://example.kz");

QString identifierOf(const QString& aSid)
{
    return aSid.mid(int(qstrlen(kSidPrefix)));
}

class OperatorKeyTest : public ::testing::Test {
protected:
    const QString FSid = accountSid({QStringLiteral("0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f"), 1000});
    const QString FOtherSid = accountSid({QStringLiteral("0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f"), 1001});
};

} // namespace

TEST(OperatorIdentifier, FilterStripsPrefixesDoubleDashesAndOtherCharacters)
{
    const struct { const char* typed; int caret; const char* text; int expectedCaret; } cases[] = {
        {"S-1-5-21-S-1-5-21-1234567890-1234567890-1234567890-3000", 55,
         "1234567890-1234567890-1234567890-3000", 37},
        {"12--34", 3, "12-34", 2},
        {"12a34", 3, "1234", 2},
        {" 12 - 34 ", 9, "12-34", 5},
        {"1234", 2, "1234", 2},
        {"S-1-5-21-", 9, "", 0},
    };
    for (const auto& c : cases) {
        const TFilteredIdentifier filtered = filterIdentifier(QString::fromLatin1(c.typed), c.caret);
        EXPECT_EQ(filtered.Text, QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(filtered.Caret, c.expectedCaret) << c.typed;
    }
}

TEST(OperatorIdentifier, ValidityRule)
{
    const struct { const char* identifier; bool valid; } cases[] = {
        {"1234567890-1234567890-1234567890-3000", true},
        {"1234567890-1234567890-1234567890-12", true},   // 35 characters
        {"1234567890-1234567890-123456789-1", false},    // 34 characters
        {"1234567890-1234567890-12345678901234", false}, // two "-"
        {"1234567890-1234567890-1234567890-3000-", false},
        {"-1234567890-1234567890-1234567890-3000", false},
        {"1234567890-1234567890-12345x7890-3000", false},
        {"1234567890-1234567890-1234567890--300", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidIdentifier(QString::fromLatin1(c.identifier)), c.valid) << c.identifier;
}

TEST_F(OperatorKeyTest, IssuedKeyReadsBackOnTheOperatorsAccount)
{
    ASSERT_TRUE(isValidIdentifier(identifierOf(FSid)));
    const TIssuedKey first = issueOperatorKey(kSite, identifierOf(FSid));
    const TIssuedKey second = issueOperatorKey(kSite, identifierOf(FSid));
    EXPECT_NE(first.KeyFileText, second.KeyFileText);
    EXPECT_GE(first.OperatorCode.size(), 62);
    EXPECT_LE(first.OperatorCode.size(), 72);
    EXPECT_TRUE(TBCrypt::CompareHash(first.OperatorCode, first.CodeHash));
    EXPECT_TRUE(TBCrypt::CompareHash(userAgentToken(kSite, FSid), first.NameHash));
    EXPECT_FALSE(first.KeyFileText.contains(first.OperatorCode));

    for (const TIssuedKey& issued : {first, second}) {
        const TKeyFileResult result = readOperatorKeyText(issued.KeyFileText, kSite, FSid);
        EXPECT_EQ(result.Status, TKeyFileStatus::Ok);
        EXPECT_EQ(result.OperatorCode, issued.OperatorCode);
    }
}

TEST_F(OperatorKeyTest, EachKindOfWrongKeyGivesItsMessage)
{
    const TIssuedKey issued = issueOperatorKey(kSite, identifierOf(FSid));
    QString editedCheck = issued.KeyFileText;
    const int checkAt = int(kSite.size()) + 5;
    editedCheck[checkAt] = editedCheck[checkAt] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    QString editedBody = issued.KeyFileText;
    const int bodyAt = int(kSite.size()) + 128 + 40;
    editedBody[bodyAt] = editedBody[bodyAt] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');

    const struct { QString text; QString site; QString sid; TKeyFileStatus status; } cases[] = {
        {editedCheck, kSite, FSid, TKeyFileStatus::ContentMismatch},
        {editedBody, kSite, FSid, TKeyFileStatus::ContentMismatch},
        {issued.KeyFileText, kSite, FOtherSid, TKeyFileStatus::AccountMismatch},
        {issued.KeyFileText, QStringLiteral("https://example.ru"), FSid, TKeyFileStatus::ContentMismatch},
        {issued.KeyFileText, QStringLiteral("https://www.example.kz"), FSid, TKeyFileStatus::ContentMismatch},
        {QString(), kSite, FSid, TKeyFileStatus::ContentMismatch},
        {QStringLiteral("garbage"), kSite, FSid, TKeyFileStatus::ContentMismatch},
    };
    for (const auto& c : cases) {
        const TKeyFileResult result = readOperatorKeyText(c.text, c.site, c.sid);
        EXPECT_EQ(result.Status, c.status) << c.site.toStdString() << " " << c.text.left(30).toStdString();
        EXPECT_TRUE(result.OperatorCode.isEmpty());
    }
}

TEST_F(OperatorKeyTest, DroppedFilesAreCheckedByCountAndName)
{
    QTemporaryDir dir;
    const TIssuedKey issued = issueOperatorKey(kSite, identifierOf(FSid));
    const QString path = writeOperatorKeyFile(dir.filePath(QStringLiteral("out")), issued.KeyFileText);
    ASSERT_FALSE(path.isEmpty());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), issued.KeyFileText.toUtf8()); // no BOM, no final line break

    const QString renamed = dir.filePath(QStringLiteral("Operator (1).key"));
    ASSERT_TRUE(QFile::copy(path, renamed));
    const QString otherCase = dir.filePath(QStringLiteral("OPERATOR.KEY"));
    ASSERT_TRUE(QFile::copy(path, otherCase));
    const QString empty = dir.filePath(QStringLiteral("sub/Operator.key"));
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    QFile(empty).open(QIODevice::WriteOnly);

    EXPECT_EQ(readOperatorKeyFiles({path}, kSite, FSid).OperatorCode, issued.OperatorCode);
    EXPECT_EQ(readOperatorKeyFiles({otherCase}, kSite, FSid).Status, TKeyFileStatus::Ok);
    EXPECT_EQ(readOperatorKeyFiles({path, otherCase}, kSite, FSid).Status, TKeyFileStatus::MultipleFiles);
    EXPECT_EQ(readOperatorKeyFiles({renamed}, kSite, FSid).Status, TKeyFileStatus::WrongFile);
    EXPECT_EQ(readOperatorKeyFiles({empty}, kSite, FSid).Status, TKeyFileStatus::WrongFile);
    EXPECT_EQ(readOperatorKeyFiles({dir.path()}, kSite, FSid).Status, TKeyFileStatus::WrongFile);

    TKeyFileResult wrongName;
    wrongName.Status = TKeyFileStatus::WrongFile;
    EXPECT_EQ(localizeText(wrongName.message(), QStringLiteral("en")), QStringLiteral("Only for Operator.key"));
    TKeyFileResult mismatch;
    mismatch.Status = TKeyFileStatus::ContentMismatch;
    EXPECT_EQ(localizeText(mismatch.message(), QStringLiteral("en")),
              QStringLiteral("File contents do not match source — please ask your administrator to generate a new "
                             "\"Operator.key\" file for you"));
    for (const QString& language : languageCodes())
        for (TKeyFileStatus status : {TKeyFileStatus::MultipleFiles, TKeyFileStatus::AccountMismatch, TKeyFileStatus::KeyDataNotFound}) {
            TKeyFileResult result;
            result.Status = status;
            EXPECT_FALSE(localizeText(result.message(), language).isEmpty());
        }
}
