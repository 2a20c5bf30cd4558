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
