// Every date the catalogue shows or searches is written with its whole year,
// in the order and with the separators of the user's regional format.
#include "CatalogueFixture.h"

#include "catalogue/RecordCard.h"
#include "catalogue/SearchRules.h"
#include "text/DiagnosticHeader.h"
#include "text/LocaleState.h"
#include "text/LocalizedText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

TEST(FourDigitYear, WidensEveryUnquotedYear)
{
    const std::pair<const char*, const char*> cases[] = {
        {"M/d/yy", "M/d/yyyy"},
        {"dd.MM.yy", "dd.MM.yyyy"},
        {"dd.MM.yyyy", "dd.MM.yyyy"},
        {"yy. M. d.", "yyyy. M. d."},
        {"d.MM.yy 'yy г'.", "d.MM.yyyy 'yy г'."},
        {"y-M-d", "yyyy-M-d"},
        {"dd/MM/yyyyy", "dd/MM/yyyy"},
        {"", ""},
    };
    // The formats hold a Cyrillic letter, so both sides are decoded as UTF-8; Latin-1 would turn
    // "г" into two characters.
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(withFourDigitYear(QString::fromUtf8(format)), QString::fromUtf8(expected)) << format;
}

TEST(FourDigitYear, EveryLocaleKeepsItsOrderAndSeparators)
{
    // What Qt's short formats give on their own: "5/26/02", "26.05.02", "02. 5. 26.".
    const std::pair<const char*, const char*> cases[] = {
        {"en_US", "5/26/2002"},  {"kk_KZ", "26.05.2002"},   {"ru_RU", "26.05.2002"},
        {"uk_UA", "26.05.2002"}, {"de_DE", "26.05.2002"},   {"en_GB", "26/05/2002"},
        {"ja_JP", "2002/05/26"}, {"ko_KR", "2002. 5. 26."}, {"bg_BG", "26.05.2002 г."},
        {"nl_NL", "26-05-2002"},
    };
    // This lies before 1970, so the count of seconds is negative, -907200. The moment falls in
    // 1969 in whichever time zone the text is made.
    const qint64 noon = QDateTime(QDate(1969, 12, 21), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch();
    for (const auto& [name, expected] : cases) {
        const QLocale locale{QString::fromLatin1(name)};
        const TDisplayLocale display(locale);
        EXPECT_EQ(display.isoDateText(u"2002-05-26"), QString::fromUtf8(expected)) << name;
        // A time keeps the century too, and so does the diagnostic header.
        EXPECT_TRUE(display.unixTimeText(noon).contains(QStringLiteral("1969")))
            << name << " " << display.unixTimeText(noon).toStdString();
        // No time zone is given, so the value is already local time and needs no shift. The header
        // has to begin with the very text isoDateText gives for that day.
        const QString header = localDateTimeText(QDateTime(QDate(1969, 12, 21), QTime(12, 0)), locale);
        EXPECT_TRUE(header.startsWith(display.isoDateText(u"1969-12-21")))
            << name << " " << header.toStdString();
    }
}

namespace {

// One record with dates in 1969 and 2002, so a year cut to two digits would show up as 69 or 02.
class DisplayDates : public CatalogueDatabase {
protected:
    void SetUp() override
    {
        CatalogueDatabase::SetUp();
        setCurrentLanguage(QStringLiteral("en"));
        add(TPerson(QStringLiteral("Anna"), {}, QStringLiteral("Smith"), 1)
                .with(&TPerson::Born, QStringLiteral("1969-12-21"))
                .with(&TPerson::Hired, QStringLiteral("2002-05-26")));
        publish();
    }
};

} // namespace

TEST_F(DisplayDates, CardAndSearchShowTheWholeYearInEachLanguage)
{
    const TRecordSet rows = query(QStringLiteral("SELECT * FROM u ORDER BY pc"));
    const TDisplayLocale american(QLocale(QLocale::English, QLocale::UnitedStates));
    // Hire date, birth date and the time of the last change, all shown.
    const TCatalogueView view = viewOf({101, 109, 110, 112});
    // The values stand between § signs in the order of the view: 109 gives 5/26/2002, then 110
    // gives 12/21/1969.
    const QString haystack = recordHaystack(rows, 0, view, american);
    EXPECT_TRUE(haystack.contains(QStringLiteral("§5/26/2002§12/21/1969§"))) << haystack.toStdString();
    // A shortened hire date would read 5/26/02. In the full form the slash is followed by 2002,
    // which does not match.
    EXPECT_FALSE(haystack.contains(QStringLiteral("/02"))) << haystack.toStdString();

    TCardOptions options;
    options.Positions = view.Positions;
    options.Locale = american;
    // recordCard takes no language argument and uses the current one, so it is set before each
    // card is made. The captions change with it while the dates keep to options.Locale.
    for (const char* language : {"en", "kk", "ru", "uk"}) {
        setCurrentLanguage(QString::fromLatin1(language));
        const QString card = recordCard(rows, 0, options);
        EXPECT_TRUE(card.contains(QStringLiteral("5/26/2002"))) << language << card.toStdString();
        EXPECT_TRUE(card.contains(QStringLiteral("12/21/1969"))) << language << card.toStdString();
    }
}
