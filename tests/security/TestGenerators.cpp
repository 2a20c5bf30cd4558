#include "ScriptedRandomSource.h"
#include "security/Generators.h"
#include "security/RandomSource.h"
#include "text/LocalizedText.h"

#include <gtest/gtest.h>

#include <QSet>
#include <map>

#include <set>

using namespace qv;

namespace {

const QLatin1StringView kAlnum(kAlphanumericChars);
const QLatin1StringView kFull(kFullChars);
const QLatin1StringView kSpecial(kSpecialChars);

bool allIn(const QString& aText, QLatin1StringView aSet)
{
    for (QChar c : aText)
        if (!aSet.contains(c))
            return false;
    return true;
}

bool anyIn(const QString& aText, const char* aSet)
{
    for (QChar c : aText)
        if (QLatin1StringView(aSet).contains(c))
            return true;
    return false;
}

// Full-mode shape shared by every full draw.
void expectFullMode(const QString& aText, int aLength)
{
    ASSERT_EQ(aText.size(), aLength) << aText.toStdString();
    EXPECT_TRUE(allIn(aText, kFull)) << aText.toStdString();
    EXPECT_TRUE(kAlnum.contains(aText.front())) << aText.toStdString();
    EXPECT_TRUE(kAlnum.contains(aText.back())) << aText.toStdString();
    EXPECT_TRUE(anyIn(aText, kLowerChars) && anyIn(aText, kUpperChars) && anyIn(aText, kDigitChars)
                && anyIn(aText, kSpecialChars))
        << aText.toStdString();
}

// Pearson's statistic of observed counts against equal expectation.
double chiSquare(const std::map<QChar, int>& aCounts, int aCategories, int aTotal)
{
    const double expected = double(aTotal) / aCategories;
    double sum = 0;
    for (const auto& [c, count] : aCounts)
        sum += (count - expected) * (count - expected) / expected;
    sum += (aCategories - int(aCounts.size())) * expected; // categories never drawn
    return sum;
}

} // namespace

TEST(Generators, PasswordsWithStripHaveNoStripCharactersNoRepeatsAndAllClasses)
{
    std::set<int> lengths;
    for (int i = 0; i < 1000; ++i) {
        const QString password = randomPassword();
        lengths.insert(int(password.size()));
        ASSERT_GE(password.size(), 12);
        ASSERT_LE(password.size(), 15);
        expectFullMode(password, int(password.size()));
        EXPECT_FALSE(anyIn(password, kStripChars)) << password.toStdString();
        EXPECT_EQ(uniqueChars(password), password);
        EXPECT_EQ(checkTypedPassword(password).accepted, true) << password.toStdString();
    }
    EXPECT_EQ(lengths, (std::set<int>{12, 13, 14, 15}));
}

TEST(Generators, FullModeKeepsShapeForEveryLengthInUse)
{
    for (int length : {4, 12, 16, 24, 62, 72}) {
        for (int i = 0; i < 300; ++i)
            expectFullMode(randomText(length), length);
        // strip only matters for short texts; still honoured where possible
        if (length <= 24) {
            const QString stripped = randomText(length, false, true);
            expectFullMode(stripped, length);
            EXPECT_FALSE(anyIn(stripped, kStripChars));
        }
    }
}

TEST(Generators, AlphanumericAndLetterModes)
{
    for (int i = 0; i < 200; ++i) {
        const QString alnum = randomText(20, true);
        EXPECT_EQ(alnum.size(), 20);
        EXPECT_TRUE(allIn(alnum, kAlnum)) << alnum.toStdString();
        const QString letters = randomText(15, true, false, true);
        EXPECT_EQ(letters.size(), 15);
        EXPECT_TRUE(allIn(letters, QLatin1StringView(kLetterChars))) << letters.toStdString();
    }
    // letters-only without alphanumeric-only is full mode
    expectFullMode(randomText(30, false, false, true), 30);
    // an alphanumeric text does not have to contain every class
    std::set<bool> hadDigit;
    for (int i = 0; i < 200; ++i)
        hadDigit.insert(anyIn(randomText(4, true), kDigitChars));
    EXPECT_EQ(hadDigit.size(), 2u);
}

TEST(Generators, RequestsNoDrawCanSatisfyGiveEmptyText)
{
    EXPECT_EQ(randomText(0), QString());
    EXPECT_EQ(randomText(-5, true), QString());
    EXPECT_EQ(randomText(3), QString());
    EXPECT_EQ(randomText(81, false, true), QString());
    EXPECT_EQ(randomText(3, true).size(), 3);
}

TEST(Generators, CharactersAreDrawnUniformly)
{
    // Generous bounds: the 99.9999% point of chi-square with 61 and 87
    // degrees of freedom is about 128 and 165.
    std::map<QChar, int> alnum;
    const int draws = 62 * 500;
    for (int i = 0; i < draws / 62; ++i)
        for (QChar c : randomText(62, true))
            ++alnum[c];
    EXPECT_LT(chiSquare(alnum, 62, draws), 140.0);

    std::map<QChar, int> below;
    for (int i = 0; i < 88 * 500; ++i)
        ++below[QChar(char16_t(randomSource().below(88)))];
    EXPECT_LT(chiSquare(below, 88, 88 * 500), 180.0);

    // the middle of full-mode texts uses all 88 characters
    std::map<QChar, int> middle;
    for (int i = 0; i < 600; ++i) {
        const QString text = randomText(72);
        for (QChar c : QStringView(text).mid(1, 70))
            ++middle[c];
    }
    EXPECT_EQ(middle.size(), 88u);
}

TEST(Generators, UniqueCharsAndShuffle)
{
    EXPECT_EQ(uniqueChars(QStringLiteral("abracadabra")), QStringLiteral("abrcd"));
    EXPECT_EQ(uniqueChars(QString()), QString());
    EXPECT_EQ(shuffleText(QString()), QString());
    EXPECT_EQ(shuffleText(QStringLiteral("x")), QStringLiteral("x"));

    const QString text = QStringLiteral("0123456789ABCDEF");
    std::map<QChar, std::set<int>> positions;
    std::set<QString> seen;
    for (int i = 0; i < 500; ++i) {
        const QString shuffled = shuffleText(text);
        QString sorted = shuffled;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, text);
        seen.insert(shuffled);
        for (int p = 0; p < shuffled.size(); ++p)
            positions[shuffled.at(p)].insert(p);
    }
    EXPECT_GT(seen.size(), 490u);
    for (const auto& [c, where] : positions)
        EXPECT_EQ(where.size(), 16u) << QString(c).toStdString();
}

TEST(Generators, RandomHexadecimalTakesItsLengthFromTheFirstDigit)
{
    struct Case {
        const char* seed;
        int length;
    };
    const Case cases[] = {
        {"", 0}, {"no digits", 0}, {"ab0c7", 0}, {"x1", 1}, {"fe7d4b", 7}, {"9", 9}, {"abc3def8", 3},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 50; ++i) {
            const QString hex = randomHex(QString::fromLatin1(c.seed));
            ASSERT_EQ(hex.size(), c.length) << c.seed;
            if (c.length == 0)
                continue;
            EXPECT_TRUE(QStringLiteral("ABCDEF").contains(hex.front())) << hex.toStdString();
            EXPECT_TRUE(allIn(hex, QLatin1StringView("0123456789ABCDEF"))) << hex.toStdString();
        }
    }
    // the characters are random, only the length is shared
    EXPECT_NE(randomHex(QStringLiteral("9")), randomHex(QStringLiteral("9")));
}

TEST(Generators, TypedPasswordRule)
{
    using M = PasswordMessage;
    struct Case {
        QString text;
        bool accepted;
        PasswordMessage message;
    };
    const Case cases[] = {
        {QString(), false, M::None},
        {QStringLiteral("    "), false, M::None},
        {QStringLiteral("Abcdefghij1!"), true, M::None},
        {QStringLiteral("  Abcdefghij1!  "), true, M::None},        // trimmed
        {QStringLiteral(" Abcdefghi1! "), false, M::MinimumLength}, // 11 after trimming
        {QStringLiteral("a"), false, M::MinimumLength},
        {QStringLiteral("Abcdefghi1!😀"), true, M::None}, // 12 characters
        {QStringLiteral("ABCDEFGHIJ1!"), false, M::Lowercase},
        {QStringLiteral("abcdefghij1!"), false, M::Uppercase},
        {QStringLiteral("Abcdefghijk!"), false, M::Digit},
        {QStringLiteral("Abcdefghijk1"), false, M::Special},
        {QStringLiteral("abcdefghijkl"), false, M::Uppercase}, // the first failing test wins
        {QStringLiteral("ABCDEFGHIJKL"), false, M::Lowercase},
        {QStringLiteral("ABCDEFGHIJжL"), false, M::Digit}, // Cyrillic lower-case letter
        {QStringLiteral("abcdefghijkЖ"), false, M::Digit}, // Cyrillic upper-case letter
        {QStringLiteral("жжжжжжжжжЖ1!"), false, M::None},  // only the class strings accept
        {QStringLiteral("Пароль1!abcd"), false, M::None},
        {QStringLiteral("Abcdefghij1§"), false, M::Special}, // not one of the 26 specials
        {QStringLiteral("Abcdefghij١!"), false, M::Digit},   // Arabic-Indic digit
    };
    for (const Case& c : cases) {
        const PasswordVerdict verdict = checkTypedPassword(c.text);
        EXPECT_EQ(verdict.accepted, c.accepted) << c.text.toStdString();
        EXPECT_EQ(int(verdict.message), int(c.message)) << c.text.toStdString();
    }
}

TEST(Generators, PasswordMessagesInEveryLanguage)
{
    EXPECT_EQ(localizeText(passwordMessageText(PasswordMessage::MinimumLength), QStringLiteral("en")),
              QStringLiteral("Minimum number of characters in password: 12"));
    EXPECT_EQ(localizeText(passwordMessageText(PasswordMessage::Special), QStringLiteral("en")),
              QStringLiteral("Must contain at least one special character"));
    EXPECT_EQ(passwordMessageText(PasswordMessage::None), QString());
    for (auto message : {PasswordMessage::MinimumLength, PasswordMessage::Lowercase,
                         PasswordMessage::Uppercase, PasswordMessage::Digit, PasswordMessage::Special}) {
        const QString text = passwordMessageText(message);
        QSet<QString> parts;
        for (const QString& language : languageCodes()) {
            const QString part = localizeText(text, language);
            EXPECT_FALSE(part.isEmpty()) << language.toStdString();
            EXPECT_FALSE(part.contains(QLatin1Char('%'))) << part.toStdString();
            EXPECT_EQ(part.contains(QStringLiteral("12")), message == PasswordMessage::MinimumLength)
                << part.toStdString();
            parts.insert(part);
        }
        EXPECT_EQ(parts.size(), 4) << text.toStdString();
    }
}

TEST(Generators, AnimatedGenerationSteps)
{
    const QString one = QStringLiteral("●"), two = QStringLiteral("●●"), three = QStringLiteral("●●●");
    for (int runs = 15; runs <= 29; ++runs) {
        const QList<GenerationStep> steps = genCodeSteps(runs);
        ASSERT_EQ(steps.size(), runs + 1);
        EXPECT_EQ(steps.front().caption, one);
        EXPECT_EQ(steps.at(runs - 1).caption, three);
        EXPECT_FALSE(steps.back().caption.has_value()); // the last step keeps the caption
        int dots = 0;
        for (qsizetype k = 0; k < steps.size(); ++k) {
            const GenerationStep& step = steps.at(k);
            EXPECT_TRUE(checkTypedPassword(step.password).accepted) << step.password.toStdString();
            EXPECT_FALSE(anyIn(step.password, kStripChars)) << step.password.toStdString();
            if (k < runs) {
                ASSERT_TRUE(step.caption.has_value());
                EXPECT_GE(step.caption->size(), dots);
                dots = int(step.caption->size());
                EXPECT_EQ(dots, int(k * 3 / runs) + 1);
            }
        }
    }
    std::set<qsizetype> sizes;
    {
        const test::ScopedRandom<test::SeededRandomSource> seeded(20260101);
        for (int i = 0; i < 250; ++i)
            sizes.insert(genCodeSteps().size());
    }
    EXPECT_EQ(*sizes.begin(), 16);
    EXPECT_EQ(*sizes.rbegin(), 30);
    EXPECT_EQ(sizes.size(), 15u);
    EXPECT_TRUE(genCodeSteps(0).isEmpty());
}
