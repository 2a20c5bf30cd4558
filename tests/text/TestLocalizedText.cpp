/*
 * Checks texts that carry their translations in one string, each between markers such as %en[ and
 * ]en%. A numbered placeholder is filled while the translations are still together, a bare one
 * only after a translation has been picked. The current language is shared by the tests of a run,
 * so those that change it hold a LanguageGuard.
 */
#include "text/LocalizedText.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

const QString kSettings = QStringLiteral(
    "%en[Settings]en%%kk[Баптаулар]kk%%ru[Настройки]ru%%uk[Налаштування]uk%");
const QString kOnlyFor = QStringLiteral(
    "%en[Only for %1]en%%kk[Тек %1 үшін]kk%%ru[Только для %1]ru%%uk[Тільки для %1]uk%");
// The [%] inside each part puts a closing bracket into the text itself, so a part must end at its
// full marker ]en% and not at the first bracket.
const QString kTooLong = QStringLiteral(
    "%en[ [%] value is too long: ]en%%kk[ [%] тым ұзын мән: ]kk%"
    "%ru[ [%] слишком длинное значение: ]ru%%uk[ [%] занадто довге значення: ]uk%");

// Puts the language back even when a failed assertion leaves the test early; without it, later
// tests of the same run would start in the language set here.
class LanguageGuard {
public:
    LanguageGuard() : FSaved(currentLanguage()) {}
    ~LanguageGuard() { setCurrentLanguage(FSaved); }
private:
    QString FSaved;
};

struct PickCase {
    const char* language;
    QString text;
    QString expected;
};

} // namespace

// The language is passed in explicitly, so the results do not depend on the current one and no
// guard is needed.
TEST(LocalizeText, PicksThePartOfEachLanguage)
{
    const PickCase cases[] = {
        {"en", kSettings, QStringLiteral("Settings")},
        {"kk", kSettings, QStringLiteral("Баптаулар")},
        {"ru", kSettings, QStringLiteral("Настройки")},
        {"uk", kSettings, QStringLiteral("Налаштування")},
        {"uk", kOnlyFor, QStringLiteral("Тільки для %1")},
        // An empty part, a plain text and a missing language give nothing.
        {"kk", QStringLiteral("%en[Yes]en%%kk[]kk%%ru[Да]ru%%uk[Так]uk%"), QString()},
        {"en", QStringLiteral("plain text"), QString()},
        {"ru", QStringLiteral("%en[Yes]en%"), QString()},
        // Only the first occurrence of a marker counts.
        {"en", QStringLiteral("%en[a]en%%en[b]en%"), QStringLiteral("a")},
        // Line breaks, tabs, emoji and label tags pass through.
        {"en", QStringLiteral("%en[<b>A</b>\r\n\t😀]en%"), QStringLiteral("<b>A</b>\r\n\t😀")},
        // Codes are compared case-sensitively.
        {"en", QStringLiteral("%EN[Yes]EN%"), QString()},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(localizeText(c.text, QString::fromLatin1(c.language)), c.expected);
    }
}

TEST(LocalizeText, UsesTheCurrentLanguage)
{
    LanguageGuard guard;
    setCurrentLanguage(QStringLiteral("kk"));
    EXPECT_EQ(localizeText(kSettings), QStringLiteral("Баптаулар"));
    setCurrentLanguage(QStringLiteral("de")); // refused: stays Kazakh
    EXPECT_EQ(currentLanguage(), QStringLiteral("kk"));
}

TEST(LocalizeText, NumberedPlaceholdersSurviveALanguageChange)
{
    // The value goes in before a part is picked, so the same filled text can still be read in
    // English and then in Russian. The percent sign in "Staff 100%.xlsx" must come through as
    // plain text, not as a marker or a placeholder.
    const QString filled = fillPlaceholders(kOnlyFor, {QStringLiteral("Staff 100%.xlsx")});
    EXPECT_TRUE(isLocalized(filled));
    EXPECT_EQ(localizeText(filled, QStringLiteral("en")), QStringLiteral("Only for Staff 100%.xlsx"));
    EXPECT_EQ(localizeText(filled, QStringLiteral("ru")), QStringLiteral("Только для Staff 100%.xlsx"));
}

TEST(LocalizeText, BarePlaceholderIsFilledAfterPicking)
{
    // In the whole text a bare % looks like the percent signs of the markers, so the order is to
    // pick first and fill afterwards: [%] becomes [Email]. The spaces at both ends belong to the
    // part and are kept.
    const QString part = localizeText(kTooLong, QStringLiteral("en"));
    EXPECT_EQ(part, QStringLiteral(" [%] value is too long: "));
    EXPECT_EQ(fillBare(part, QStringLiteral("Email")), QStringLiteral(" [Email] value is too long: "));
}

TEST(LocalizeText, DisplayTextKeepsPlainTexts)
{
    LanguageGuard guard;
    setCurrentLanguage(QStringLiteral("uk"));
    EXPECT_EQ(displayText(kSettings), QStringLiteral("Налаштування"));
    // For a plain text localizeText gives nothing, whereas displayText returns it unchanged, so it
    // can be given either kind.
    EXPECT_EQ(displayText(QStringLiteral("File saved")), QStringLiteral("File saved"));
    // Only a text that starts with the English marker is localized.
    EXPECT_EQ(displayText(QStringLiteral(" %en[x]en%")), QStringLiteral(" %en[x]en%"));
}
