/*
 * Checks how a locale is reduced to a few comparable values and how the interface language is
 * chosen. A language file in the data folder takes precedence over the locale. The tests that
 * touch this file create a TempDataFolder first, because the data folder is found through the
 * environment.
 */
#include "files/DataFolder.h"
#include "files/LanguageFile.h"
#include "text/LocaleState.h"
#include "TempDataFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// An ASSERT that fails here leaves only this helper, and the calling test goes on. Each call
// replaces the earlier content, and the file is closed on return, so the caller can load it at
// once.
void writeLanguageFile(const QByteArray& aContent)
{
    ASSERT_TRUE(ensureDataFolder());
    QFile file(localFile(QStringLiteral("quorvista.b")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aContent);
}

} // namespace

TEST(DateOrder, FollowsTheShortDateFormat)
{
    // In these cases the digit is 2 where the day is written dd and 1 where it is a single d; the
    // letters give the order of the fields. An empty format yields 1mdy.
    const std::pair<const char*, const char*> cases[] = {
        {"dd.MM.yyyy", "2dmy"}, {"M/d/yyyy", "1mdy"}, {"yyyy-MM-dd", "2ymd"},
        {"d/M/yyyy", "1dmy"},   {"MM/dd/yy", "2mdy"}, {"yyyy/d/M", "1ydm"},
        {"dd-MMM-yy", "2dmy"},  {"", "1mdy"},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(dateOrderOf(QString::fromLatin1(format)), QString::fromLatin1(expected)) << format;
}

TEST(LocaleSnapshot, ReadsTheFourValues)
{
    const TLocaleState state = getLocaleState(QLocale(QLocale::Kazakh, QLocale::Kazakhstan));
    EXPECT_EQ(state.LanguageCode, QStringLiteral("kk"));
    EXPECT_EQ(state.CountryCode, QStringLiteral("KZ"));
    EXPECT_FALSE(state.ShortDate.isEmpty());
    EXPECT_FALSE(state.LongTime.isEmpty());
    // Two snapshots of one locale are equal by value, while a change of language with the country
    // kept is enough to make them differ.
    EXPECT_EQ(state, getLocaleState(QLocale(QLocale::Kazakh, QLocale::Kazakhstan)));
    EXPECT_NE(state, getLocaleState(QLocale(QLocale::Russian, QLocale::Kazakhstan)));
}

TEST(LoadLanguage, LanguageFileWinsAndFallsBackToEnglish)
{
    qv::test::TempDataFolder folder;
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale kazakh(QLocale::Kazakh, QLocale::Kazakhstan);

    EXPECT_EQ(loadLanguage(kazakh), QStringLiteral("kk"));
    EXPECT_EQ(loadLanguage(german), QStringLiteral("en"));

    // Blanks and line breaks around a code are ignored, but its case counts. Once the file exists
    // the Kazakh locale has no say: an empty or unreadable content gives en, not kk.
    const std::pair<QByteArray, const char*> files[] = {
        {"ru\r\n", "ru"}, {" uk ", "uk"}, {"de", "en"}, {"RU", "en"}, {"\xff\xfe", "en"}, {"", "en"},
    };
    for (const auto& [content, expected] : files) {
        writeLanguageFile(content);
        EXPECT_EQ(loadLanguage(kazakh), QString::fromLatin1(expected)) << content.toStdString();
    }
}

TEST(LoadLanguage, ExplicitChoiceIsKeptUntilTheSystemLanguageIsChosen)
{
    qv::test::TempDataFolder folder;
    const QLocale kazakh(QLocale::Kazakh, QLocale::Kazakhstan);
    ASSERT_TRUE(saveLanguage(QStringLiteral("en")));
    QFile file(localFile(QStringLiteral("quorvista.b")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("en")); // no byte-order mark, no line break
    EXPECT_EQ(loadLanguage(kazakh), QStringLiteral("en"));
    EXPECT_FALSE(saveLanguage(QStringLiteral("de")));

    // An empty code withdraws the choice by removing the file, so the locale decides again.
    ASSERT_TRUE(saveLanguage(QString()));
    EXPECT_FALSE(QFile::exists(localFile(QStringLiteral("quorvista.b"))));
    EXPECT_EQ(loadLanguage(kazakh), QStringLiteral("kk"));
}
