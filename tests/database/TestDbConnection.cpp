// Opening, re-keying and running statements on encrypted database files.
#include "DatabaseFixture.h"
#include "FileBytes.h"

#include <QFile>

// Has to stand before the include, because the header declares its key functions only when this is
// defined.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

using namespace qv;
using namespace qv::test;

namespace {

// A plain SQLite file without encryption.
void writePlainDatabase(const QString& aPath)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(aPath).constData(), &db), SQLITE_OK);
    // SQLite writes nothing to a new file until the first change, so without these statements the
    // file would stay empty instead of being a plain database.
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TABLE a (id INTEGER); INSERT INTO a VALUES (1);", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

const char* errorName(TDbOpenError aError)
{
    // There is no default, so a compiler can warn when a new error lacks a name here.
    switch (aError) {
    case TDbOpenError::None: return "None";
    case TDbOpenError::Missing: return "Missing";
    case TDbOpenError::Exists: return "Exists";
    case TDbOpenError::Unreadable: return "Unreadable";
    case TDbOpenError::Damaged: return "Damaged";
    case TDbOpenError::NotDirectory: return "NotDirectory";
    case TDbOpenError::Failed: return "Failed";
    }
    return "?";
}

} // namespace

// A directory database with enough records to span many pages.
class OpeningFlow : public DirectoryDatabase {
protected:
    void SetUp() override
    {
        DirectoryDatabase::SetUp();
        TDbTransaction transaction(db());
        for (int pin = 1; pin <= 400; ++pin)
            addPerson(QStringLiteral("Имя%1").arg(pin), QStringLiteral("Фамилия"),
                      QStringLiteral("2020-01-01"), QStringLiteral("1990-01-01"), pin);
        ASSERT_TRUE(transaction.commit().ok());
        // Closed before reading, so the bytes are those of a finished file. Tests of this fixture
        // therefore start with a closed module and open it themselves.
        FModule.close();
        FOriginal = readFileBytes(FPath);
        ASSERT_GT(FOriginal.size(), 40 * 1024);
    }

    // Checks on the way that success and an open module go together, and that a failure carries a
    // message. After a success the module stays open until the caller closes it.
    TDbOpenError openWith(const QString& aPassword)
    {
        const TDbOpenResult result = FModule.openDatabase(FPath, aPassword);
        EXPECT_EQ(result.ok(), FModule.isOpen());
        if (!result.ok()) {
            EXPECT_FALSE(result.Status.Message.isEmpty());
        }
        return result.Error;
    }

    QByteArray FOriginal;
};

TEST_F(OpeningFlow, TheFileIsEncrypted)
{
    EXPECT_FALSE(FOriginal.startsWith("SQLite format 3"));
    EXPECT_FALSE(FOriginal.contains("https://quorvista.test"));
    EXPECT_FALSE(FOriginal.contains(QStringLiteral("Фамилия").toUtf8()));
    // Opening with the right password shows that the rows are there; otherwise the missing texts
    // above could just mean that nothing was stored.
    EXPECT_EQ(openWith(kPassword), TDbOpenError::None);
    EXPECT_EQ(FModule.selectAll('u').Value.rowCount(), 400);
}

TEST_F(OpeningFlow, WrongPasswordIsRefusedAndHarmsNothing)
{
    // One password lacks the last character, one is short, one differs only in case. They give
    // Unreadable, as a foreign file does, since without the key the two look alike.
    for (const QString& wrong : {QStringLiteral("first-password-012345678"), QStringLiteral("x"),
                                 QStringLiteral("FIRST-PASSWORD-0123456789")})
        EXPECT_EQ(openWith(wrong), TDbOpenError::Unreadable) << wrong.toStdString();
    EXPECT_EQ(readFileBytes(FPath), FOriginal);
    EXPECT_EQ(openWith(kPassword), TDbOpenError::None);
}

TEST_F(OpeningFlow, RekeyReplacesThePassword)
{
    // Letters outside ASCII check that re-keying and opening turn the password into the same
    // bytes.
    const QString next = QStringLiteral("second-password-ÄÖÜ-ключ-9876543210");
    ASSERT_TRUE(FModule.rekeyDatabase(FPath, kPassword, next).ok());
    EXPECT_FALSE(FModule.isOpen());
    EXPECT_EQ(openWith(kPassword), TDbOpenError::Unreadable);
    EXPECT_EQ(openWith(next), TDbOpenError::None);
    EXPECT_EQ(FModule.selectAll('u').Value.rowCount(), 400);
    EXPECT_EQ(FModule.getField(QStringLiteral("a0")).Value, QStringLiteral("Ab3dEf6hIj9k"));
    // Re-keying an open connection works the same way.
    ASSERT_TRUE(db().rekey(kPassword).ok());
    // Closing first makes the next open read the file, so the new password must have reached the
    // disk and not just the connection.
    FModule.close();
    EXPECT_EQ(openWith(kPassword), TDbOpenError::None);
}

TEST_F(OpeningFlow, EmptyPasswordsAreRefused)
{
    // Failed and not Unreadable: the empty password is turned down for itself, with no verdict on
    // the file. SQLCipher without a key works on plain files, so an empty password must not pass
    // as no key.
    EXPECT_EQ(openWith(QString()), TDbOpenError::Failed);
    ASSERT_EQ(openWith(kPassword), TDbOpenError::None);
    EXPECT_FALSE(db().rekey(QString()).ok());
    FModule.close();
    EXPECT_EQ(readFileBytes(FPath), FOriginal);

    const QString fresh = localFile(QStringLiteral("fresh.d"));
    // A refused creation may not leave a file behind, or the next attempt would end as Exists.
    EXPECT_EQ(FModule.createDatabase(fresh, QString(), {}).Error, TDbOpenError::Failed);
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST_F(OpeningFlow, ForeignFilesAreNotDatabases)
{
    // SQLite itself takes a file of zero bytes for a new database, so the "empty" case shows that
    // opening is stricter here.
    const struct {
        const char* What;
        QByteArray Bytes;
    } cases[] = {
        {"text", QByteArray("quorvista\nthis is not a database\n").repeated(100)},
        {"empty", QByteArray()},
        {"short", QByteArray("SQLite format 3")},
        {"random", QByteArray(8192, '\x5A')},
    };
    for (const auto& testCase : cases) {
        writeFileBytes(FPath, testCase.Bytes);
        EXPECT_EQ(openWith(kPassword), TDbOpenError::Unreadable) << testCase.What;
        EXPECT_EQ(readFileBytes(FPath), testCase.Bytes) << testCase.What; // left as it was
    }
    // The last case left 8192 foreign bytes here, on which the plain database could not be
    // created.
    QFile::remove(FPath);
    writePlainDatabase(FPath);
    EXPECT_EQ(openWith(kPassword), TDbOpenError::Unreadable) << "plain SQLite";
    QFile::remove(FPath);
    EXPECT_EQ(openWith(kPassword), TDbOpenError::Missing);
}

TEST_F(OpeningFlow, DamagedFilesAreRefused)
{
    // The flipped byte is changed by xor, so it differs whatever it held.
    QByteArray flipped(FOriginal);
    flipped[flipped.size() / 2] = char(flipped.at(flipped.size() / 2) ^ 0xA5);
    // The first page stays whole in each case, so the password is accepted and the result is
    // Damaged. Zeroing starts at byte 20480, and half of a file larger than 40960 bytes lies even
    // further on.
    const struct {
        const char* What;
        QByteArray Bytes;
    } cases[] = {
        {"truncated to half", FOriginal.left(FOriginal.size() / 2)},
        {"truncated at the last page", FOriginal.left(FOriginal.size() - 1024)},
        {"truncated inside a page", FOriginal.left(FOriginal.size() - 100)},
        {"byte flipped in a middle page", flipped},
        {"page zeroed", QByteArray(FOriginal).replace(20 * 1024, 1024, QByteArray(1024, '\0'))},
    };
    for (const auto& testCase : cases) {
        ASSERT_NE(testCase.Bytes, FOriginal) << testCase.What;
        writeFileBytes(FPath, testCase.Bytes);
        const TDbOpenError error = openWith(kPassword);
        EXPECT_TRUE(error == TDbOpenError::Damaged) << testCase.What << ": " << errorName(error);
        EXPECT_EQ(readFileBytes(FPath), testCase.Bytes) << testCase.What;
    }
    // The intact bytes open again, so the refusals came from the damage and not from something a
    // failed open left in the module.
    writeFileBytes(FPath, FOriginal);
    EXPECT_EQ(openWith(kPassword), TDbOpenError::None);
}

// Damage where the engine would read late or never (the last page, a page's
// IV or MAC, a page past the end), and pages that each pass for sound but
// stand in another page's place.
TEST_F(OpeningFlow, PagesOutOfPlaceOrDamagedAnywhereAreRefused)
{
    constexpr int kPage = 1024;
    const int pages = int(FOriginal.size() / kPage);
    ASSERT_EQ(FOriginal.size() % kPage, 0);
    const auto flippedAt = [&](qsizetype aOffset) {
        QByteArray bytes(FOriginal);
        bytes[aOffset] = char(bytes.at(aOffset) ^ 0x01);
        return bytes;
    };
    // Both halves of the swap are copied from FOriginal, because after the first replace page 5 of
    // the copy already holds page 6.
    QByteArray swapped(FOriginal);
    swapped.replace(5 * kPage, kPage, FOriginal.mid(6 * kPage, kPage));
    swapped.replace(6 * kPage, kPage, FOriginal.mid(5 * kPage, kPage));
    // IV and MAC stand at the end of a page, where offsets 980 and 1000 of 1024 hit them. With
    // more than 40 pages, pages / 3 is at least 13, so those flips miss the first page. Damage in
    // the first page gives Unreadable, since it cannot be told from a wrong password.
    const struct {
        const char* What;
        QByteArray Bytes;
        TDbOpenError Expected;
    } cases[] = {
        {"bit flipped in the last page", flippedAt(FOriginal.size() - kPage + 10), TDbOpenError::Damaged},
        {"bit flipped in a page's MAC", flippedAt(qsizetype(pages / 3) * kPage + 1000),
         TDbOpenError::Damaged},
        {"bit flipped in a page's IV", flippedAt(qsizetype(pages / 3) * kPage + 980), TDbOpenError::Damaged},
        {"two pages swapped", swapped, TDbOpenError::Damaged},
        {"bit flipped in the first page", flippedAt(100), TDbOpenError::Unreadable},
        {"an extra page of zeros", FOriginal + QByteArray(kPage, '\0'), TDbOpenError::Damaged},
    };
    for (const auto& testCase : cases) {
        writeFileBytes(FPath, testCase.Bytes);
        const TDbOpenError error = openWith(kPassword);
        EXPECT_TRUE(error == testCase.Expected) << testCase.What << ": " << errorName(error);
        EXPECT_EQ(readFileBytes(FPath), testCase.Bytes) << testCase.What;
    }
    writeFileBytes(FPath, FOriginal);
    EXPECT_EQ(openWith(kPassword), TDbOpenError::None);
}

TEST_F(OpeningFlow, ADatabaseWithoutTheStateTableIsNoDirectory)
{
    const QString other = localFile(QStringLiteral("other.d"));
    {
        // The inner block destroys this connection before the module opens the file. The password
        // is right and the file intact, so the absent state table is what causes NotDirectory.
        TDbConnection connection;
        ASSERT_TRUE(connection.create(other, kPassword).ok());
        ASSERT_TRUE(connection.exec(QStringLiteral("CREATE TABLE b (id INTEGER)")).ok());
    }
    EXPECT_EQ(FModule.openDatabase(other, kPassword).Error, TDbOpenError::NotDirectory);
    EXPECT_FALSE(FModule.isOpen());
}

TEST_F(OpeningFlow, CreatingNeverOverwrites)
{
    EXPECT_EQ(FModule.createDatabase(FPath, QStringLiteral("another-password"), {}).Error,
              TDbOpenError::Exists);
    EXPECT_EQ(readFileBytes(FPath), FOriginal);
}

// Statements and their parameters.
using Statements = DirectoryDatabase;

TEST_F(Statements, ParametersFollowTheColumnKind)
{
    // Values come in another type than the column's: the text " 42 " is stored as the integer 42
    // and the number 7 as the text "7". NULL stays NULL, and "x1", which is no number, is kept as
    // text in an integer column.
    exec(QStringLiteral("CREATE TABLE k (pc INTEGER, fn TEXT, mn TEXT, ty INTEGER)"));
    exec(QStringLiteral("INSERT INTO k (pc, fn, mn, ty) VALUES (:pc, :fn, :mn, :ty)"),
         {{QStringLiteral("pc"), QStringLiteral(" 42 ")},
          {QStringLiteral("fn"), 7},
          {QStringLiteral("mn"), TDbValue::null()},
          {QStringLiteral("ty"), QStringLiteral("x1")}});
    const TRecordSet row =
        query(QStringLiteral("SELECT typeof(pc) p, typeof(fn) f, typeof(mn) m, typeof(ty) t, "
                             "pc, fn, ty FROM k"));
    EXPECT_EQ(row.text(0, u"p"), QStringLiteral("integer"));
    EXPECT_EQ(row.text(0, u"f"), QStringLiteral("text"));
    EXPECT_EQ(row.text(0, u"m"), QStringLiteral("null"));
    EXPECT_EQ(row.text(0, u"t"), QStringLiteral("text")); // not a number: kept as given
    EXPECT_EQ(row.value(0, u"pc"), TDbValue(42));
    EXPECT_EQ(row.value(0, u"fn"), TDbValue(QStringLiteral("7")));
    EXPECT_EQ(row.text(0, u"mn"), QString());

    // Text parameters compare as text: "02-29" must not turn into a number.
    exec(QStringLiteral("INSERT INTO k (pc, fn) VALUES (1, '007')"));
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM k WHERE fn = :fn"),
                    {{QStringLiteral("fn"), QStringLiteral("007")}})
                  .rowCount(),
              1);
}

TEST_F(Statements, EveryKindOfValueIsCopiedOut)
{
    const TRecordSet row = query(QStringLiteral("SELECT CAST(x'41C3' AS TEXT) broken, 'Ёлкина' name, -5 "
                                                "whole, 1.5 real, NULL nothing, x'00FF' bytes"));
    ASSERT_EQ(row.rowCount(), 1);
    // Bytes that are not UTF-8 (a file written elsewhere) are replaced, not dropped.
    EXPECT_EQ(row.text(0, u"broken"), QStringLiteral("A\uFFFD"));
    EXPECT_EQ(row.text(0, u"name"), QStringLiteral("Ёлкина"));
    EXPECT_EQ(row.value(0, u"whole"), TDbValue(-5));
    EXPECT_EQ(row.value(0, u"real"), TDbValue(1.5));
    EXPECT_TRUE(row.isNull(0, u"nothing"));
    // The length 2 is given because the bytes start with a zero, where a constructor without it
    // would stop.
    EXPECT_EQ(row.value(0, u"bytes"), TDbValue::blob(QByteArray("\x00\xFF", 2)));
}

TEST_F(Statements, ValuesTheStatementNamesMustBeGiven)
{
    // The statement also names :a9. SQLite treats a parameter without a value as NULL, so the call
    // has to refuse before running, or a9 would be emptied without notice.
    const TDbStatus missing =
        db().exec(QString::fromLatin1(sql::kUpdateStateAccount), {{QStringLiteral("a3"), 5}});
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.Message.contains(QStringLiteral(":a9")));
    EXPECT_EQ(FModule.getNumber(QStringLiteral("a3")).Value, 0);
    EXPECT_FALSE(
        db().exec(QStringLiteral("UPDATE a SET a3 = ? WHERE id = 1"), {{QStringLiteral("1"), 5}}).ok());
}

TEST_F(Statements, OneStatementPerCall)
{
    // SQLite's prepare step compiles only the first statement of a text. Here the whole text is
    // refused, so neither the update nor the drop takes effect.
    EXPECT_FALSE(db().exec(QStringLiteral("UPDATE a SET a3 = 9 WHERE id = 1; DROP TABLE c;")).ok());
    EXPECT_EQ(FModule.getNumber(QStringLiteral("a3")).Value, 0);
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM sqlite_master WHERE name = 'c'")).rowCount(), 1);
    EXPECT_FALSE(db().exec(QString()).ok());
}

TEST_F(Statements, BatchStopsAtTheFirstFailure)
{
    // One set of values serves the whole batch; the CREATE does not name :id and succeeds all the
    // same. What ran before the failure stays, so a caller that wants all or nothing has to put a
    // transaction around it.
    const TDbStatus status = db().execBatch(
        {QStringLiteral("CREATE TABLE p (id INTEGER);"), QStringLiteral("INSERT INTO p (id) VALUES (:id);"),
         QStringLiteral("INSERT INTO nowhere VALUES (1);"), QStringLiteral("CREATE TABLE r (id INTEGER);")},
        {{QStringLiteral("id"), 3}});
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.Message.contains(QStringLiteral("nowhere")));
    EXPECT_EQ(query(QStringLiteral("SELECT id FROM p")).value(0, 0), TDbValue(3));
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM sqlite_master WHERE name = 'r'")).rowCount(), 0);
}

TEST_F(Statements, TransactionRollsBackUnlessCommitted)
{
    {
        // Leaving the block without a commit rolls back in the destructor. After a commit, as
        // below, the destructor must leave the change alone.
        TDbTransaction transaction(db());
        exec(QStringLiteral("UPDATE a SET a3 = 9 WHERE id = 1"));
    }
    EXPECT_EQ(FModule.getNumber(QStringLiteral("a3")).Value, 0);
    {
        TDbTransaction transaction(db());
        exec(QStringLiteral("UPDATE a SET a3 = 9 WHERE id = 1"));
        ASSERT_TRUE(transaction.commit().ok());
    }
    EXPECT_EQ(FModule.getNumber(QStringLiteral("a3")).Value, 9);
}

TEST_F(Statements, NothingRunsOnAClosedConnection)
{
    FModule.close();
    EXPECT_FALSE(db().exec(QStringLiteral("SELECT 1")).ok());
    EXPECT_FALSE(FModule.getField(QStringLiteral("a3")).ok());
    EXPECT_FALSE(db().rekey(QStringLiteral("whatever")).ok());
}
