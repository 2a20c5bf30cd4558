/*
 * Draws random texts and passwords, judges typed passwords and prepares the steps of a password
 * generation display. Characters come from randomSource and the class strings, and one class test
 * serves both drawn and typed passwords. Full passwords are drawn whole and thrown away until one
 * meets the rules, so randomText must refuse impossible lengths before it calls fullDraw. Each
 * generation step holds a complete password of its own, and its caption depends on how far the run
 * has come.
 */
#include "security/Generators.h"

#include "security/RandomSource.h"
#include "security/SecurityTexts.h"
#include "text/LocalizedText.h"

namespace qv {

namespace {

constexpr int kFullMinimumLength = 4; // room for one character of each class
constexpr int kPasswordMinimumDrawn = 12;
constexpr int kPasswordMaximumDrawn = 15;
constexpr int kRunsMinimum = 15;
constexpr int kRunsMaximum = 29;

void appendDrawn(QString& aOut, QLatin1StringView aSet, int aCount)
{
    for (int i = 0; i < aCount; ++i)
        aOut.append(aSet.at(randomSource().below(uint32_t(aSet.size()))));
}

bool containsAnyOf(const QString& aText, QLatin1StringView aSet)
{
    for (QChar c : aText)
        if (aSet.contains(c))
            return true;
    return false;
}

bool hasEveryClass(const QString& aText)
{
    return containsAnyOf(aText, QLatin1StringView(kLowerChars))
        && containsAnyOf(aText, QLatin1StringView(kUpperChars))
        && containsAnyOf(aText, QLatin1StringView(kDigitChars))
        && containsAnyOf(aText, QLatin1StringView(kSpecialChars));
}

QString withoutStripChars(const QString& aText)
{
    // Removing repeats and strip characters can only shorten the text, which is how fullDraw
    // notices that a draw contained any.
    QString result = uniqueChars(aText);
    result.removeIf([](QChar c) { return QLatin1StringView(kStripChars).contains(c); });
    return result;
}

QString fullDraw(int aLength, bool aStrip)
{
    const QLatin1StringView alphanumerics(kAlphanumericChars);
    // A failed draw is discarded as a whole, not repaired. The first and last characters are
    // alphanumeric, so aLength must be at least 2. The loop ends only if an acceptable text
    // exists, which the length checks in randomText are there for.
    for (;;) {
        QString text;
        text.reserve(aLength);
        appendDrawn(text, alphanumerics, 1);
        appendDrawn(text, QLatin1StringView(kFullChars), aLength - 2);
        appendDrawn(text, alphanumerics, 1);
        if (aStrip)
            text = withoutStripChars(text);
        if (text.size() == aLength && hasEveryClass(text))
            return text;
    }
}

QString strengthBar(int aStep, int aRuns)
{
    // Integer division splits the run into thirds. With 15 runs, steps 0 to 4 show one dot, 5 to 9
    // two and 10 to 14 three; step 15 gives 3 and an empty bar.
    switch (aStep * 3 / aRuns) {
    case 0: return QStringLiteral("●");
    case 1: return QStringLiteral("●●");
    case 2: return QStringLiteral("●●●");
    default: return {};
    }
}

} // namespace

QString randomText(int aLength, bool aAlphanumeric, bool aStrip, bool aLetters)
{
    if (aLength <= 0)
        return {};
    QString text;
    // This branch ignores aStrip, so repeats may occur and any positive length works. In the other
    // branch aLetters has no effect.
    if (aAlphanumeric) {
        appendDrawn(text, QLatin1StringView(aLetters ? kLetterChars : kAlphanumericChars), aLength);
        return text;
    }
    // The subtracted ones are the terminating zeros that sizeof counts. A stripped text has no
    // repeats, so it cannot be longer than the set that remains.
    const qsizetype strippedSetSize = qsizetype(sizeof kFullChars - 1) - qsizetype(sizeof kStripChars - 1);
    if (aLength < kFullMinimumLength || (aStrip && aLength > strippedSetSize))
        return {}; // no draw could ever be accepted
    return fullDraw(aLength, aStrip);
}

QString randomPassword()
{
    return randomText(randomSource().between(kPasswordMinimumDrawn, kPasswordMaximumDrawn), false, true);
}

QString uniqueChars(const QString& aText)
{
    QString result;
    result.reserve(aText.size());
    // The first occurrence stays and the order is kept: "abca" becomes "abc". The search is
    // quadratic, which suits short texts.
    for (QChar c : aText)
        if (!result.contains(c))
            result.append(c);
    return result;
}

QString shuffleText(const QString& aText)
{
    QString result = aText;
    const auto size = uint32_t(result.size());
    for (uint32_t i = 0; i < size; ++i)
        std::swap(result[i], result[randomSource().below(size)]);
    return result;
}

QString randomHex(const QString& aSeed)
{
    int count = 0;
    for (QChar c : aSeed) {
        // Only the first digit decides the length: "a7b3" gives 7 characters. A leading 0 also
        // ends the search, so "x0y5" gives an empty text.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            count = c.unicode() - u'0';
            break;
        }
    }
    if (count == 0)
        return {};
    QString result;
    // The first character is a letter, so the result never starts with a digit. It counts towards
    // the length, hence count - 1 below.
    appendDrawn(result, QLatin1StringView("ABCDEF"), 1);
    appendDrawn(result, QLatin1StringView("0123456789ABCDEF"), count - 1);
    return result;
}

PasswordVerdict checkTypedPassword(const QString& aText)
{
    const QString text = aText.trimmed();
    if (text.isEmpty())
        return {};
    // Lower- and upper-case letters of any script count for the messages;
    // acceptance counts only the class strings.
    bool anyLower = false;
    bool anyUpper = false;
    qsizetype length = 0;
    // Counting code points rather than UTF-16 units makes a character outside the basic plane
    // count once, not twice.
    for (char32_t c : text.toUcs4()) {
        anyLower = anyLower || QChar::isLower(c);
        anyUpper = anyUpper || QChar::isUpper(c);
        ++length;
    }
    if (length >= kPasswordMinimumLength && hasEveryClass(text))
        return {true, PasswordMessage::None};
    // From here on the password is refused, and the order of the tests decides which single
    // message is shown when several apply.
    if (length < kPasswordMinimumLength)
        return {false, PasswordMessage::MinimumLength};
    if (!anyLower)
        return {false, PasswordMessage::Lowercase};
    if (!anyUpper)
        return {false, PasswordMessage::Uppercase};
    if (!containsAnyOf(text, QLatin1StringView(kDigitChars)))
        return {false, PasswordMessage::Digit};
    if (!containsAnyOf(text, QLatin1StringView(kSpecialChars)))
        return {false, PasswordMessage::Special};
    // Reached when the class test fails though no message fits, as when the only lower-case
    // letters lie outside kLowerChars.
    return {false, PasswordMessage::None};
}

QString passwordMessageText(PasswordMessage aMessage)
{
    switch (aMessage) {
    case PasswordMessage::MinimumLength:
        return fillPlaceholders(texts::passwordMinimumLength, {QString::number(kPasswordMinimumLength)});
    case PasswordMessage::Lowercase: return texts::passwordNeedsLowercase;
    case PasswordMessage::Uppercase: return texts::passwordNeedsUppercase;
    case PasswordMessage::Digit: return texts::passwordNeedsDigit;
    case PasswordMessage::Special: return texts::passwordNeedsSpecial;
    case PasswordMessage::None: break;
    }
    return {};
}

QList<GenerationStep> genCodeSteps()
{
    return genCodeSteps(randomSource().between(kRunsMinimum, kRunsMaximum));
}

QList<GenerationStep> genCodeSteps(int aRuns)
{
    QList<GenerationStep> steps;
    // Also keeps strengthBar from dividing by zero.
    if (aRuns < 1)
        return steps;
    steps.reserve(aRuns + 1);
    // The upper bound is included, so aRuns runs give aRuns + 1 steps. The last one has an empty
    // bar and therefore keeps no caption.
    for (int step = 0; step <= aRuns; ++step) {
        GenerationStep next{randomPassword(), std::nullopt};
        const QString bar = strengthBar(step, aRuns);
        if (!bar.isEmpty())
            next.caption = bar;
        steps.append(next);
    }
    return steps;
}

} // namespace qv
