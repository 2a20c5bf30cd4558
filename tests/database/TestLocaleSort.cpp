// LSORT: the locale's linguistic order as text that compares byte by byte.
#include "DatabaseFixture.h"

#include "database/LocaleSort.h"

#include <QRegularExpression>

using namespace qv;
using namespace qv::test;

namespace {

QStringList words(std::initializer_list<const char16_t*> aWords)
{
    QStringList list;
    for (const char16_t* word : aWords)
        list.append(QString::fromUtf16(word));
    return list;
}

} // namespace

class LocaleSortOrder : public DirectoryDatabase {
protected:
    // The words sorted by LSORT under aLocale, inserted in reverse order.
    QStringList sorted(const QString& aLocale, const QStringList& aWords, const char* aDirection = "")
    {
        EXPECT_TRUE(db().setSortLocale(aLocale).ok());
        exec(QStringLiteral("DROP TABLE IF EXISTS w"));
        exec(QStringLiteral("CREATE TABLE w (v TEXT)"));
        for (auto word = aWords.crbegin(); word != aWords.crend(); ++word)
            exec(QStringLiteral("INSERT INTO w (v) VALUES (:v)"), {{QStringLiteral("v"), *word}});
        const TRecordSet rows = query(QStringLiteral("SELECT v FROM w ORDER BY LSORT(v)%1").arg(QLatin1String(aDirection)));
        QStringList result;
        for (int row = 0; row < rows.rowCount(); ++row)
            result.append(rows.text(row, u"v"));
        return result;
    }
};

TEST_F(LocaleSortOrder, FollowsTheAlphabetOfEachLanguage)
{
    const struct {
        const char* Locale;
        QStringList Expected;
    } cases[] = {
        // Both spellings of a name sit together, lower case first.
        {"en_US", words({u"apple", u"Apple", u"banana", u"Banana", u"cherry", u"Cherry", u"Zoe"})},
        // Ё sorts with Е, not after Я (or before А, as its capital's code point would).
        {"ru_RU", words({u"Абрамов", u"абрамова", u"Евдокимов", u"ёжиков", u"Ёлкин", u"Жуков", u"Шестаков",
                         u"Эмин", u"Яковлев"})},
        // Kazakh letters follow their base letters: Ә after А, Ғ after Г, Қ after К, Ө after О, Ү after У.
        {"kk_KZ", words({u"Ахметов", u"Әбілов", u"әлия", u"Бекова", u"Гүлнар", u"Ғабит", u"Дәулет", u"Ежов",
                         u"Ёлкин", u"Күлән", u"Қасым", u"Омаров", u"Өмірбек", u"Ураз", u"Үсен", u"Фаина"})},
        // Ukrainian: Г < Ґ, Е < Є, И < І < Ї < Й.
        {"uk_UA", words({u"Гнатюк", u"Ґудзь", u"Дмитренко", u"Евич", u"Єрмак", u"Иванченко", u"Іванов",
                         u"Їжакевич", u"Йосипенко", u"Коваль"})},
    };
    for (const auto& testCase : cases) {
        const QString locale = QString::fromLatin1(testCase.Locale);
        EXPECT_EQ(sorted(locale, testCase.Expected), testCase.Expected) << testCase.Locale;
        QStringList descending = testCase.Expected;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(sorted(locale, testCase.Expected, " DESC"), descending) << testCase.Locale;
    }
}

TEST_F(LocaleSortOrder, EmptyValuesComeFirstAndStayEmpty)
{
    exec(QStringLiteral("CREATE TABLE e (v TEXT)"));
    exec(QStringLiteral("INSERT INTO e (v) VALUES ('b'), (''), ('a'), (NULL)"));
    const TRecordSet rows = query(QStringLiteral("SELECT v, LSORT(v) k FROM e ORDER BY LSORT(v), v"));
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.value(0, u"k"), TDbValue(QString()));
    EXPECT_EQ(rows.value(1, u"k"), TDbValue(QString()));
    EXPECT_EQ(rows.text(2, u"v"), QStringLiteral("a"));
    EXPECT_EQ(rows.text(3, u"v"), QStringLiteral("b"));
}

TEST(LocaleSortKey, UpperCaseHexWithTheTerminatingZero)
{
    const QRegularExpression hexPairs(QStringLiteral("^([0-9A-F]{2})+$"));
    const TLocaleSort sorter(QStringLiteral("ru_RU"));
    for (const QString& text : {QStringLiteral("a"), QStringLiteral("Ёлкин"), QStringLiteral("O'Neil-Smith 2")}) {
        const QString key = QString::fromLatin1(sorter.sortKey(text));
        EXPECT_TRUE(hexPairs.match(key).hasMatch()) << key.toStdString();
        EXPECT_TRUE(key.endsWith(QLatin1String("00"))) << key.toStdString();
        for (qsizetype i = 0; i + 2 < key.size(); i += 2)
            EXPECT_NE(key.mid(i, 2), QStringLiteral("00")) << "zero byte inside the key of " << text.toStdString();
    }
    EXPECT_TRUE(sorter.sortKey(QString()).isEmpty());
}

TEST(LocaleSortKey, LongTextsGetTheirWholeKey)
{
    const TLocaleSort sorter(QStringLiteral("kk_KZ"));
    const QString stem = QStringLiteral("Әбілқайыр").repeated(200);
    const QByteArray first = sorter.sortKey(stem + QStringLiteral("а"));
    const QByteArray second = sorter.sortKey(stem + QStringLiteral("ә"));
    EXPECT_GT(first.size(), 2000);
    EXPECT_TRUE(first.endsWith("00"));
    EXPECT_LT(first, second);
}

TEST(LocaleSortKey, UnknownLocalesFallBackToARealOrder)
{
    for (const char* name : {"", "C", "xx_YY", "ru-RU"}) {
        const TLocaleSort sorter(QString::fromLatin1(name));
        EXPECT_LT(sorter.sortKey(u"apple"), sorter.sortKey(u"Banana")) << name;
    }
}

// Sorting beside the engine must give the engine's own rows in the engine's
// own order: ties (the same name twice, spellings the locale does not tell
// apart), NULL and empty values, numbers, mixed alphabets, both directions,
// one column or several, with a WHERE clause.
TEST_F(LocaleSortOrder, SortingBesideTheEngineGivesTheEnginesOrder)
{
    const QStringList names = words({u"Ёлкин",  u"елкин", u"Елкин", u"Smith", u"smith", u"Šmith",  u"",
                                     u"Әлия",   u"Ália",  u"alia",  u"Ґудзь", u"Гудзь", u"Ivanov", u"Иванов",
                                     u"O'Neil", u"Oneil", u"Zoe",   u"zoë",   u"42",    u"7"});
    exec(QStringLiteral("CREATE TABLE r (id INTEGER PRIMARY KEY, a TEXT, b TEXT, n INTEGER, ty INTEGER)"));
    // Every name pairs with several others, so the first column ties often;
    // some rows repeat exactly and differ only in their id.
    int id = 0;
    TDbTransaction transaction(db());
    for (int i = 0; i < 160; ++i) {
        const QString a = names.at((i * 7) % names.size());
        const TDbValue b = i % 11 == 0 ? TDbValue::null() : TDbValue(names.at((i * 3) % names.size()));
        const TDbValue n = i % 5 == 0 ? TDbValue::null() : TDbValue(qint64((i * 37) % 13 - 4));
        exec(QStringLiteral("INSERT INTO r (id, a, b, n, ty) VALUES (:id, :a, :b, :n, :ty)"),
             {{QStringLiteral("id"), ++id},
              {QStringLiteral("a"), a},
              {QStringLiteral("b"), b},
              {QStringLiteral("n"), n},
              {QStringLiteral("ty"), i % 3}});
    }
    ASSERT_TRUE(transaction.commit().ok());
    const struct {
        const char* Select;
        QStringList Columns;
    } cases[] = {
        {"SELECT * FROM r", {QStringLiteral("a")}},
        {"SELECT * FROM r", {QStringLiteral("a"), QStringLiteral("b")}},
        {"SELECT * FROM r", {QStringLiteral("b"), QStringLiteral("n"), QStringLiteral("A")}},
        {"SELECT * FROM r WHERE ty IN (1, 2)", {QStringLiteral("n"), QStringLiteral("b")}},
        {"SELECT * FROM r WHERE ty IN (1, 2)", {QStringLiteral("ty")}},
        // More ranks than one 64-bit word holds.
        {"SELECT * FROM r",
         QStringList{"b", "id", "a", "id", "n", "id", "a", "id", "b", "id", "n"}},
    };
    for (const char* locale : {"ru_RU", "en_US", "kk_KZ", "uk_UA"}) {
        ASSERT_TRUE(db().setSortLocale(QString::fromLatin1(locale)).ok());
        for (const auto& testCase : cases) {
            for (const bool descending : {false, true}) {
                QStringList terms;
                for (const QString& column : testCase.Columns)
                    terms.append(QStringLiteral("LSORT(%1)%2").arg(column, descending ? " DESC" : ""));
                const QString select = QString::fromLatin1(testCase.Select);
                const TRecordSet engine = query(select + QStringLiteral(" ORDER BY ") + terms.join(u", "));
                TRecordSet beside;
                ASSERT_TRUE(db().queryInLocaleOrder(beside, select, testCase.Columns, descending).ok());
                const std::string what = std::string(locale) + ": " + testCase.Select + " by "
                                         + testCase.Columns.join(u", ").toStdString()
                                         + (descending ? " desc" : "");
                ASSERT_EQ(beside.columns(), engine.columns()) << what;
                ASSERT_EQ(beside.rowCount(), engine.rowCount()) << what;
                for (int row = 0; row < engine.rowCount(); ++row)
                    for (int column = 0; column < engine.columnCount(); ++column)
                        ASSERT_EQ(beside.value(row, column), engine.value(row, column))
                            << what << ", row " << row << ", column " << column;
            }
        }
    }
}

TEST_F(LocaleSortOrder, SortColumnsMustBeNamesOfTheResult)
{
    TRecordSet rows;
    // Anything but a name never reaches a statement.
    const TDbStatus injected = db().queryInLocaleOrder(rows, QStringLiteral("SELECT * FROM u"),
                                                       {QStringLiteral("ln); DROP TABLE u; --")}, false);
    EXPECT_FALSE(injected.ok());
    EXPECT_EQ(query(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'u'")).rowCount(), 1);
    // A name the table lacks fails as the engine's ORDER BY would.
    const TDbStatus missing =
        db().queryInLocaleOrder(rows, QStringLiteral("SELECT * FROM u"), {QStringLiteral("nowhere")}, false);
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.Message.contains(QStringLiteral("nowhere")));
    EXPECT_EQ(rows.rowCount(), 0);
}
