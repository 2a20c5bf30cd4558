// The import of staff sheets into a real encrypted directory database, with
// sheets written by libxlsxwriter and a fixed clock.
#include "import/SheetImport.h"

#include "database/Datamodule.h"
#include "database/PersonIdentity.h"
#include "database/Statements.h"
#include "files/DataFolder.h"
#include "import/ImportMessages.h"
#include "import/ImportState.h"
#include "security/BCrypt.h"
#include "security/Hashes.h"
#include "security/PasswordPreHash.h"
#include "security/Sealing.h"
#include "text/LocalizedText.h"

#include "PeerWriters.h"
#include "ScopedClock.h"
#include "StaffRows.h"
#include "TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <mutex>

using namespace qv;
using namespace qv::test;

namespace {

// In seconds, the unit of the fixture's clock and of the stored times.
constexpr qint64 kDay = 24 * 60 * 60;
// Used both to create the database and in the import context. Stored passwords are masked with a
// key made from this address, so a test must unmask them with the same one.
const QString kWebsite = QStringLiteral("https://quorvista.test");
const QDate kHired(2020, 1, 15);
// Goes only into the operator's identity hash. person() leaves the birth date to staffRow, so both
// must use the same date, or the operator's row would not be recognised.
const QDate kBorn(1990, 5, 20);

// A valid staff row with the given identity and, optionally, middle name and position.
TPeerRow person(const QString& aFirst, const QString& aLast, const QDate& aHired = kHired,
                const QString& aMiddle = {}, const QString& aPosition = QStringLiteral("Engineer"))
{
    // Starts from a complete valid row and replaces single cells by their column index. An empty
    // aMiddle leaves the cell as staffRow made it.
    TPeerRow row = staffRow(aFirst, aLast);
    if (!aMiddle.isEmpty())
        row[tcMiddleName] = aMiddle;
    row[tcPosition] = aPosition;
    row[tcHireDate] = aHired;
    return row;
}

// Puts the English header on top, so the first data row is sheet row 2 and an error in the second
// one is reported as "[3]". An empty aRows gives a sheet with a header alone.
TPeerSheet sheet(const QString& aName, std::vector<TPeerRow> aRows)
{
    aRows.insert(aRows.begin(), headerRow(QStringLiteral("en")));
    return {aName, std::move(aRows), {}};
}

// Gives each test a new encrypted database in a temporary data folder, an import state with a
// known sheet name, and a clock that moves only when set. Tests go through import() or
// importFiles() for the merge alone, and call loadFiles() where the backup, the saved report or
// the completion call matters. They then read the tables directly, so a result is checked against
// what was really stored.
class SheetImport : public ::testing::Test {
protected:
    static constexpr qint64 kStart = 1709210096; // 2024-02-29 12:34:56 as local time

    void SetUp() override
    {
        ASSERT_TRUE(ensureDataFolder());
        const TNewDirectory created{QStringLiteral("Ab3dEf6hIj9k"), kWebsite, QStringLiteral("1.0.0.0")};
        const TDbOpenResult opened = FModule.createDatabase(localFile(QStringLiteral("quorvista.d")),
                                                            QStringLiteral("pass-0123456789"), created);
        ASSERT_TRUE(opened.ok()) << opened.Status.Message.toStdString();
        // A fixed name lets the clear-all test name its sheet in advance. It differs from the
        // clock's start, so the name set after a clearing can be told from this one.
        FState.setExpectedSheetName(QStringLiteral("1700000000"));
    }

    void TearDown() override { FModule.close(); }

    // The context points to members of the fixture and must not outlive the test. Cost 4 is the
    // lowest that bcrypt allows and keeps hashing quick; one test raises it to 12 to check the
    // stored prefix. Callbacks other than Progress stay unset until a test needs them.
    TImportContext context(int aCost = 4)
    {
        TImportContext context;
        context.Module = &FModule;
        context.DataFolder = dataFolder();
        context.WebsiteAddress = kWebsite;
        context.State = &FState;
        context.Check.Rules.Language = QStringLiteral("en");
        context.Check.Rules.DateOrder = QStringLiteral("2dmy");
        context.Check.Rules.NumberLocale = QLocale::c();
        context.HashCost = aCost;
        context.Progress = [this](int aPercent) {
            // Guards the list in case progress is reported from more than one thread. The tests
            // read it without the lock, once the import has returned.
            std::lock_guard lock(FProgressMutex);
            FProgress.push_back(aPercent);
        };
        return context;
    }

    QString write(const QString& aName, const std::vector<TPeerSheet>& aSheets)
    {
        const QString path = FFolder.root() + QLatin1Char('/') + aName;
        EXPECT_TRUE(writeWithXlsxWriter(path, aSheets));
        return path;
    }

    // Writes one sheet "Staff" and imports it; the clock moves on a minute
    // first, so every write of the import carries a new time.
    TImportResult import(const std::vector<TPeerRow>& aRows, int aCost = 4)
    {
        // Each call writes the same file name again, so a repeated import differs from the one
        // before only in its rows and its time.
        return importFiles({write(QStringLiteral("staff.xlsx"), {sheet(QStringLiteral("Staff"), aRows)})},
                           aCost);
    }

    TImportResult importFiles(const QStringList& aFiles, int aCost = 4)
    {
        FClock.set(FClock.nowLocalSeconds() + 60);
        // Leaves only the steps of this import in the list, so a test may look at its first and
        // last value after earlier imports.
        FProgress.clear();
        const TImportResult result = importSheets(aFiles, context(aCost));
        // Shows the database's own message when a merge fails unexpectedly. The test that provokes
        // such a failure has to call importSheets itself.
        EXPECT_NE(result.Outcome, TImportOutcome::DatabaseFailed) << result.Database.Message.toStdString();
        return result;
    }

    // Sorted by pc, so with numbers from 1 without gaps, row index 0 is the person with PIN 1.
    // Tests rely on this order when they compare rows before and after an import.
    TRecordSet records()
    {
        auto rows = FModule.connection().query(QStringLiteral("SELECT * FROM u ORDER BY pc"));
        EXPECT_TRUE(rows.ok()) << rows.Status.Message.toStdString();
        return rows.Value;
    }

    // Reads one number of the directory's state by column name. In these tests a3 rises by one
    // with each import that changes something, a5 is 3 after three people are added, and a9 holds
    // the time of the last change.
    qint64 state(const char* aColumn)
    {
        auto value = FModule.getNumber(QString::fromLatin1(aColumn));
        EXPECT_TRUE(value.ok());
        return value.Value;
    }

    bool hasTable(const char* aName)
    {
        // Asks SQLite's own schema table, so it works without touching the table in question. The
        // name is bound as a parameter, not put into the text.
        auto rows = FModule.connection().query(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = :n"),
            {{QStringLiteral("n"), QString::fromLatin1(aName)}});
        return rows.ok() && !rows.Value.isEmpty();
    }

    // Makes the person with these names and dates the operator by storing their identity hash in
    // table c. The dates must be in ISO form, and the names written as the import stores them,
    // since a hash of "anna" would not match "Anna".
    void setOperator(const QString& aFirst, const QString& aLast, const QDate& aHired = kHired)
    {
        const QString hash =
            personIdentityHash({aFirst, aLast, aHired.toString(Qt::ISODate), kBorn.toString(Qt::ISODate)});
        auto existing = FModule.selectAll('c');
        ASSERT_TRUE(existing.ok());
        // The first call in a test has to create the row; a later one only replaces the hash, so
        // the operator can change between two imports.
        const QString sql = existing.Value.isEmpty() ? QString::fromLatin1(sql::kInsertOrganisation)
                                                     : QString::fromLatin1(sql::kUpdateOperatorHash);
        // Both statements need the hash. Name and address are bound only for the insert, as the
        // update has no use for them.
        TDbParams params{{QStringLiteral("ou"), hash}};
        if (existing.Value.isEmpty()) {
            params.insert(QStringLiteral("na"), QStringLiteral("Org"));
            params.insert(QStringLiteral("ad"), QStringLiteral("Almaty"));
        }
        ASSERT_TRUE(FModule.connection().exec(sql, params).ok());
    }

    // Members are destroyed in reverse order, so the database module goes before the folder and
    // the clock it works with.
    ScopedClock FClock{kStart};
    TempDataFolder FFolder;
    TmDatamodule FModule;
    TImportState FState;
    std::mutex FProgressMutex;
    std::vector<int> FProgress;
};

} // namespace

TEST_F(SheetImport, NewPeopleGetPinsAndPasswordsThatVerify)
{
    // Cost 12 is what the "$2y$12$" prefix below checks. The third name is Cyrillic, so the people
    // are not all plain Latin ones.
    const TImportResult result =
        import({person("Anna", "Smith"), person("Ivan", "Petrov"), person("Ли", "Вэй")}, 12);
    EXPECT_EQ(result.Outcome, TImportOutcome::Imported);
    EXPECT_TRUE(result.Changed);
    EXPECT_EQ(result.InsertedCount, 3);
    EXPECT_EQ(result.Added, 3);
    EXPECT_EQ(result.RecordCount, 3);
    EXPECT_EQ(result.Report.size(), 1); // the header line only: nothing to report
    EXPECT_TRUE(result.Report[0].contains(QStringLiteral("List of detected errors")));

    const TRecordSet rows = records();
    ASSERT_EQ(rows.rowCount(), 3);
    const qint64 now = FClock.nowLocalSeconds();
    QSet<QString> passwords;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // In an empty directory the numbers are given from 1 without gaps.
        EXPECT_EQ(rows.value(row, u"pc").toInteger(), row + 1);
        EXPECT_EQ(rows.value(row, u"ty").toInteger(), 1);
        EXPECT_TRUE(rows.isNull(row, u"mn"));
        EXPECT_TRUE(rows.isNull(row, u"sw")); // empty optional fields are NULL
        for (const char* time : {"pa", "tc", "tu"})
            EXPECT_EQ(rows.value(row, QString::fromLatin1(time)).toInteger(), now) << time;
        // The password is stored so that it can be read back: unmasking it with the MD5 of the
        // website address gives the plain text. The login hash is made from the pre-hash of that
        // text, so both columns have to belong to the same password.
        const QString password = unmask(rows.text(row, u"pw"), md5Hex(kWebsite));
        EXPECT_GE(password.size(), 12);
        EXPECT_LE(password.size(), 15);
        const QString hash = rows.text(row, u"ph");
        EXPECT_TRUE(hash.startsWith(QStringLiteral("$2y$12$"))) << hash.toStdString();
        EXPECT_TRUE(TBCrypt::CompareHash(passwordPreHash(password), hash));
        passwords.insert(password);
    }
    // A set drops equal values, so three entries mean three different passwords.
    EXPECT_EQ(passwords.size(), 3);
    EXPECT_EQ(state("a3"), 1);
    EXPECT_EQ(state("a5"), 3);
    // Set one day before the import's own time, unlike a9 beside it.
    EXPECT_EQ(state("a6"), now - kDay);
    EXPECT_EQ(state("a9"), now);
    // The working table t may not stay behind after an import.
    EXPECT_FALSE(hasTable("t"));
}

TEST_F(SheetImport, ProgressOnlyRisesAndEndsAtHundred)
{
    std::vector<TPeerRow> rows;
    // The two added letters make 40 different surnames: i = 0 gives "Smithaa", i = 26 "Smithab"
    // and i = 39 "Smithnb". Equal names would collapse into one person and leave fewer passwords
    // to generate.
    for (int i = 0; i < 40; ++i)
        rows.push_back(person(QStringLiteral("Anna"),
                              QStringLiteral("Smith") + QChar(u'a' + i % 26) + QChar(u'a' + i / 26)));
    import(rows);
    ASSERT_GE(FProgress.size(), 3u);
    EXPECT_EQ(FProgress.front(), 0);
    EXPECT_EQ(FProgress.back(), 100);
    // Strictly rising, so a percentage may not be reported twice either.
    for (size_t i = 1; i < FProgress.size(); ++i)
        EXPECT_LT(FProgress[i - 1], FProgress[i]) << "at " << i;
    EXPECT_NE(std::find(FProgress.begin(), FProgress.end(), 99), FProgress.end());
    EXPECT_GT(FProgress.size(), 10u); // the generation shows its steps
}

TEST_F(SheetImport, UnchangedReimportChangesNothing)
{
    const std::vector<TPeerRow> rows{person("Anna", "Smith", kHired, "Maria"), person("Ivan", "Petrov")};
    import(rows);
    const TRecordSet before = records();
    const qint64 revision = state("a3");
    const qint64 changedAt = state("a9");

    // The clock has moved on by a minute, so any row written again would show a new time in the
    // column comparison below. The kept middle name matters too: a set value and a NULL both have
    // to compare as unchanged.
    const TImportResult again = import(rows);
    EXPECT_EQ(again.Outcome, TImportOutcome::Imported);
    EXPECT_FALSE(again.Changed);
    EXPECT_EQ(again.Updated + again.Added + again.Deleted, 0);
    EXPECT_EQ(state("a3"), revision);
    EXPECT_EQ(state("a9"), changedAt);
    const TRecordSet after = records();
    ASSERT_EQ(after.rowCount(), before.rowCount());
    for (int row = 0; row < after.rowCount(); ++row)
        for (const QString& column : after.columns())
            EXPECT_EQ(after.value(row, column), before.value(row, column)) << column.toStdString();
}

TEST_F(SheetImport, KnownPersonIsRewrittenOnlyWhereTheSheetChanged)
{
    import({person("Anna", "Smith"), person("Ivan", "Petrov")});
    const TRecordSet before = records();
    const TImportResult result =
        import({person("Anna", "Smith", kHired, {}, "Head of IT"), person("Ivan", "Petrov")});
    EXPECT_TRUE(result.Changed);
    // Only Anna's position differs. Ivan's row is compared with the stored one, found equal and
    // left with its old time.
    EXPECT_EQ(result.Updated, 1);
    const TRecordSet after = records();
    EXPECT_EQ(after.text(0, u"pn"), QStringLiteral("Head of IT"));
    EXPECT_EQ(after.value(0, u"tu").toInteger(), FClock.nowLocalSeconds());
    EXPECT_EQ(after.text(0, u"pw"), before.text(0, u"pw")); // the account stays
    EXPECT_EQ(after.value(1, u"tu"), before.value(1, u"tu"));
    // The revision counts imports that changed something, not changed records: 1 after the first
    // import, 2 now.
    EXPECT_EQ(state("a3"), 2);
}

TEST_F(SheetImport, ChangedHireDateMakesANewPerson)
{
    import({person("Anna", "Smith"), person("Ivan", "Petrov"), person("Olga", "Ivanova")});
    const TRecordSet before = records();
    // The hire date is part of the identity, as setOperator's hash shows, so Ivan with another
    // date matches no stored person. One is deleted and one added, and nothing counts as updated.
    const TImportResult result = import(
        {person("Anna", "Smith"), person("Ivan", "Petrov", QDate(2021, 3, 1)), person("Olga", "Ivanova")});
    EXPECT_EQ(result.Deleted, 1);
    EXPECT_EQ(result.Added, 1);
    const TRecordSet after = records();
    ASSERT_EQ(after.rowCount(), 3);
    // The old record is gone; the new one took the smallest free PIN with a
    // new row, password and creation time.
    EXPECT_EQ(after.text(1, u"hd"), QStringLiteral("2021-03-01"));
    // PINs 1 and 3 are in use and the deletion frees 2. It must run before the new PIN is chosen,
    // or the newcomer would get 4.
    EXPECT_EQ(after.value(1, u"pc").toInteger(), 2);
    EXPECT_NE(after.value(1, u"id"), before.value(1, u"id"));
    EXPECT_NE(after.text(1, u"pw"), before.text(1, u"pw"));
    EXPECT_NE(after.text(1, u"ph"), before.text(1, u"ph"));
    EXPECT_EQ(after.value(1, u"tc").toInteger(), FClock.nowLocalSeconds());
    EXPECT_EQ(after.value(0, u"tc"), before.value(0, u"tc"));
}

TEST_F(SheetImport, NoFileIsNoEmptySheet)
{
    import({person("Anna", "Smith")});
    // An empty list of files holds no sheet at all. It must neither delete the people who are not
    // listed nor ask for a clearing, and RecordCount still gives the size of the directory.
    const TImportResult result = importFiles({});
    EXPECT_FALSE(result.Changed);
    EXPECT_EQ(result.RecordCount, 1);
    EXPECT_EQ(records().rowCount(), 1);
}

TEST_F(SheetImport, DuplicateRowsInsertOnePerson)
{
    const QString path =
        write(QStringLiteral("two.xlsx"), {sheet(QStringLiteral("A"), {person("Anna", "Smith")}),
                                           sheet(QStringLiteral("B"), {person("Anna", "Smith")})});
    const TImportResult result = importFiles({path});
    // InsertedCount counts the rows taken from the sheets, duplicates included, while Added counts
    // people. The two sheets give 2 and 1.
    EXPECT_EQ(result.InsertedCount, 2);
    EXPECT_EQ(result.Added, 1);
    EXPECT_EQ(records().rowCount(), 1);
}

TEST_F(SheetImport, EmptySheetClearsOnlyUnderTheExpectedName)
{
    import({person("Anna", "Smith"), person("Ivan", "Petrov")});
    const qint64 revision = state("a3");

    // The sheet is called "Staff", not the expected name, so the import only reports which name it
    // wants and leaves the data alone.
    const TImportResult asked = import({});
    EXPECT_EQ(asked.Outcome, TImportOutcome::ClearAllRequested);
    EXPECT_TRUE(asked.ClearAllRequested);
    EXPECT_EQ(asked.ExpectedSheetName, QStringLiteral("1700000000"));
    EXPECT_FALSE(asked.Changed);
    EXPECT_EQ(records().rowCount(), 2);
    EXPECT_EQ(state("a3"), revision);
    const TImportCompletion shown = importCompletion(asked);
    EXPECT_EQ(shown.BannerKind, TImportNotice::Attention);
    EXPECT_EQ(
        localizeText(shown.Message, QStringLiteral("en")),
        QStringLiteral("To clear all data from the database, specify a new sheet name: <b>1700000000</b>"));

    // The same empty sheet under the expected name is the confirmation.
    const QString renamed = write(QStringLiteral("empty.xlsx"), {sheet(QStringLiteral("1700000000"), {})});
    const TImportResult cleared = importFiles({renamed});
    EXPECT_EQ(cleared.Outcome, TImportOutcome::Imported);
    EXPECT_TRUE(cleared.Changed);
    EXPECT_EQ(cleared.RecordCount, 0);
    // A clearing sets the revision back to 0 instead of raising it, so the next import makes it 1
    // again.
    EXPECT_EQ(state("a3"), 0);
    EXPECT_EQ(state("a5"), 0);
    // The expected name is replaced by the time of the clearing, so the file just used no longer
    // carries the right name and cannot clear the directory a second time.
    EXPECT_EQ(FState.expectedSheetName(), QString::number(FClock.nowLocalSeconds()));

    // The directory starts again: PINs and row numbers from 1.
    import({person("Olga", "Ivanova")});
    const TRecordSet rows = records();
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, u"pc").toInteger(), 1);
    EXPECT_EQ(rows.value(0, u"id").toInteger(), 1);
    EXPECT_EQ(state("a3"), 1);
}

TEST_F(SheetImport, OperatorRowGetsKindTwoAndAFormerOperatorBecomesAnEmployee)
{
    // Stored before the import, because the kind of each record is decided while the sheet is
    // merged.
    setOperator("Anna", "Smith");
    const TImportResult first = import({person("Anna", "Smith"), person("Ivan", "Petrov")});
    EXPECT_EQ(first.OperatorCount, 1);
    TRecordSet rows = records();
    // Kind 2 marks the operator and 1 an ordinary employee.
    EXPECT_EQ(rows.value(0, u"ty").toInteger(), 2);
    EXPECT_EQ(rows.value(1, u"ty").toInteger(), 1);
    EXPECT_EQ(importCompletion(first).BannerKind, TImportNotice::None);

    setOperator("Ivan", "Petrov");
    const TImportResult second = import({person("Anna", "Smith"), person("Ivan", "Petrov")});
    EXPECT_TRUE(second.Changed);
    // The sheet is the same as before, yet both records change: Anna's kind falls from 2 to 1 and
    // Ivan's rises from 1 to 2.
    EXPECT_EQ(second.Updated, 2);
    rows = records();
    EXPECT_EQ(rows.value(0, u"ty").toInteger(), 1);
    EXPECT_EQ(rows.value(1, u"ty").toInteger(), 2);
}

TEST_F(SheetImport, DirectoryWithoutTheOperatorAsksForTheOperatorsRow)
{
    setOperator("Olga", "Ivanova");
    const TImportResult result = import({person("Anna", "Smith")});
    EXPECT_EQ(result.RecordCount, 1);
    // The stored hash belongs to nobody in the sheet. The import still succeeds, and only the
    // completion notice turns it into an error for the user.
    EXPECT_EQ(result.OperatorCount, 0);
    const TImportCompletion shown = importCompletion(result);
    EXPECT_EQ(shown.BannerKind, TImportNotice::Error);
    EXPECT_TRUE(shown.CounterRed);
    EXPECT_EQ(shown.Message, importtext::kAccountNotFound);
}

TEST_F(SheetImport, BlockedRecordKeepsItsKindAndMarksItsMiddleName)
{
    import({person("Anna", "Smith", kHired, "Maria"), person("Ivan", "Petrov")});
    // Kind 0 is the blocked state. It is set directly in the table, past the import, so the
    // revision and the times stay as they were.
    ASSERT_TRUE(FModule.connection().exec(QStringLiteral("UPDATE u SET ty = 0")).ok());
    const qint64 revision = state("a3");

    // Blocking alone changes no sheet value: the unchanged sheet rewrites nothing.
    EXPECT_FALSE(import({person("Anna", "Smith", kHired, "Maria"), person("Ivan", "Petrov")}).Changed);

    // A changed position rewrites the record, and its middle name gains the
    // "!"; from then on the stored name differs from the sheet's, so the
    // record is rewritten at every import, always as "!" + the sheet's name.
    for (int round = 1; round <= 3; ++round) {
        const TImportResult result =
            import({person("Anna", "Smith", kHired, "Maria", "Head of IT"), person("Ivan", "Petrov")});
        EXPECT_TRUE(result.Changed) << round;
        EXPECT_EQ(result.Updated, 1) << round;
        const TRecordSet rows = records();
        // The mark is put before the sheet's name, not before the stored one; otherwise round 2
        // would give "!!Maria" and round 3 one more.
        EXPECT_EQ(rows.text(0, u"mn"), QStringLiteral("!Maria")) << round;
        EXPECT_EQ(rows.value(0, u"ty").toInteger(), 0);
        EXPECT_EQ(rows.value(0, u"tu").toInteger(), FClock.nowLocalSeconds());
        // Ivan is blocked as well, but his sheet values are unchanged, so his record is not
        // rewritten and his empty middle name gains no mark.
        EXPECT_TRUE(rows.isNull(1, u"mn"));
        EXPECT_EQ(rows.value(1, u"ty").toInteger(), 0);
        // One step in each round, since Anna's record is rewritten even when the sheet repeats
        // itself.
        EXPECT_EQ(state("a3"), revision + round);
    }
}

TEST_F(SheetImport, HeaderErrorsLeaveTheDatabaseUntouched)
{
    import({person("Anna", "Smith")});
    const TRecordSet before = records();
    const qint64 revision = state("a3");

    TPeerSheet broken = sheet(QStringLiteral("Broken"), {person("Ivan", "Petrov")});
    broken.Rows[0][0] = QStringLiteral("First name"); // without the "*"
    const QString good =
        write(QStringLiteral("good.xlsx"), {sheet(QStringLiteral("Staff"), {person("Olga", "Ivanova")})});
    const QString bad = write(QStringLiteral("bad.xlsx"), {broken});
    // The good file comes first on purpose: a header error in a later file must hold back the
    // whole import, not only its own file.
    const TImportResult result = importFiles({good, bad});
    EXPECT_EQ(result.Outcome, TImportOutcome::HeaderErrors);
    EXPECT_FALSE(result.Changed);
    // Progress belongs to the merge, which does not start when the headers are wrong.
    EXPECT_TRUE(FProgress.empty());
    EXPECT_EQ(records().rowCount(), before.rowCount());
    EXPECT_EQ(records().text(0, u"fn"), QStringLiteral("Anna"));
    EXPECT_EQ(state("a3"), revision);
    EXPECT_FALSE(hasTable("t"));
    ASSERT_GE(result.Report.size(), 3);
    // Report[0] is the heading. The first file line already names the bad file, because files
    // without errors are left out.
    EXPECT_EQ(result.Report[1], "\r\nFile \"" + bad + "\":\r\n");
    EXPECT_TRUE(
        result.Report[2].startsWith(QStringLiteral("Sheet \"Broken\": header \"First name\" does not match")))
        << result.Report[2].toStdString();
}

TEST_F(SheetImport, RowErrorsDropOnlyTheirRowsAndTheReportIsSaved)
{
    TPeerRow digit = person("Iv4n", "Petrov");
    const QString path =
        write(QStringLiteral("rows.xlsx"),
              {sheet(QStringLiteral("Staff"), {person("Anna", "Smith"), digit, person("Olga", "Ivanova")})});
    // this-> is needed, as the new variable hides the method of the same name.
    TImportContext context = this->context();
    const TImportResult result = loadFiles({path}, context);
    EXPECT_EQ(result.Outcome, TImportOutcome::Imported);
    EXPECT_EQ(result.Added, 2);
    // mid(1) skips the heading. The bad name stands in the second data row, which is row 3 of the
    // sheet, and it is the first error, hence "1 [3]".
    EXPECT_EQ(result.Report.mid(1),
              (QStringList{"\r\nFile \"" + path + "\":\r\n", QStringLiteral("Sheet \"Staff\":"),
                           QStringLiteral("1 [3] invalid first name: Iv4n")}));
    const TRecordSet rows = records();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.text(1, u"fn"), QStringLiteral("Olga"));

    // In the account's private runtime folder, readable by the account alone.
    ASSERT_EQ(result.ReportPath, reportFile());
    ASSERT_FALSE(result.ReportPath.isEmpty());
    // The mask 0x0077 covers Qt's permission bits for the group and for others. The report quotes
    // personal data from the sheet, so none of them may be set, and the same holds for its folder.
    EXPECT_EQ((QFileInfo(result.ReportPath).permissions() & 0x0077).toInt(), 0);
    EXPECT_EQ((QFileInfo(QFileInfo(result.ReportPath).path()).permissions() & 0x0077).toInt(), 0);
    QFile saved(result.ReportPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_TRUE(text.startsWith("@quorvista | "))
        << text.left(20).toStdString(); // UTF-8 without byte-order mark
    // Lines end in CR LF. The heading stands between empty lines, and the "\r\n" that opens each
    // file line makes the empty line before it.
    EXPECT_TRUE(text.contains("\r\n\r\nList of detected errors\r\n\r\nFile \""));
    EXPECT_TRUE(text.endsWith("1 [3] invalid first name: Iv4n\r\n\r\n——————————\r\nquorvista.example"));
}

TEST_F(SheetImport, SheetsWithoutAValidRowNeverEmptyTheDirectory)
{
    import({person("Anna", "Smith"), person("Olga", "Ivanova")});
    const qint64 revision = state("a3");

    // Every row wrong (a typing slip in each name): the report lists them,
    // and the directory stays as it was.
    const QString wrong =
        write(QStringLiteral("wrong.xlsx"),
              {sheet(QStringLiteral("Staff"), {person("Ann4", "Smith"), person("0lga", "Ivanova")})});
    // Merging an empty set of valid rows would delete everyone. The outcome has to be decided
    // before that, from the missing valid rows, not from the number of errors.
    TImportResult result = importFiles({wrong});
    EXPECT_EQ(result.Outcome, TImportOutcome::NoValidRows);
    EXPECT_FALSE(result.Changed);
    EXPECT_EQ(records().rowCount(), 2);
    EXPECT_EQ(state("a3"), revision);
    EXPECT_TRUE(result.Report.size() > 2);
    EXPECT_EQ(importCompletion(result).BannerKind, TImportNotice::Error);

    // Two empty sheets are no confirmed clear-all either.
    const QString empty = write(QStringLiteral("empty.xlsx"),
                                {sheet(QStringLiteral("One"), {}), sheet(QStringLiteral("Two"), {})});
    // The file has no errors and no rows, but its two sheets do not count as a request to clear,
    // so it ends as NoValidRows and not as ClearAllRequested.
    result = importFiles({empty});
    EXPECT_EQ(result.Outcome, TImportOutcome::NoValidRows);
    EXPECT_EQ(records().rowCount(), 2);
}

TEST_F(SheetImport, NamesAreCapitalisedAndWhiteSpaceCollapsedWhenStaged)
{
    // Names get a capital after a hyphen, a space or a Latin apostrophe; position, division and
    // location only at the start. The no-break, em and ideographic spaces and the tab test that
    // runs of white space become one space.
    TPeerRow row =
        person("o'brien", "mc donald", kHired, "jean-luc", QStringLiteral("senior\u00A0\u00A0\tengineer"));
    row[tcDivision] = QStringLiteral("отдел кадров");
    row[tcLocation] = QStringLiteral("almaty\u2003\u2003city");
    row[tcStatus] = QStringLiteral("on\u3000leave");
    import({row, person("д'артаньян", "анна-мария")});
    const TRecordSet rows = records();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.text(0, u"fn"), QStringLiteral("O'Brien"));
    EXPECT_EQ(rows.text(0, u"mn"), QStringLiteral("Jean-Luc"));
    EXPECT_EQ(rows.text(0, u"ln"), QStringLiteral("Mc Donald"));
    EXPECT_EQ(rows.text(0, u"pn"), QStringLiteral("Senior engineer"));
    EXPECT_EQ(rows.text(0, u"sn"), QStringLiteral("Отдел кадров"));
    EXPECT_EQ(rows.text(0, u"lc"), QStringLiteral("Almaty city"));
    // The status keeps its small first letter; only its white space is changed.
    EXPECT_EQ(rows.text(0, u"ss"), QStringLiteral("on leave"));
    // The letter after the apostrophe stays small, since that rule holds for Latin names alone.
    EXPECT_EQ(rows.text(1, u"fn"), QStringLiteral("Д'артаньян"));
    EXPECT_EQ(rows.text(1, u"ln"), QStringLiteral("Анна-Мария"));

    // The staged forms are the identities: importing the same sheet again
    // finds every person.
    EXPECT_FALSE(import({row, person("д'артаньян", "анна-мария")}).Changed);
}

TEST_F(SheetImport, DatabaseFailureRollsTheWholeMergeBack)
{
    import({person("Anna", "Smith"), person("Ivan", "Petrov")});
    const qint64 revision = state("a3");
    // Without table c the merge fails after the deletion has run.
    ASSERT_TRUE(FModule.connection().exec(QStringLiteral("DROP TABLE c")).ok());
    // Does by hand what importFiles() does, because that helper would report the expected
    // DatabaseFailed as a test failure.
    FClock.set(FClock.nowLocalSeconds() + 60);
    const QString path =
        write(QStringLiteral("one.xlsx"), {sheet(QStringLiteral("Staff"), {person("Olga", "Ivanova")})});
    const TImportResult result = importSheets({path}, context());
    EXPECT_EQ(result.Outcome, TImportOutcome::DatabaseFailed);
    EXPECT_FALSE(result.Changed);
    EXPECT_FALSE(result.Database.ok());
    const TRecordSet rows = records();
    // Neither Anna nor Ivan is in the new sheet, so both had been deleted inside the transaction.
    // Finding them again shows that the rollback covers the deletion as well.
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.text(0, u"fn"), QStringLiteral("Anna"));
    EXPECT_EQ(state("a3"), revision);
    // The working table has to disappear on the failing path too, or it would stand in the way of
    // the next import.
    EXPECT_FALSE(hasTable("t"));
    const TImportCompletion shown = importCompletion(result);
    EXPECT_EQ(shown.BannerKind, TImportNotice::Error);
    EXPECT_EQ(shown.Message, importtext::kDatabaseFailed);
}

TEST_F(SheetImport, LoadFilesTakesTheBackupFirstAndReportsTheEnd)
{
    import({person("Anna", "Smith")});
    const QString path =
        write(QStringLiteral("one.xlsx"), {sheet(QStringLiteral("Staff"), {person("Ivan", "Petrov")})});
    TImportContext context = this->context();
    int completed = 0;
    // The callback receives the finished result. Its counter must be exactly 1 when loadFiles
    // returns, so a missing call and a second one both fail.
    context.Completed = [&completed](const TImportResult& aResult) {
        ++completed;
        EXPECT_EQ(aResult.Added, 1);
    };
    const TImportResult result = loadFiles({path}, context);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(result.ReportPath.isEmpty()); // nothing to report
    // The backup holds the state before this import: revision 1, one record.
    const QStringList backups =
        QDir(dataFolder() + QStringLiteral("/backup")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(backups.size(), 1);
    // The folder name ends in revision and record count. Had the backup been taken after the
    // merge, the revision would read 2.
    EXPECT_TRUE(backups[0].endsWith(QStringLiteral(" — 1 — 1"))) << backups[0].toStdString();
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("/backup/") + backups[0]
                              + QStringLiteral("/quorvista.d")));
}

TEST_F(SheetImport, NoBackupNoImport)
{
    // A file where the backup folder belongs keeps the backup from being taken.
    QFile blocker(dataFolder() + QStringLiteral("/backup"));
    // Opening it for writing creates an empty file, so no folder of that name can be made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path =
        write(QStringLiteral("one.xlsx"), {sheet(QStringLiteral("Staff"), {person("Ivan", "Petrov")})});
    const TImportResult result = loadFiles({path}, context());
    EXPECT_EQ(result.Outcome, TImportOutcome::BackupFailed);
    // The directory was empty before, so a single record here would mean that the import ran
    // without its backup.
    EXPECT_EQ(records().rowCount(), 0);
    EXPECT_EQ(importCompletion(result).Message, importtext::kBackupFailed);
}

TEST_F(SheetImport, LongIdlePressesShiftOnce)
{
    // The two values lie on both sides of the limit: 30 idle seconds cause no key press and 31
    // cause exactly one.
    for (const qint64 idle : {30, 31}) {
        TImportContext context = this->context();
        int presses = 0;
        // Copies the loop's value, while the next line captures the counter by reference so the
        // test can read it afterwards.
        context.IdleSeconds = [idle] { return idle; };
        context.PressShift = [&presses] { ++presses; };
        const QString path =
            write(QStringLiteral("one.xlsx"), {sheet(QStringLiteral("Staff"), {person("Ivan", "Petrov")})});
        importSheets({path}, context);
        EXPECT_EQ(presses, idle > 30 ? 1 : 0) << idle;
    }
}

TEST_F(SheetImport, AStopDuringPasswordGenerationLeavesTheDirectoryAsItWas)
{
    import({person("Anna", "Smith")});
    const TRecordSet before = records();
    const qint64 revision = state("a3");

    // The stop comes while the first new person's password is being hashed:
    // nobody is added, nothing already there is rewritten or deleted.
    TImportContext stopping = context();
    // Captures the context by reference, so the stop reaches the very object that importSheets is
    // given. The first report is 0 and comes before any password is made, so waiting for a higher
    // value places the stop inside the generation.
    stopping.Progress = [&stopping](int aPercent) {
        if (aPercent > 0)
            stopping.Stop.requestStop();
    };
    // Two newcomers give the generation more than one step. Anna's new middle name would be an
    // update, so a merge that ran in spite of the stop would show in her row.
    const QString file =
        write(QStringLiteral("more.xlsx"),
              {sheet(QStringLiteral("Staff"), {person("Ivan", "Petrov"), person("Olga", "Ivanova"),
                                               person("Anna", "Smith", kHired, "Maria")})});
    const TImportResult result = importSheets({file}, stopping);
    EXPECT_EQ(result.Outcome, TImportOutcome::Stopped);
    EXPECT_FALSE(result.Changed);
    EXPECT_EQ(importCompletion(result).BannerKind, TImportNotice::None);
    // The stop comes before anything is merged, so there is no half-finished change to count and
    // the revision stays.
    EXPECT_EQ(state("a3"), revision);
    const TRecordSet after = records();
    ASSERT_EQ(after.rowCount(), before.rowCount());
    for (int row = 0; row < after.rowCount(); ++row)
        for (const QString& column : after.columns())
            EXPECT_EQ(after.value(row, column), before.value(row, column)) << column.toStdString();

    // A stop raised before the import begins reads nothing and writes nothing.
    TImportContext early = context();
    // The file is the one from above and would change the directory, so an unchanged record count
    // shows that the early stop was obeyed.
    early.Stop.requestStop();
    EXPECT_EQ(importSheets({file}, early).Outcome, TImportOutcome::Stopped);
    EXPECT_EQ(records().rowCount(), before.rowCount());
}
