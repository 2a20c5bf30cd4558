// The widget-free rules of the first run: the wizard's address and role
// decision, the sign-in fields, and the date triples of the operator's record.
#include "onboarding/DateTriple.h"
#include "onboarding/OperatorOnboarding.h"
#include "onboarding/SignIn.h"
#include "onboarding/WizardRules.h"
#include "text/LocalizedText.h"

#include <gtest/gtest.h>

using namespace qv;

namespace qv {
// Failures name the date, not its bytes.
inline void PrintTo(const TDateTriple& aTriple, std::ostream* aOut)
{
    *aOut << aTriple.text().toStdString();
}
} // namespace qv

namespace {

// Takes the English wording out of a message that may hold several languages.
QString english(const QString& aText)
{
    return localizeText(aText, QStringLiteral("en"));
}

// The arguments are in day, month, year order whatever the display order is. The parts are texts,
// so an unfinished "190" or a missing leading zero can be expressed.
TDateTriple triple(const QString& aDay, const QString& aMonth, const QString& aYear)
{
    TDateTriple result;
    result[TDatePart::Day] = aDay;
    result[TDatePart::Month] = aMonth;
    result[TDatePart::Year] = aYear;
    return result;
}

} // namespace

TEST(WizardRules, DemoDomainAlwaysMeansTheInterfaceLanguagesSite)
{
    const QString domain = demoDomain();
    // The rule has to hold for each interface language the program lists, so a newly listed code
    // is tested without a change here.
    for (const QString& language : languageCodes()) {
        const QString site = QStringLiteral("https://") + language + QLatin1Char('.') + domain;
        // The bare domain, typed by hand or put in by the switch, and the
        // domain under the current language's subdomain.
        EXPECT_EQ(wizardWebsiteAddress(domain, language), site) << language.toStdString();
        // Upper case and a trailing blank must not hide the demo domain from the rule.
        EXPECT_EQ(wizardWebsiteAddress(domain.toUpper() + QLatin1Char(' '), language), site);
        EXPECT_EQ(wizardWebsiteAddress(language + QLatin1Char('.') + domain, language), site);
        EXPECT_TRUE(isDemoWebsite(site));
        EXPECT_TRUE(isDemoWebsite(site.toUpper()));
    }
    // Another language's subdomain is an address like any other.
    EXPECT_EQ(wizardWebsiteAddress(QStringLiteral("ru.") + domain, QStringLiteral("kk")),
              QStringLiteral("https://ru.") + domain);
    // An ordinary host gets the https scheme and lower case, but no language subdomain.
    EXPECT_EQ(wizardWebsiteAddress(QStringLiteral("Example.COM"), QStringLiteral("en")),
              QStringLiteral("https://example.com"));
    EXPECT_FALSE(isDemoWebsite(QStringLiteral("https://") + domain));
    EXPECT_FALSE(isDemoWebsite(QStringLiteral("https://example.com")));
}

TEST(WizardRules, StatusRepliesGiveARoleOrAMessage)
{
    struct TCase {
        const char* Reply;
        TChosenRole Role;
        const char* Message; // English, empty for a role
    };
    // Six replies share this long text, so the table writes the word "damaged" in its place and
    // the loop swaps the text in.
    const QString damaged = QStringLiteral(
        "An incomplete or damaged configuration was found on the server — before deleting it, be sure to "
        "make a "
        "backup and ensure it contains no important data and is not being used by anyone in parallel");
    // A bare "-", "b" or "a" gives a role with no message, while "a" or "b" followed by 2, 4 or 6
    // is refused as damaged. The last row is no status code but a connection error, and it comes
    // back word for word as the message.
    const TCase cases[] = {
        {"-", TChosenRole::Administrator, ""},
        {"b", TChosenRole::Operator, ""},
        {"a", TChosenRole::User, ""},
        {"a2", TChosenRole::Refused, "damaged"},
        {"a4", TChosenRole::Refused, "damaged"},
        {"a6", TChosenRole::Refused, "damaged"},
        {"b2", TChosenRole::Refused, "damaged"},
        {"b4", TChosenRole::Refused, "damaged"},
        {"b6", TChosenRole::Refused, "damaged"},
        {"0", TChosenRole::Refused,
         "This version is outdated — please download the update from the official website "
         "https://quorvista.example "
         "or Microsoft Store"},
        {"could not resolve host: nowhere.test", TChosenRole::Refused,
         "could not resolve host: nowhere.test"},
    };
    for (const TCase& each : cases) {
        const TRoleDecision decision = roleOfStatus(QString::fromUtf8(each.Reply));
        EXPECT_EQ(decision.Role, each.Role) << each.Reply;
        const QString expected = QString::fromUtf8(each.Message) == QLatin1String("damaged")
                                     ? damaged
                                     : QString::fromUtf8(each.Message);
        // A plain error text has no English part to pick out, so an empty result from english()
        // falls back to the message itself. For a role both are empty, which matches the empty
        // table entry.
        EXPECT_EQ(english(decision.Message).isEmpty() ? decision.Message : english(decision.Message),
                  expected)
            << each.Reply;
    }
}

TEST(SignInRules, PinIsCleanedWhenTypedAndWhenPasted)
{
    EXPECT_EQ(cleanPinText(QStringLiteral("007")), QStringLiteral("7"));
    EXPECT_EQ(cleanPinText(QStringLiteral(" 120 ")), QStringLiteral("120"));
    // A PIN of nothing but zeros becomes empty, not "0".
    EXPECT_EQ(cleanPinText(QStringLiteral("000")), QString());
    // Cut to five characters before the zeros go.
    EXPECT_EQ(cleanPinPaste(QStringLiteral("  0012345678  ")), QStringLiteral("123"));
    // Other characters go before the cut to five: cutting "PIN: 4-2" first would leave no digit at
    // all.
    EXPECT_EQ(cleanPinPaste(QStringLiteral("PIN: 4-2")), QStringLiteral("42"));
    EXPECT_EQ(cleanPinPaste(QStringLiteral("abc")), QString());

    // With the second argument true a zero is refused while a five passes, which agrees with
    // cleanPinText dropping leading zeros.
    EXPECT_TRUE(pinKeyAccepted(QLatin1Char('5'), true, false));
    EXPECT_FALSE(pinKeyAccepted(QLatin1Char('0'), true, false));
    EXPECT_TRUE(pinKeyAccepted(QLatin1Char('0'), false, false));
    // 0x08 is the backspace character, which must pass or the user could not delete.
    EXPECT_TRUE(pinKeyAccepted(QChar(0x08), false, false));
    EXPECT_FALSE(pinKeyAccepted(QLatin1Char('x'), false, false));
    EXPECT_TRUE(pinKeyAccepted(QLatin1Char('v'), false, true)); // Ctrl+V reaches the field
}

TEST(SignInRules, PasswordStrengthAndWhichFieldChangedLast)
{
    struct TCase {
        const char* Password;
        int Score;
    };
    // The classes are lower case, upper case, digits and everything else. The first row has all
    // four and still scores 0, so length is decided before variety.
    const TCase cases[] = {
        {"Ab1!", 0},            // too short
        {"abcdefghijkl", 2},    // one class
        {"abcdefghijK1", 7},    // three classes
        {"abcdefghiK1!", 11},   // all four
        {"Демо-Пароль12", 11},  // Cyrillic letters have case
        {"Пароль Бекжан1", 11}, // the space counts as "other"
    };
    for (const TCase& each : cases)
        EXPECT_EQ(passwordScore(QString::fromUtf8(each.Password)), each.Score) << each.Password;

    const QString pin = QStringLiteral("12");
    EXPECT_TRUE(signInEnabled(pin, QStringLiteral("Abcdefghi1!x"), TSignInChange::Password));
    // Also twelve characters, but without one outside letters and digits, so it has three classes
    // and is refused.
    EXPECT_FALSE(signInEnabled(pin, QStringLiteral("Abcdefghi1xx"), TSignInChange::Password));
    // A PIN of blanks counts as missing, however strong the password is.
    EXPECT_FALSE(signInEnabled(QStringLiteral(" "), QStringLiteral("Abcdefghi1!x"), TSignInChange::Password));
    // Ten visible characters framed by spaces: strong, but long enough only
    // for the PIN field's rule.
    const QString framed = QStringLiteral(" Abcdefgh1x ");
    // The blanks supply the fourth class and bring the length from 10 to 12, so the strength test
    // alone accepts it.
    EXPECT_TRUE(isStrongPassword(framed));
    EXPECT_FALSE(signInEnabled(pin, framed, TSignInChange::Password));
    EXPECT_TRUE(signInEnabled(pin, framed, TSignInChange::Pin));
    // The demonstration account must be able to sign in.
    EXPECT_TRUE(isStrongPassword(QStringLiteral("Demo-Quorvista7")));

    // A lock code must not be empty and must differ from both the PIN and the password. The
    // comparison is exact: "12 " with its blank is not the PIN "12" and is accepted.
    EXPECT_FALSE(lockCodeAccepted(QString(), pin, framed));
    EXPECT_FALSE(lockCodeAccepted(pin, pin, framed));
    EXPECT_FALSE(lockCodeAccepted(framed, pin, framed));
    EXPECT_TRUE(lockCodeAccepted(QStringLiteral("12 "), pin, framed));
}

TEST(DateTriple, OrderComesFromTheShortDateFormat)
{
    using P = TDatePart;
    // A digit in front of the letters, as in "2dmy" or "1ymd", does not affect the order.
    EXPECT_EQ(dateDisplayOrder(QStringLiteral("2dmy")), (QList<P>{P::Day, P::Month, P::Year}));
    EXPECT_EQ(dateDisplayOrder(QStringLiteral("mdy")), (QList<P>{P::Month, P::Day, P::Year}));
    EXPECT_EQ(dateDisplayOrder(QStringLiteral("1ymd")), (QList<P>{P::Year, P::Month, P::Day}));
    EXPECT_EQ(dateDisplayOrder(QStringLiteral("ydm")), (QList<P>{P::Year, P::Day, P::Month}));
    const QList<P> mdy = dateDisplayOrder(QStringLiteral("mdy"));
    // Neighbours follow the display order, so the day comes after the month here. The result is an
    // int because -1 stands for no neighbour at either end.
    EXPECT_EQ(nextDatePart(mdy, P::Month), int(P::Day));
    EXPECT_EQ(nextDatePart(mdy, P::Year), -1);
    EXPECT_EQ(previousDatePart(mdy, P::Month), -1);
}

// A part is corrected as soon as it can no longer become valid. A day of "5" becomes "05" because
// no day begins with 5, but "3" stays, since 30 and 31 are still possible. Out-of-range values
// move to the nearest limit: "00" becomes "01" and "39" becomes "31".
TEST(DateTriple, ChangeRules)
{
    struct TCase {
        TDateTriple Before;
        TDatePart Changed;
        TDateKind Kind;
        TDateTriple After;
    };
    // The current year is passed in, so the limits below do not move with the clock.
    const int year = 2026;
    const TDateKind hire = TDateKind::Hire, birth = TDateKind::Birth;
    // A changed month can pull the day down: 31 with month 4 becomes 30, and 31 February becomes
    // 29 in 2024, 28 in 2023 and 28 while the year is empty. A hire year stops at the current
    // year, so 2031 becomes 2026. A birth year is held between 1932 and 2012. Three digits such as
    // "190" are left alone because the year is still being typed.
    const TCase cases[] = {
        {triple("5", "", ""), TDatePart::Day, hire, triple("05", "", "")},
        {triple("00", "", ""), TDatePart::Day, hire, triple("01", "", "")},
        {triple("3", "", ""), TDatePart::Day, hire, triple("3", "", "")},
        {triple("39", "", ""), TDatePart::Day, hire, triple("31", "", "")},
        {triple("31", "13", ""), TDatePart::Month, hire, triple("31", "12", "")},
        {triple("", "00", ""), TDatePart::Month, hire, triple("", "01", "")},
        {triple("", "4", ""), TDatePart::Month, hire, triple("", "04", "")},
        {triple("31", "4", ""), TDatePart::Month, hire, triple("30", "04", "")},
        {triple("31", "02", "2024"), TDatePart::Month, hire, triple("29", "02", "2024")},
        {triple("31", "02", "2023"), TDatePart::Month, hire, triple("28", "02", "2023")},
        {triple("31", "02", ""), TDatePart::Month, hire, triple("28", "02", "")},
        {triple("", "", "2031"), TDatePart::Year, hire, triple("", "", "2026")},
        {triple("", "", "2020"), TDatePart::Year, birth, triple("", "", "2012")},
        {triple("", "", "1901"), TDatePart::Year, birth, triple("", "", "1932")},
        {triple("", "", "190"), TDatePart::Year, birth, triple("", "", "190")},
        {triple("29", "02", "2024"), TDatePart::Year, hire, triple("29", "02", "2024")},
    };
    for (const TCase& each : cases)
        EXPECT_EQ(correctDateTriple(each.Before, each.Changed, each.Kind, year), each.After)
            << each.Before.text().toStdString() << " changed " << int(each.Changed);
}

TEST(DateTriple, YearKeysLeavingAndPasting)
{
    // With 0 as second argument the digit continues the text, and only years beginning 19 or 20
    // can be typed: after "1" a 9 passes and an 8 does not. With 1 the digit is judged as if it
    // took the place of the "1", so a 2 is again a valid first digit.
    EXPECT_TRUE(yearDigitAllowed(QString(), 0, QLatin1Char('1')));
    EXPECT_FALSE(yearDigitAllowed(QString(), 0, QLatin1Char('3')));
    EXPECT_TRUE(yearDigitAllowed(QStringLiteral("1"), 0, QLatin1Char('9')));
    EXPECT_FALSE(yearDigitAllowed(QStringLiteral("1"), 0, QLatin1Char('8')));
    EXPECT_TRUE(yearDigitAllowed(QStringLiteral("1"), 1, QLatin1Char('2')));
    EXPECT_FALSE(yearDigitAllowed(QStringLiteral("2"), 0, QLatin1Char('1')));
    EXPECT_TRUE(yearDigitAllowed(QStringLiteral("20"), 0, QLatin1Char('7')));

    // A fixed day makes the future-date case below repeatable.
    const QDate today(2026, 3, 10);
    // On leaving, short parts are padded and an unfinished year is replaced: "19" becomes 2000 for
    // a hire date, and "7" becomes 1932 for a birth date.
    EXPECT_EQ(completeDateTriple(triple("5", "3", "19"), TDateKind::Hire, today), triple("05", "03", "2000"));
    EXPECT_EQ(completeDateTriple(triple("1", "1", "7"), TDateKind::Birth, today), triple("01", "01", "1932"));
    // A hire date one day in the future is brought back to today.
    EXPECT_EQ(completeDateTriple(triple("11", "03", "2026"), TDateKind::Hire, today),
              triple("10", "03", "2026"));
    // The day is judged against the completed year. Since 2000 is a leap year, 29 February
    // survives.
    EXPECT_EQ(completeDateTriple(triple("29", "02", "7"), TDateKind::Hire, today),
              triple("29", "02", "2000"));

    const QList<TDatePart> dmy = dateDisplayOrder(QStringLiteral("dmy"));
    const QList<TDatePart> mdy = dateDisplayOrder(QStringLiteral("mdy"));
    // Three parts are spread over all the fields even though the paste went into the year, and the
    // blanks around the text are ignored.
    const TDatePaste inDmy =
        pasteIntoDateTriple({}, TDatePart::Year, dmy, QStringLiteral(" 31/12/1990 "), TDateKind::Birth, 2026);
    EXPECT_TRUE(inDmy.Distributed);
    EXPECT_EQ(inDmy.Triple, triple("31", "12", "1990"));
    const TDatePaste inMdy =
        pasteIntoDateTriple({}, TDatePart::Day, mdy, QStringLiteral("31/12/1990"), TDateKind::Birth, 2026);
    // Parts are assigned by position in the display order, so 31 lands in the month and is limited
    // to 12, while 12 becomes the day.
    EXPECT_EQ(inMdy.Triple, triple("12", "12", "1990"));
    const TDatePaste refused = pasteIntoDateTriple(triple("1", "", ""), TDatePart::Day, dmy,
                                                   QStringLiteral("3l.12.1990"), TDateKind::Birth, 2026);
    // The first part holds a letter l instead of a one, so nothing is spread and the triple keeps
    // what it had.
    EXPECT_FALSE(refused.Distributed);
    EXPECT_EQ(refused.Triple, triple("1", "", ""));
    // Not three parts: the digits go into the pasted field.
    EXPECT_EQ(pasteIntoDateTriple(triple("1", "", ""), TDatePart::Day, dmy, QStringLiteral("2 x"),
                                  TDateKind::Hire, 2026)
                  .Triple,
              triple("12", "", ""));
    // A pasted digit joins a field that has room, as "1" and "2" gave "12" above. The year field
    // is already full, so the pasted year replaces the old one.
    EXPECT_EQ(pasteIntoDateTriple(triple("", "", "1999"), TDatePart::Year, dmy, QStringLiteral("1985"),
                                  TDateKind::Hire, 2026)
                  .Triple,
              triple("", "", "1985"));
}

TEST(DateTriple, HireMustBeMoreThanThirteenYearsAfterBirth)
{
    const TDateTriple birth = triple("15", "06", "1990");
    // Builds the hire date a number of days from the birth date; a negative count gives an earlier
    // one. The two-digit formats keep the leading zeros that a finished triple has.
    const auto hireAfter = [&](int aDays) {
        const QDate date = birth.date().addDays(aDays);
        return triple(date.toString(QStringLiteral("dd")), date.toString(QStringLiteral("MM")),
                      date.toString(QStringLiteral("yyyy")));
    };
    // The same day is not later, so it is reported like an earlier date and not as too close.
    EXPECT_EQ(checkHireAndBirth(birth, birth), TDatesCheck::HireNotLater);
    EXPECT_EQ(checkHireAndBirth(hireAfter(-20 * 365), birth), TDatesCheck::HireNotLater);
    EXPECT_EQ(checkHireAndBirth(hireAfter(5113), birth), TDatesCheck::TooClose);
    // Fourteen years from 15 June 1990 are 14 * 365 = 5110 days plus the leap days of 1992, 1996,
    // 2000 and 2004, so 5114 days is the fourteenth birthday itself. One day less is still too
    // close.
    EXPECT_EQ(checkHireAndBirth(hireAfter(5114), birth), TDatesCheck::Ok);
    EXPECT_EQ(birth.text(), QStringLiteral("1990-06-15"));
}

TEST(OperatorRecordRules, NamesAreCleanedAsTypedAndWhenLeft)
{
    struct TCase {
        QString Typed;
        int Caret;
        QString Text;
        int ExpectedCaret;
    };
    // The caret moves back by one for each character removed before it. In "ol2ga." with the caret
    // at 3, the digit lies before it and the dot after it, so the caret ends at 2.
    const TCase changes[] = {
        {QStringLiteral("o'brien-smith"), 13, QStringLiteral("O'Brien-Smith"), 13},
        // A Cyrillic apostrophe keeps the letter after it as typed.
        {QStringLiteral("дар'я"), 5, QStringLiteral("Дар'я"), 5},
        // A second hyphen or apostrophe goes (after the words were
        // capitalised: a pasted text keeps the capital it got); "§" is the
        // protocol's separator.
        {QStringLiteral("anna-maria-luisa"), 16, QStringLiteral("Anna-MariaLuisa"), 15},
        {QStringLiteral("d'ar'cy"), 7, QStringLiteral("D'ArCy"), 6},
        {QStringLiteral("ol§ga"), 5, QStringLiteral("Olga"), 4},
        // A hyphen or apostrophe beside a space is one space.
        {QStringLiteral("anna -maria"), 11, QStringLiteral("Anna Maria"), 10},
        {QStringLiteral("anna' maria"), 11, QStringLiteral("Anna Maria"), 10},
        // Only a letter may begin; later, letters, "-", " " and "'".
        {QStringLiteral("-1olga"), 6, QStringLiteral("olga"), 4},
        {QStringLiteral("ol2ga."), 3, QStringLiteral("Olga"), 2},
    };
    for (const TCase& each : changes) {
        SCOPED_TRACE(each.Typed.toStdString());
        const TNameEdit edit = nameAfterChange(each.Typed, each.Caret);
        EXPECT_EQ(edit.Text, each.Text);
        EXPECT_EQ(edit.Caret, each.ExpectedCaret);
    }
    // The field runs the rule again on its own correction: a name that had
    // to lose its first character is capitalised on the second pass.
    EXPECT_EQ(nameAfterChange(nameAfterChange(QStringLiteral("-1olga"), 6).Text, 4).Text,
              QStringLiteral("Olga"));

    // Leaving the field trims the ends, joins runs of blanks and drops a hyphen or apostrophe left
    // at the end.
    EXPECT_EQ(nameOnExit(QStringLiteral("  anna   maria-'")), QStringLiteral("Anna Maria"));
    // A lone hyphen is kept, although a trailing one is dropped from a name.
    EXPECT_EQ(nameOnExit(QStringLiteral("-")), QStringLiteral("-"));
    // The flag decides whether the separator "§" is removed; the first letter is capitalised
    // either way.
    EXPECT_EQ(positionAfterChange(QStringLiteral("head§ of sales"), true), QStringLiteral("Head of sales"));
    EXPECT_EQ(positionAfterChange(QStringLiteral("a§b"), false), QStringLiteral("A§b"));
    // Leaving the position field tidies blanks and tabs but does not capitalise.
    EXPECT_EQ(positionOnExit(QStringLiteral("  head   of\tsales ")), QStringLiteral("head of sales"));

    EXPECT_TRUE(nameKeyAccepted(QLatin1Char('x'), false));
    EXPECT_TRUE(nameKeyAccepted(QChar(0x0416), false)); // Cyrillic Zhe
    EXPECT_TRUE(nameKeyAccepted(QLatin1Char('.'), false));
    EXPECT_FALSE(nameKeyAccepted(QLatin1Char('7'), false));
    EXPECT_TRUE(nameKeyAccepted(QLatin1Char('v'), true));
    EXPECT_TRUE(nameKeyAccepted(QLatin1Char('7'), true)); // Ctrl passes shortcuts through
}

// The key-file hint: four steps in a loop, each after its own delay; the
// stop flag turns the next step into the pictures' exit, once, and a new
// start begins the loop again.
TEST(KeyFileHint, LoopsUntilStoppedThenLeavesOnce)
{
    using S = THintStep;
    // Actions: n the next step, s the stop flag, r a new start.
    const struct {
        // In "nsnrnn" the first step is Show, the stop turns the second into Leave, and the new
        // start clears the stop, so Show and Grab follow. Without a new start, further steps give
        // None. A stop before the first step still gives one Leave.
        const char* Actions;
        std::vector<S> Steps; // what each n gives
    } cases[] = {
        {"nnnnnn", {S::Show, S::Grab, S::Carry, S::Drop, S::Show, S::Grab}},
        {"nnsnnn", {S::Show, S::Grab, S::Leave, S::None, S::None}},
        {"nnnnsn", {S::Show, S::Grab, S::Carry, S::Drop, S::Leave}},
        {"snn", {S::Leave, S::None}},
        {"nsnrnn", {S::Show, S::Leave, S::Show, S::Grab}},
    };
    // Each case gets its own hint, already started, so no position or stop flag carries over from
    // the case before.
    for (const auto& c : cases) {
        TKeyFileHint hint;
        hint.start();
        std::vector<S> steps;
        for (const char* action = c.Actions; *action; ++action) {
            if (*action == 'n')
                steps.push_back(hint.next());
            else if (*action == 's')
                hint.stop();
            else
                hint.start();
        }
        EXPECT_EQ(steps, c.Steps) << c.Actions;
    }
    // The four looping steps add up to 3900 for one round. Leave and None have no delay, because
    // the loop does not go on after them.
    const std::pair<S, int> delays[] = {{S::Show, 960}, {S::Grab, 1110}, {S::Carry, 1230},
                                        {S::Drop, 600},  {S::Leave, 0},   {S::None, 0}};
    for (const auto& [step, delay] : delays)
        EXPECT_EQ(TKeyFileHint::delayAfter(step), delay) << int(step);
}
