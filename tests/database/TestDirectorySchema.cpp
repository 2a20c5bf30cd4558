// The directory's tables and statements on a real encrypted database.
#include "DatabaseFixture.h"

#include "database/DirectoryRevision.h"

using namespace qv;
using namespace qv::test;

namespace {

QString q(const char* aStatement)
{
    return QString::fromLatin1(aStatement);
}

QStringList column(const TRecordSet& aRows, const char* aName)
{
    QStringList values;
    for (int row = 0; row < aRows.rowCount(); ++row)
        values.append(aRows.text(row, QString::fromLatin1(aName)));
    return values;
}

} // namespace

using DirectorySchema = DirectoryDatabase;

TEST_F(DirectorySchema, CreationWritesTheStateRowAndTables)
{
    const TRecordSet state = query(sql::forTable(sql::kSelectAll, 'a'));
    ASSERT_EQ(state.rowCount(), 1);
    EXPECT_EQ(state.value(0, u"id").toInteger(), 1);
    EXPECT_EQ(state.text(0, u"a0"), QStringLiteral("Ab3dEf6hIj9k"));
    EXPECT_EQ(state.text(0, u"a1"), QStringLiteral("https://quorvista.test"));
    EXPECT_EQ(state.text(0, u"a2"), QStringLiteral("1.0.0.0"));
    EXPECT_EQ(state.value(0, u"a3"), TDbValue(0));
    EXPECT_EQ(state.value(0, u"a4"), TDbValue(0));
    EXPECT_EQ(state.value(0, u"a5"), TDbValue(0));
    // 86400 seconds are one day, so a6 starts at 1709210096 - 86400 = 1709123696.
    // showBirthdaysAgain sets it to a day before the clock in the same way.
    EXPECT_EQ(state.value(0, u"a6"), TDbValue(kNow - 86400));
    EXPECT_TRUE(state.isNull(0, u"a7"));
    EXPECT_EQ(state.value(0, u"a8"), TDbValue(kNow));
    EXPECT_EQ(state.value(0, u"a9"), TDbValue(kNow));

    // SQLite's own objects are left out. Sorted by name, row 3 is the index "ui", which belongs to
    // table u; the tables t and x do not exist yet.
    const TRecordSet objects = query(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master "
                                                    "WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
    EXPECT_EQ(column(objects, "name"), QStringList({"a", "c", "u", "ui"}));
    EXPECT_EQ(objects.text(3, u"tbl_name"), QStringLiteral("u"));

    // The state survives closing and opening with the same password.
    FModule.close();
    ASSERT_TRUE(FModule.openDatabase(FPath, kPassword).ok());
    EXPECT_EQ(FModule.getField(QStringLiteral("a1")).Value, QStringLiteral("https://quorvista.test"));
}

TEST_F(DirectorySchema, IdentityIndexIsNamedAfterItsTable)
{
    // recordsTableBatch makes the table together with its index, while x takes two statements.
    // Index names are unique in an SQLite database, so one fixed name would clash as soon as two
    // of these tables exist.
    ASSERT_TRUE(db().execBatch(sql::recordsTableBatch('t')).ok());
    exec(q(sql::kCreateX));
    exec(sql::forTable(sql::kCreateIndex, 'x'));
    for (const char table : {'t', 'u', 'x'}) {
        const QString index = QString(QLatin1Char(table)) + QLatin1Char('i');
        const TRecordSet found =
            query(QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'index' "
                                 "AND name = :name"),
                  {{QStringLiteral("name"), index}});
        ASSERT_EQ(found.rowCount(), 1) << index.toStdString();
        EXPECT_EQ(found.text(0, u"tbl_name"), QString(QLatin1Char(table)));
        const TRecordSet columns = query(QStringLiteral("PRAGMA index_info(%1)").arg(index));
        EXPECT_EQ(column(columns, "name"), QStringList({"fn", "ln", "hd", "bd"}));
    }
}

TEST_F(DirectorySchema, TableTemplatesAcceptOnlyTheDirectoryTables)
{
    EXPECT_EQ(sql::forTable(sql::kDropTable, 'x'), QStringLiteral("DROP TABLE IF EXISTS x;"));
    // An unknown letter gives an empty text, and the connection refuses an empty statement, so a
    // wrong letter reaches no table. Capital "U" is unknown too.
    for (const char letter : {'z', '%', ';', ' ', 'U'}) {
        EXPECT_TRUE(sql::forTable(sql::kSelectAll, letter).isEmpty()) << letter;
        EXPECT_FALSE(db().exec(sql::forTable(sql::kDropTable, letter)).ok()) << letter;
    }
}

TEST_F(DirectorySchema, FreePinIsTheSmallestUnusedPositiveNumber)
{
    const struct {
        std::vector<qint64> Pins;
        qint64 Expected;
    } cases[] = {{{}, 1}, {{1, 2, 4}, 3}, {{2, 3}, 1}, {{1, 2, 3}, 4}, {{1, 7}, 2}};
    for (const auto& testCase : cases) {
        // The batch has to leave u empty, or the PINs of the case before would count. Then 1, 2, 4
        // gives the gap 3, and 2, 3 gives 1, because the search starts at 1 and not at the
        // smallest PIN in use.
        ASSERT_TRUE(db().execBatch(sql::recordsTableBatch('u')).ok());
        int n = 0;
        for (qint64 pin : testCase.Pins)
            addPerson(QStringLiteral("P%1").arg(++n), QStringLiteral("L"), QStringLiteral("2020-01-01"),
                      QStringLiteral("1990-01-01"), pin);
        auto pin = FModule.freePin();
        ASSERT_TRUE(pin.ok()) << pin.Status.Message.toStdString();
        EXPECT_EQ(pin.Value, testCase.Expected) << testCase.Pins.size() << " PINs";
    }
}

TEST_F(DirectorySchema, PinIsUnique)
{
    addPerson(QStringLiteral("Anna"), QStringLiteral("Lee"), QStringLiteral("2020-01-01"),
              QStringLiteral("1990-01-01"), 1);
    // Bob's identity is new, so only the PIN stands in the way of the insert. The status is taken
    // from db() directly, because the helper exec would fail the test.
    const TDbStatus duplicate = db().exec(
        q(sql::kInsertPerson), personParams(QStringLiteral("Bob"), QStringLiteral("Lee"),
                                            QStringLiteral("2020-01-01"), QStringLiteral("1991-01-01"), 1));
    EXPECT_FALSE(duplicate.ok());
    EXPECT_EQ(query(sql::forTable(sql::kSelectAll, 'u')).rowCount(), 1);
}

TEST_F(DirectorySchema, GuardedInsertOfTheSamePersonIsANoOp)
{
    const TDbParams person = personParams(QStringLiteral("Анна"), QStringLiteral("Ким"),
                                          QStringLiteral("2020-01-01"), QStringLiteral("1990-01-01"), 1);
    exec(q(sql::kInsertPerson), person);
    EXPECT_EQ(db().changes(), 1);
    TDbParams again = person;
    // Another PIN, so that the unique PIN is not what stops the second insert. It succeeds with 0
    // changes: a caller learns from changes(), not from the status, whether a record was added.
    again.insert(QStringLiteral("pc"), 2);
    exec(q(sql::kInsertPerson), again);
    EXPECT_EQ(db().changes(), 0);
    EXPECT_EQ(query(sql::forTable(sql::kSelectAll, 'u')).rowCount(), 1);
}

// The merge of a sheet as the import runs it, with the statements of the schema.
class PersonIdentity : public DirectoryDatabase {
protected:
    struct Row {
        const char16_t* First;
        const char16_t* Last;
        const char* Hired;
        const char* Born;
    };

    // Runs one import: the sheet goes into the staging table t, records of u missing from it are
    // deleted, and staged people not yet in u are added. People found in both keep their record.
    void merge(std::initializer_list<Row> aSheet)
    {
        ASSERT_TRUE(db().execBatch(sql::recordsTableBatch('t')).ok());
        for (const Row& row : aSheet) {
            TDbParams params = personParams(QString::fromUtf16(row.First), QString::fromUtf16(row.Last),
                                            QString::fromLatin1(row.Hired), QString::fromLatin1(row.Born), 0);
            exec(q(sql::kInsertStaging), params);
        }
        // Deleting first frees PINs, which freePin can hand out again to the new people below.
        exec(q(sql::kDeleteAbsent));
        const TRecordSet fresh = query(q(sql::kSelectNewStaging));
        for (int i = 0; i < fresh.rowCount(); ++i) {
            // The PIN is asked for anew once the person before is stored. One PIN taken ahead of
            // the loop would go to all of them, and the unique PIN would refuse the second.
            TDbParams params = personParams(fresh.text(i, u"fn"), fresh.text(i, u"ln"), fresh.text(i, u"hd"),
                                            fresh.text(i, u"bd"), FModule.freePin().Value);
            exec(q(sql::kInsertPerson), params);
        }
        ASSERT_TRUE(db().execBatch(sql::dropTableBatch('t')).ok());
    }

    TRecordSet people() { return query(QStringLiteral("SELECT * FROM u ORDER BY id")); }
};

TEST_F(PersonIdentity, SameNamesWithOtherBirthDateAreTwoPeople)
{
    merge(
        {{u"Иван", u"Петров", "2010-01-01", "1980-01-01"}, {u"Иван", u"Петров", "2010-01-01", "1985-05-05"}});
    const TRecordSet rows = people();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(column(rows, "pc"), QStringList({"1", "2"}));
    EXPECT_EQ(column(rows, "bd"), QStringList({"1980-01-01", "1985-05-05"}));
}

TEST_F(PersonIdentity, ChangedHireDateMakesANewRecordAndDropsTheOld)
{
    merge({{u"Айгүл", u"Сәрсенова", "2015-03-01", "1990-07-07"}, {u"Ян", u"Ли", "2016-01-01", "1991-01-01"}});
    const TRecordSet before = people();
    merge({{u"Айгүл", u"Сәрсенова", "2018-09-01", "1990-07-07"}, {u"Ян", u"Ли", "2016-01-01", "1991-01-01"}});
    const TRecordSet after = people();
    ASSERT_EQ(after.rowCount(), 2);
    // Ян Ли is the same record; Айгүл's old record is gone and a new one exists.
    EXPECT_EQ(after.text(0, u"id"), before.text(1, u"id"));
    EXPECT_EQ(after.text(1, u"hd"), QStringLiteral("2018-09-01"));
    // Айгүл stood first and now stands last, since people() sorts by id and the new record has the
    // higher one. Her PIN would not show the change: 1 became free and is taken again.
    EXPECT_NE(after.text(1, u"id"), before.text(0, u"id"));
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM u WHERE hd = '2015-03-01'")).rowCount(), 0);
}

TEST_F(PersonIdentity, EveryCharacterOfTheIdentityCounts)
{
    merge({{u"Ivan", u"Orlov", "2010-01-01", "1980-01-01"}});
    merge(
        {{u"ivan", u"Orlov", "2010-01-01", "1980-01-01"}, {u"Ivan ", u"Orlov", "2010-01-01", "1980-01-01"}});
    // Names are neither trimmed nor folded in case: "ivan" and "Ivan " are two new people, and the
    // stored "Ivan" matches neither and is deleted.
    EXPECT_EQ(column(people(), "fn"), QStringList({"ivan", "Ivan "}));
}

TEST_F(PersonIdentity, KnownRowsAreFoundByTheFourTexts)
{
    merge({{u"Олена", u"Коваль", "2012-02-02", "1982-02-02"}});
    // merge dropped the staging table at its end, so it is made again. The two staged rows differ
    // in the last digit of the birth date, and just the first has a partner in u.
    ASSERT_TRUE(db().execBatch(sql::recordsTableBatch('t')).ok());
    exec(q(sql::kInsertStaging), personParams(QStringLiteral("Олена"), QStringLiteral("Коваль"),
                                              QStringLiteral("2012-02-02"), QStringLiteral("1982-02-02"), 0));
    exec(q(sql::kInsertStaging), personParams(QStringLiteral("Олена"), QStringLiteral("Коваль"),
                                              QStringLiteral("2012-02-02"), QStringLiteral("1982-02-03"), 0));
    EXPECT_EQ(column(query(q(sql::kSelectKnownStaging)), "bd"), QStringList({"1982-02-02"}));
    EXPECT_EQ(column(query(q(sql::kSelectNewStaging)), "bd"), QStringList({"1982-02-03"}));
    const TRecordSet stored =
        query(q(sql::kSelectPerson), {{QStringLiteral("fn"), QStringLiteral("Олена")},
                                      {QStringLiteral("ln"), QStringLiteral("Коваль")},
                                      {QStringLiteral("hd"), QStringLiteral("2012-02-02")},
                                      {QStringLiteral("bd"), QStringLiteral("1982-02-02")}});
    EXPECT_EQ(stored.rowCount(), 1);
}

// Unpublished changes, after each kind of change to a published directory.
class ChangeDetection : public DirectoryDatabase {
protected:
    void SetUp() override
    {
        DirectoryDatabase::SetUp();
        addPerson(QStringLiteral("Anna"), QStringLiteral("Lee"), QStringLiteral("2020-01-01"),
                  QStringLiteral("1990-01-01"), 1);
        addPerson(QStringLiteral("Bob"), QStringLiteral("Stone"), QStringLiteral("2020-01-01"),
                  QStringLiteral("1991-01-01"), 2);
        addPerson(QStringLiteral("Cid"), QStringLiteral("Moss"), QStringLiteral("2020-01-01"),
                  QStringLiteral("1992-01-01"), 3);
        // The snapshot is rebuilt before the publication is noted, so each test starts with u
        // equal to the snapshot and nothing pending.
        ASSERT_TRUE(rebuildSnapshot(FModule).ok());
        ASSERT_TRUE(notePublished(FModule, kNow).ok());
    }
};

TEST_F(ChangeDetection, NothingRightAfterPublication)
{
    EXPECT_FALSE(FModule.snapshotDiffers().Value);
    const auto pending = FModule.hasUnpublishedChanges();
    ASSERT_TRUE(pending.ok());
    EXPECT_FALSE(pending.Value);
}

TEST_F(ChangeDetection, EachKindOfChange)
{
    // The flag is what the comparison with the snapshot alone reports. It sees a NULL turning into
    // a value, which a plain SQL <> would miss, and the time of a password, but not pw and ph. An
    // added record does not show either; the next test covers it through the revision.
    const struct {
        const char* What;
        const char* Sql;
        bool SnapshotDiffers;
    } cases[] = {
        {"position", "UPDATE u SET pn = 'Chief' WHERE pc = 2", true},
        {"middle name from NULL", "UPDATE u SET mn = 'J' WHERE pc = 2", true},
        {"phone to NULL", "UPDATE u SET fw = NULL WHERE pc = 1", false}, // already NULL
        {"password time", "UPDATE u SET pa = pa + 1 WHERE pc = 3", true},
        {"access", "UPDATE u SET ty = 0 WHERE pc = 3", true},
        {"masked password only", "UPDATE u SET pw = 'other', ph = 'other' WHERE pc = 1", false},
        {"deletion", "DELETE FROM u WHERE pc = 2", true},
        {"addition",
         "INSERT INTO u (fn, ln, hd, bd, pc) VALUES ('Dan', 'Fox', '2021-01-01', '1993-01-01', 4)", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.What);
        // Outside a transaction SAVEPOINT opens one. ROLLBACK TO undoes the change but keeps the
        // savepoint, so RELEASE is needed to end it; the next case then starts from the published
        // state.
        ASSERT_TRUE(db().exec(QStringLiteral("SAVEPOINT change")).ok());
        exec(QString::fromUtf8(testCase.Sql));
        const auto differs = FModule.snapshotDiffers();
        ASSERT_TRUE(differs.ok()) << differs.Status.Message.toStdString();
        EXPECT_EQ(differs.Value, testCase.SnapshotDiffers);
        ASSERT_TRUE(db().exec(QStringLiteral("ROLLBACK TO change")).ok());
        ASSERT_TRUE(db().exec(QStringLiteral("RELEASE change")).ok());
    }
}

TEST_F(ChangeDetection, AnAdditionCountsThroughTheRevision)
{
    addPerson(QStringLiteral("Dan"), QStringLiteral("Fox"), QStringLiteral("2021-01-01"),
              QStringLiteral("1993-01-01"), 4);
    // The new record alone is not seen. Code that adds people has to raise the revision, as
    // noteImportChange does, or the addition does not count as unpublished.
    EXPECT_FALSE(FModule.hasUnpublishedChanges().Value);
    ASSERT_TRUE(noteImportChange(FModule).ok());
    EXPECT_TRUE(FModule.hasUnpublishedChanges().Value);
    ASSERT_TRUE(rebuildSnapshot(FModule).ok());
    ASSERT_TRUE(notePublished(FModule, kNow).ok());
    EXPECT_FALSE(FModule.hasUnpublishedChanges().Value);
}

TEST_F(DirectorySchema, BirthdaysOnTheTwentyNinthOfFebruary)
{
    int pin = 0;
    // The neighbours 02-28 and 03-01 do not stand in for the leap day, and 2000-12-29 shares only
    // the day. 1988 is inserted before 1984, so the expected order comes from the sorting.
    for (const char* born : {"1988-02-29", "1990-02-28", "1992-03-01", "1984-02-29", "2000-12-29"}) {
        ++pin;
        addPerson(QStringLiteral("N%1").arg(pin), QStringLiteral("L"), QStringLiteral("2020-01-01"),
                  QString::fromLatin1(born), pin);
    }
    // kBirthdays ends in its ORDER BY list, so one more sort column can be appended. The parameter
    // holds month and day without the year.
    const TRecordSet born =
        query(q(sql::kBirthdays) + QStringLiteral(", fn"), {{QStringLiteral("bd"), QStringLiteral("02-29")}});
    EXPECT_EQ(column(born, "bd"), QStringList({"1984-02-29", "1988-02-29"}));
}

TEST_F(DirectorySchema, StateFieldsAreReadAsTextAndNumbers)
{
    EXPECT_EQ(FModule.getField(QStringLiteral("a8")).Value, QString::number(kNow));
    EXPECT_FALSE(FModule.getField(QStringLiteral("a10")).ok());
    // SQLite accepts text in a number column, so reading has to check. A text that is no number,
    // or a NULL, is a failure and not 0, and the text makes reading the whole state fail too.
    exec(QStringLiteral("UPDATE a SET a5 = 'many' WHERE id = 1"));
    EXPECT_FALSE(FModule.getNumber(QStringLiteral("a5")).ok());
    EXPECT_FALSE(readDirectoryState(FModule).ok());
    exec(QStringLiteral("UPDATE a SET a5 = NULL WHERE id = 1"));
    EXPECT_FALSE(FModule.getNumber(QStringLiteral("a5")).ok());
    exec(QStringLiteral("DELETE FROM a"));
    EXPECT_FALSE(FModule.getField(QStringLiteral("a3")).ok());
}

TEST_F(DirectorySchema, RevisionBookkeeping)
{
    auto state = [this] { return readDirectoryState(FModule).Value; };
    auto number = [this](const char* aName) { return FModule.getNumber(QString::fromLatin1(aName)).Value; };

    // Made here so that its absence at the end proves that resetEmptyDirectory dropped it.
    exec(q(sql::kCreateX));
    addPerson(QStringLiteral("Op"), QStringLiteral("Erator"), QStringLiteral("2020-01-01"),
              QStringLiteral("1980-01-01"), 1);
    ASSERT_TRUE(noteFirstOnboarding(FModule).ok());
    EXPECT_EQ(state().Revision, 1);
    EXPECT_EQ(state().Published, 0);
    EXPECT_EQ(state().RecordCount, 1);

    // The clock moves on by 100 seconds, so times written from now on differ from those of the
    // creation: a6 becomes 1709210196 - 86400 = 1709123796.
    FClock.set(kNow + 100);
    ASSERT_TRUE(noteImportChange(FModule).ok());
    EXPECT_EQ(state().Revision, 2);
    EXPECT_EQ(state().RecordCount, 1);
    EXPECT_EQ(number("a6"), kNow + 100 - 86400);
    EXPECT_EQ(number("a9"), kNow + 100);

    ASSERT_TRUE(noteAccountChange(FModule).ok());
    EXPECT_EQ(state().Revision, 3);

    // With false the published number becomes the old revision 3 while the revision goes to 4,
    // leaving one step unpublished. With true both end at 5.
    ASSERT_TRUE(noteLaterOnboarding(FModule, false).ok());
    EXPECT_EQ(state().Revision, 4);
    EXPECT_EQ(state().Published, 3);
    ASSERT_TRUE(noteLaterOnboarding(FModule, true).ok());
    EXPECT_EQ(state().Revision, 5);
    EXPECT_EQ(state().Published, 5);

    // a6 is shared: a publication and a birthday notice both write the given time to it, and the
    // later call wins.
    ASSERT_TRUE(notePublished(FModule, 777).ok());
    EXPECT_EQ(number("a6"), 777);
    ASSERT_TRUE(noteBirthdayNotice(FModule, 888).ok());
    EXPECT_EQ(number("a6"), 888);
    ASSERT_TRUE(showBirthdaysAgain(FModule).ok());
    EXPECT_EQ(number("a6"), kNow + 100 - 86400);

    // An import that leaves u empty resets the revision.
    exec(QStringLiteral("DELETE FROM u"));
    ASSERT_TRUE(noteImportChange(FModule).ok());
    EXPECT_EQ(state().Revision, 0);
    EXPECT_EQ(state().RecordCount, 0);

    ASSERT_TRUE(resetEmptyDirectory(FModule).ok());
    EXPECT_EQ(state().Published, 0);
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM sqlite_master WHERE name = 'x'")).rowCount(), 0);
}

TEST_F(DirectorySchema, CatalogueCopiesAreReadByColumnName)
{
    // Борис is stored first but sorts second, so the order checked below comes from LSORT, which
    // is not built into SQLite and has to be known to the connection.
    addPerson(QStringLiteral("Борис"), QStringLiteral("Ан"), QStringLiteral("2020-01-01"),
              QStringLiteral("1980-01-01"), 1);
    addPerson(QStringLiteral("Алия"), QStringLiteral("Ан"), QStringLiteral("2020-01-01"),
              QStringLiteral("1981-01-01"), 2);
    ASSERT_TRUE(rebuildSnapshot(FModule).ok());
    ASSERT_TRUE(FModule
                    .loadRecords(sql::forTable(sql::kSelectAll, 'u') + q(sql::kUsersOnlyOrderBy)
                                 + QStringLiteral("LSORT(fn)"))
                    .ok());
    ASSERT_TRUE(FModule.loadSnapshot().ok());
    // A reference to the module's own copy, so the setValue below changes what records() returns
    // afterwards, but not the database.
    TRecordSet& records = FModule.records();
    EXPECT_EQ(column(records, "fn"), QStringList({"Алия", "Борис"}));
    EXPECT_EQ(records.value(0, u"PC").toInteger(), 2); // names ignore case
    EXPECT_TRUE(records.isNull(0, u"mn"));
    EXPECT_EQ(FModule.snapshot().rowCount(), 2);
    EXPECT_FALSE(FModule.snapshot().hasColumn(u"pc"));

    // In-memory changes stay in memory.
    ASSERT_TRUE(records.setValue(0, u"ty", 0));
    EXPECT_EQ(records.value(0, u"ty").toInteger(), 0);
    EXPECT_EQ(query(QStringLiteral("SELECT ty FROM u WHERE pc = 2")).value(0, 0).toInteger(), 1);

    // A failed load leaves an empty copy, not the old one.
    EXPECT_FALSE(FModule.loadRecords(QStringLiteral("SELECT * FROM nowhere")).ok());
    EXPECT_TRUE(FModule.records().isEmpty());
}
