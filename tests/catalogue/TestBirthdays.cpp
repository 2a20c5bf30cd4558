// The daily birthday check on the test's own clock: which people a day
// lists (29 February in leap and common years), once a day across
// midnight, never while idle or locked, and the operator's missing record
// first; what was read ahead of the check; and the information banner.
#include "CatalogueFixture.h"

#include "catalogue/Birthdays.h"
#include "text/LocalizedText.h"

#include <QDateTime>

using namespace qv;
using namespace qv::test;

namespace {

// Local wall-clock seconds of a date and time.
qint64 at(const char* aDateTime)
{
    // The trailing Z of the texts passed in makes Qt read them as UTC, so a wall-clock time gives
    // the same number in whatever zone the machine runs. Without the Z, Qt::ISODate takes the text
    // as local time, and the midnight cases would shift with the machine.
    return QDateTime::fromString(QString::fromLatin1(aDateTime), Qt::ISODate).toSecsSinceEpoch();
}

// A check at aNow with nothing holding it back; tests change single fields afterwards. By the sum
// the tests below use (288 plus 20 a line), a height of 768 holds 24 lines, enough for the tests
// that do not set their own. VendorHost comes back in the notice's footer.
TBirthdayCheckInput input(qint64 aNow)
{
    TBirthdayCheckInput in;
    in.Now = aNow;
    in.FrameHeight = 768;
    in.VendorHost = QStringLiteral("quorvista.example");
    return in;
}

} // namespace

// Adds people by birth date and moves the stored notice time, the one value that carries over from
// one birthdayCheck to the next within a test.
class Birthdays : public CatalogueDatabase {
protected:
    void SetUp() override
    {
        CatalogueDatabase::SetUp();
        // The language is set outside the fixture object and one test switches it to Russian, so
        // every test starts by putting English back.
        setCurrentLanguage(QStringLiteral("en"));
    }
    // Stores a person with the last name "Test" and no middle name. The default hire date matters:
    // 1 March 2015 puts a work anniversary into a notice dated on or shortly before 1 March, so
    // tests that compare whole texts must expect it or pass another date.
    void born(const QString& aFirst, const QString& aBorn, qint64 aPin,
              const QString& aDivision = QStringLiteral("Support"),
              const QString& aHired = QStringLiteral("2015-03-01"))
    {
        TPerson person(aFirst, QString(), QStringLiteral("Test"), aPin);
        person.Born = aBorn;
        person.Division = aDivision;
        person.Hired = aHired;
        add(person);
    }
    // Writes the time straight into the settings row, past the check, so a test can make a day's
    // notice due (an earlier day) or already shown (the same day).
    void setNoticeTime(qint64 aTime)
    {
        exec(QStringLiteral("UPDATE a SET a6 = :a6 WHERE id = 1"), {{QStringLiteral("a6"), aTime}});
    }
    qint64 noticeTime() { return FModule.getNumber(QStringLiteral("a6")).Value; }
};

// The key is month and day with leading zeros and no year. The two localDate calls lie one second
// apart on either side of midnight, and the age is the one reached on the birthday itself: 2024 -
// 1980 = 44.
TEST(BirthdayDates, KeysAndAges)
{
    EXPECT_EQ(birthdayKey(QDate(2024, 2, 29)), QStringLiteral("02-29"));
    EXPECT_EQ(birthdayKey(QDate(2023, 1, 5)), QStringLiteral("01-05"));
    EXPECT_EQ(localDate(at("2024-02-28T23:59:59Z")), QDate(2024, 2, 28));
    EXPECT_EQ(localDate(at("2024-02-29T00:00:00Z")), QDate(2024, 2, 29));
    EXPECT_EQ(turningAge(QDate(1980, 2, 29), QDate(2024, 2, 29)), 44);
}

// Eve is stored before Older, yet Older (1970) is expected ahead of Eve (1990), so the order has
// to come from the birth dates and not from the order of storing.
TEST_F(Birthdays, EachDayListsItsPeopleOldestFirst)
{
    born(QStringLiteral("Leap"), QStringLiteral("1980-02-29"), 1);
    born(QStringLiteral("Eve"), QStringLiteral("1990-02-28"), 2);
    born(QStringLiteral("Older"), QStringLiteral("1970-02-28"), 3, QStringLiteral("Finance"));
    born(QStringLiteral("March"), QStringLiteral("1985-03-01"), 4);
    const struct {
        const char* Now;
        QStringList People; // first names in notice order
    } days[] = {
        {"2024-02-28T09:00:00Z", {QStringLiteral("Older"), QStringLiteral("Eve")}},
        {"2024-02-29T09:00:00Z", {QStringLiteral("Leap")}}, // a leap year's 29 February
        {"2024-03-01T09:00:00Z", {QStringLiteral("March")}},
        {"2023-02-28T09:00:00Z", {QStringLiteral("Older"), QStringLiteral("Eve")}}, // a common year: not Leap
        {"2023-03-01T09:00:00Z", {QStringLiteral("March")}},                        // nor the day after
        {"2023-06-15T09:00:00Z", {}},
    };
    for (const auto& day : days) {
        // A day back makes the notice due. Each case needs this because they share one stored time
        // and do not run in date order: the 2023 days follow the 2024 ones.
        setNoticeTime(at(day.Now) - kSecondsPerDay);
        const TBirthdayCheck check = birthdayCheck(FModule, input(at(day.Now)));
        // People counts today's birthdays alone. On 1 March all four have a work anniversary
        // through the default hire date, yet the expected count is 1.
        EXPECT_EQ(check.People, day.People.size()) << day.Now;
        if (day.People.isEmpty()) {
            EXPECT_EQ(check.Outcome, TBirthdayOutcome::Quiet) << day.Now;
            continue;
        }
        // Stops the test here when there is no notice, since the loop below indexes into its
        // lines.
        ASSERT_EQ(check.Outcome, TBirthdayOutcome::Notice) << day.Now;
        const QStringList lines = check.Text.split(QStringLiteral("\r\n"));
        // Only the leading lines are compared, up to the name; division and age follow on the same
        // line, and anniversary blocks may come after the birthdays.
        for (int i = 0; i < day.People.size(); ++i)
            EXPECT_TRUE(lines.at(i).startsWith(day.People.at(i) + QStringLiteral(" Test ")))
                << day.Now << ": " << lines.at(i).toStdString();
        EXPECT_EQ(noticeTime(), at(day.Now)) << "the notice time becomes now";
    }
}

// The whole text is compared. Leap turns 2024 - 1980 = 44, and the default hire date brings an
// anniversary one day ahead, 2024 - 2015 = 9 years. The person's line for today carries the
// division; the one for a coming day carries the date instead.
TEST_F(Birthdays, NoticeLinesCarryDivisionAndAgeAndEndWithTheHost)
{
    born(QStringLiteral("Leap"), QStringLiteral("1980-02-29"), 1, QStringLiteral("Finance"));
    const TBirthdayCheck check = birthdayCheck(FModule, input(at("2024-02-29T08:00:00Z")));
    ASSERT_EQ(check.Outcome, TBirthdayOutcome::Notice);
    EXPECT_EQ(check.Text,
              QStringLiteral("Leap Test <c=$00808080>(Finance)</c> — <b>44</b>\r\n\r\n"
                             "<c=$00808080>Work anniversaries in the coming days:</c>\r\n"
                             "<c=$00808080>1 March</c> Leap Test — <b>9</b>\r\n\r\n"
                             "<c=$00808080>——————————</c>\r\n<s=9><c=$00808080>quorvista.example</c></s>"));
}

// After today's birthdays: today's work anniversaries, then the birthdays and
// anniversaries of the next seven days, across the year's end and around
// 29 February, as far as the frame holds.
TEST_F(Birthdays, NoticeLooksSevenDaysAhead)
{
    const QString none = QStringLiteral("2001-06-15"); // a hire date outside every window below
    born(QStringLiteral("Today"), QStringLiteral("1990-12-28"), 1, QStringLiteral("Support"), none);
    // Born in July, so only the hire date can bring Anni into the notice: 2024 - 2014 = 10 years.
    born(QStringLiteral("Anni"), QStringLiteral("1985-07-07"), 2, QStringLiteral("Finance"),
         QStringLiteral("2014-12-28"));
    // Hired on the very day of the check. No expected text names New, so zero years must not count
    // as an anniversary.
    born(QStringLiteral("New"), QStringLiteral("1985-07-08"), 3, QStringLiteral("Support"),
         QStringLiteral("2024-12-28"));
    // Stored before Dec but expected after: the coming days are ordered by when they arrive, and 2
    // January follows 30 December although its month and day are smaller. The age is the one
    // reached in the new year, 2025 - 1990 = 35.
    born(QStringLiteral("Jan"), QStringLiteral("1990-01-02"), 4, QStringLiteral("Support"), none);
    born(QStringLiteral("Dec"), QStringLiteral("1980-12-30"), 5, QStringLiteral("Support"), none);
    // The window from 28 December ends on 4 January, seven days on; 5 January is the first day
    // outside it.
    born(QStringLiteral("Far"), QStringLiteral("1980-01-05"), 6, QStringLiteral("Support"), none);
    born(QStringLiteral("Hire"), QStringLiteral("1981-08-08"), 7, QStringLiteral("IT"),
         QStringLiteral("2020-01-03"));
    born(QStringLiteral("Leap"), QStringLiteral("2000-02-29"), 8, QStringLiteral("Support"), none);
    born(QStringLiteral("Feb"), QStringLiteral("1999-02-25"), 9, QStringLiteral("Support"), none);
    const QString grey = QStringLiteral("<c=$00808080>");
    const struct {
        const char* Now;
        const char* Language;
        int Lines;            // lines that fit the frame
        // An empty QString becomes a blank line once the list is joined.
        QStringList Expected; // the notice's lines before the footer
    } cases[] = {
        {"2024-12-28T09:00:00Z",
         "en",
         20,
         {QStringLiteral("Today Test <c=$00808080>(Support)</c> — <b>34</b>"), QString(),
          grey + QStringLiteral("Work anniversaries today:</c>"),
          QStringLiteral("Anni Test <c=$00808080>(Finance)</c> — <b>10</b>"), QString(),
          grey + QStringLiteral("Birthdays in the coming days:</c>"),
          grey + QStringLiteral("30 December</c> Dec Test — <b>44</b>"),
          grey + QStringLiteral("2 January</c> Jan Test — <b>35</b>"), QString(),
          grey + QStringLiteral("Work anniversaries in the coming days:</c>"),
          grey + QStringLiteral("3 January</c> Hire Test — <b>5</b>")}},
        {"2024-12-28T09:00:00Z",
         "ru",
         20,
         {QStringLiteral("Today Test <c=$00808080>(Support)</c> — <b>34</b>"), QString(),
          grey + QStringLiteral("Годовщины работы сегодня:</c>"),
          QStringLiteral("Anni Test <c=$00808080>(Finance)</c> — <b>10</b>"), QString(),
          grey + QStringLiteral("Дни рождения в ближайшие дни:</c>"),
          grey + QStringLiteral("30 декабря</c> Dec Test — <b>44</b>"),
          grey + QStringLiteral("2 января</c> Jan Test — <b>35</b>"), QString(),
          grey + QStringLiteral("Годовщины работы в ближайшие дни:</c>"),
          grey + QStringLiteral("3 января</c> Hire Test — <b>5</b>")}},
        // Room for today's line, one heading and one person: the rest is "...".
        {"2024-12-28T09:00:00Z",
         "en",
         6,
         {QStringLiteral("Today Test <c=$00808080>(Support)</c> — <b>34</b>"), QString(),
          grey + QStringLiteral("Work anniversaries today:</c>"),
          QStringLiteral("Anni Test <c=$00808080>(Finance)</c> — <b>10</b>"), QStringLiteral("...")}},
        // No room for a heading and its first person: today's line, then "...".
        {"2024-12-28T09:00:00Z",
         "en",
         5,
         {QStringLiteral("Today Test <c=$00808080>(Support)</c> — <b>34</b>"), QStringLiteral("...")}},
        // A leap year's window holds 29 February; a common year's does not.
        {"2024-02-25T09:00:00Z",
         "en",
         20,
         {QStringLiteral("Feb Test <c=$00808080>(Support)</c> — <b>25</b>"), QString(),
          grey + QStringLiteral("Birthdays in the coming days:</c>"),
          grey + QStringLiteral("29 February</c> Leap Test — <b>24</b>")}},
        {"2023-02-25T09:00:00Z",
         "en",
         20,
         {QStringLiteral("Feb Test <c=$00808080>(Support)</c> — <b>24</b>")}},
    };
    // Expected in full after every case, including those cut short by "...", so the footer must
    // survive a small frame.
    const QString footer =
        QStringLiteral("\r\n\r\n<c=$00808080>——————————</c>\r\n<s=9><c=$00808080>quorvista.example</c></s>");
    for (const auto& c : cases) {
        setCurrentLanguage(QString::fromLatin1(c.Language));
        // Four cases share the same moment; without the step back the second of them would be
        // Quiet, the first having stored that day as shown.
        setNoticeTime(at(c.Now) - kSecondsPerDay);
        TBirthdayCheckInput in = input(at(c.Now));
        // 20 lines give a height of 688, 6 give 408 and 5 give 388.
        in.FrameHeight = 288 + c.Lines * 20;
        const TBirthdayCheck check = birthdayCheck(FModule, in);
        ASSERT_EQ(check.Outcome, TBirthdayOutcome::Notice) << c.Now;
        // Equality of the whole text also proves absence: a line for Far or New would fail the
        // case.
        EXPECT_EQ(check.Text, c.Expected.join(QStringLiteral("\r\n")) + footer) << c.Now << " " << c.Language;
    }
}

TEST_F(Birthdays, OnceADayAcrossMidnightAndAgainOnRequest)
{
    born(QStringLiteral("Eve"), QStringLiteral("1990-02-28"), 1);
    born(QStringLiteral("Leap"), QStringLiteral("1980-02-29"), 2);
    setNoticeTime(at("2024-02-27T12:00:00Z"));
    EXPECT_EQ(birthdayCheck(FModule, input(at("2024-02-28T23:59:00Z"))).Outcome, TBirthdayOutcome::Notice);
    // The same day again: nothing, and the notice time stays.
    EXPECT_EQ(birthdayCheck(FModule, input(at("2024-02-28T23:59:59Z"))).Outcome, TBirthdayOutcome::Quiet);
    // Still 23:59:00 and not 23:59:59, so a Quiet check leaves the stored time alone.
    EXPECT_EQ(noticeTime(), at("2024-02-28T23:59:00Z"));
    // Midnight: a new day with its own people.
    const TBirthdayCheck next = birthdayCheck(FModule, input(at("2024-02-29T00:00:00Z")));
    // Just one minute after the last notice, so what counts is the change of calendar day and not
    // 24 hours gone by.
    ASSERT_EQ(next.Outcome, TBirthdayOutcome::Notice);
    EXPECT_TRUE(next.Text.startsWith(QStringLiteral("Leap Test")));
    // A right click asks again: the notice time a day back shows it once more.
    EXPECT_EQ(birthdayCheck(FModule, input(at("2024-02-29T00:05:00Z"))).Outcome, TBirthdayOutcome::Quiet);
    setNoticeTime(at("2024-02-29T00:05:00Z") - kSecondsPerDay);
    EXPECT_EQ(birthdayCheck(FModule, input(at("2024-02-29T00:05:00Z"))).Outcome, TBirthdayOutcome::Notice);
}

TEST_F(Birthdays, IdleOrLockedShowsNothingAndKeepsTheNoticeTime)
{
    born(QStringLiteral("Leap"), QStringLiteral("1980-02-29"), 1);
    // The day before the check, so a notice is due and only the idle or locked state can hold it
    // back.
    const qint64 before = at("2024-02-28T10:00:00Z");
    setNoticeTime(before);
    // Sets one flag at a time, first Idle and then Locked, so each has to be enough by itself.
    for (const bool idle : {true, false}) {
        TBirthdayCheckInput in = input(at("2024-02-29T10:00:00Z"));
        in.Idle = idle;
        in.Locked = !idle;
        EXPECT_EQ(birthdayCheck(FModule, in).Outcome, TBirthdayOutcome::Quiet);
        // With the old time kept, the notice is still due when the user comes back.
        EXPECT_EQ(noticeTime(), before);
    }
}

TEST_F(Birthdays, MoreThanFitEndsWithDots)
{
    // All thirty share one birth date, so age cannot order them. The padded numbers make order by
    // name and order of storing agree, which lets the test expect P05 on the fifth line.
    for (int pin = 1; pin <= 30; ++pin)
        born(QStringLiteral("P%1").arg(pin, 2, 10, QLatin1Char('0')), QStringLiteral("1980-05-05"), pin);
    TBirthdayCheckInput in = input(at("2024-05-05T10:00:00Z"));
    in.FrameHeight = 288 + 5 * 20; // five lines fit
    const TBirthdayCheck check = birthdayCheck(FModule, in);
    ASSERT_EQ(check.Outcome, TBirthdayOutcome::Notice);
    const QStringList lines = check.Text.split(QStringLiteral("\r\n"));
    // Guards the two indexes below; the dots come on top of the five lines that fit, hence six.
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("P05 ")));
    EXPECT_EQ(lines.at(5), QStringLiteral("..."));
}

TEST_F(Birthdays, OperatorWithoutOwnRecordIsWarnedInsteadUnlessIdle)
{
    born(QStringLiteral("Leap"), QStringLiteral("1980-02-29"), 1);
    TBirthdayCheckInput in = input(at("2024-02-29T10:00:00Z"));
    in.Operator = true;
    const qint64 before = noticeTime();
    EXPECT_EQ(birthdayCheck(FModule, in).Outcome, TBirthdayOutcome::AccountMissing);
    in.Idle = true;
    EXPECT_EQ(birthdayCheck(FModule, in).Outcome, TBirthdayOutcome::Quiet);
    // Neither the warning nor the idle check used up the day, which is why the last check of this
    // test can still give a notice.
    EXPECT_EQ(noticeTime(), before);
    // With the own record the birthdays come.
    TPerson own(QStringLiteral("Olga"), QString(), QStringLiteral("Operator"), 2, 2);
    // Kind 2, the last argument above, marks the operator's record. Its default birth date is in
    // July, so the notice that follows is due to Leap alone.
    add(own);
    in.Idle = false;
    EXPECT_EQ(birthdayCheck(FModule, in).Outcome, TBirthdayOutcome::Notice);
}

TEST_F(Birthdays, InformationBannerNamesTheOperatorAndTheVersions)
{
    TInformationInput in;
    in.Operator = true;
    in.Website = QStringLiteral("https://quorvista.test");
    in.VendorHost = QStringLiteral("quorvista.example");
    in.Locale = testLocale();
    // Local version 5 and published version 4 differ, so the text shows both; a5 gives the number
    // of records and a9 the date modified.
    exec(QStringLiteral("UPDATE a SET a3 = 5, a4 = 4, a5 = 2, a9 = :a9 WHERE id = 1"),
         {{QStringLiteral("a9"), kNow}});
    TDbResult<QString> text = informationText(FModule, in);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.Value,
              QStringLiteral("<c=$00808080>Organization operator:</c> <c=$001E1EE6>not found</c>\r\n"
                             "<c=$00808080>Data source:</c> https://quorvista.test\r\n"
                             "<c=$00808080>Local version:</c> <c=$001E1EE6>5</c>\r\n"
                             "<c=$00808080>Published version:</c> <c=$001E1EE6>4</c>\r\n"
                             "<c=$00808080>Date modified:</c> 29.02.2024 12:34:56\r\n"
                             "<c=$00808080>Number of records:</c> 2\r\n\r\n"
                             "<c=$00808080>——————————</c>\r\n<s=9><c=$00808080>quorvista.example</c></s>"));
    // The spaces around the middle name must be gone from the expected "Orlova Olga Petrovna".
    add(TPerson(QStringLiteral("Olga"), QStringLiteral("  Petrovna "), QStringLiteral("Orlova"), 1, 2));
    exec(QStringLiteral("UPDATE a SET a4 = 5 WHERE id = 1"));
    in.Operator = false;
    // Last name, first name, middle name, by their positions 0 to 2 in first, middle, last order
    // being rearranged by the check for display.
    in.NameOrder = {2, 0, 1};
    text = informationText(FModule, in);
    ASSERT_TRUE(text.ok());
    EXPECT_TRUE(text.Value.startsWith(
        QStringLiteral("<c=$00808080>Organization operator:</c> Orlova Olga Petrovna *\r\n")));
    EXPECT_TRUE(text.Value.contains(QStringLiteral("<c=$00808080>Current version:</c> 5\r\n")));
    EXPECT_FALSE(text.Value.contains(QStringLiteral("Published version")));
}

// What the first unlock read ahead stands in for the check's own reads only
// while the day, the name order and the directory are the ones it was read
// for: a marked copy of the read shows up in the notice exactly then.
TEST_F(Birthdays, ReadAheadCountsOnlyWhileCurrent)
{
    born(QStringLiteral("Leap"), QStringLiteral("1980-02-29"), 1);
    const QDate day(2024, 2, 29);
    const struct {
        const char* What;
        QDate ReadFor;
        std::array<int, 3> Order;
        bool WriteAfter; // a record is written after the read
        bool Used;
    } cases[] = {
        {"current", day, {0, 1, 2}, false, true},
        {"read for the day before", day.addDays(-1), {0, 1, 2}, false, false},
        {"another name order", day, {2, 0, 1}, false, false},
        {"written since", day, {0, 1, 2}, true, false},
    };
    qint64 pin = 10;
    for (const auto& c : cases) {
        // Comes before the read, so that in this loop only WriteAfter puts a write between the
        // read and the check.
        setNoticeTime(at("2024-02-28T09:00:00Z"));
        TDbResult<TBirthdayRows> read = readBirthdays(FModule.connection(), c.ReadFor, c.Order);
        ASSERT_TRUE(read.ok()) << c.What;
        // Nobody is born on 28 February, so the read for the day before has no row to mark. That
        // case shows itself differently: had the stale read been used, Leap would be missing from
        // the notice.
        if (c.ReadFor == day) {
            ASSERT_EQ(read.Value.Born.rowCount(), 1) << c.What;
            // Changes the copy in memory only; the database still says Leap, so the first name in
            // the notice tells which source was used.
            read.Value.Born.setValue(0, u"fn", TDbValue(QStringLiteral("Marked")));
        }
        // Late stays in the database, so this case must remain last: a later one would read two
        // people and fail the row count above. Born in 1988, Late is listed after Leap and leaves
        // the start of the notice as it was.
        if (c.WriteAfter)
            born(QStringLiteral("Late"), QStringLiteral("1988-02-29"), ++pin);
        const TBirthdayCheck check = birthdayCheck(FModule, input(at("2024-02-29T09:00:00Z")), &read.Value);
        ASSERT_EQ(check.Outcome, TBirthdayOutcome::Notice) << c.What;
        EXPECT_EQ(check.Text.startsWith(QStringLiteral("Marked Test")), c.Used) << c.What;
        EXPECT_EQ(check.Text.startsWith(QStringLiteral("Leap Test")), !c.Used) << c.What;
        EXPECT_EQ(check.Text.contains(QStringLiteral("Late Test")), c.WriteAfter) << c.What;
        EXPECT_EQ(noticeTime(), at("2024-02-29T09:00:00Z")) << c.What << ": the notice time is written";
    }
}
