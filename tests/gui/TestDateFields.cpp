// The date-field control driven through real keys and the clipboard: the
// fields stand in the locale's order, typing moves on, the rules correct
// what is typed or pasted, and the keys move between the three fields.
#include "onboarding/TDateFields.h"
#include "shell/Animations.h"
#include "shell/TUEdit.h"
#include "text/LocalizedText.h"

#include "EventWait.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::waitUntil;

namespace {

TDateTriple triple(const char* aDay, const char* aMonth, const char* aYear)
{
    TDateTriple result;
    result[TDatePart::Day] = QString::fromLatin1(aDay);
    result[TDatePart::Month] = QString::fromLatin1(aMonth);
    result[TDatePart::Year] = QString::fromLatin1(aYear);
    return result;
}

// A window with a hire and a birth triple, on a fixed today.
struct TDateWindow {
    QWidget Window;
    TDateFields* Hire;
    TDateFields* Birth;
    QLineEdit* Other;

    explicit TDateWindow(const QString& aOrder)
    {
        Window.resize(420, 200);
        Hire = new TDateFields(QStringLiteral("oViewLayout2Hire"), TDateKind::Hire, &Window);
        Birth = new TDateFields(QStringLiteral("oViewLayout2Birth"), TDateKind::Birth, &Window);
        Birth->move(0, 64);
        Other = new QLineEdit(&Window);
        Other->setGeometry(0, 140, 100, 30);
        for (TDateFields* each : {Hire, Birth}) {
            each->Today = [] { return QDate(2026, 12, 15); };
            each->setOrder(aOrder);
        }
        Hire->setCaption(QStringLiteral("%en[Hire date]en%%kk[Жұмысқа]kk%%ru[Дата приёма]ru%%uk[Дата]uk%"));
        Birth->setCaption(QStringLiteral("%en[Birth date]en%%kk[Туған]kk%%ru[Дата рождения]ru%%uk[Дата]uk%"));
        Window.show();
        QApplication::setActiveWindow(&Window);
    }
    void focus(QWidget* aWidget)
    {
        aWidget->setFocus(Qt::OtherFocusReason);
        waitUntil([&] { return aWidget->hasFocus(); }, 1000);
    }
};

} // namespace

TEST(DateFields, FieldsStandInTheOrderOfTheShortDateFormat)
{
    struct TCase {
        const char* Order;
        TDatePart First, Second, Third;
    };
    const TCase cases[] = {
        {"1dmy", TDatePart::Day, TDatePart::Month, TDatePart::Year},
        {"mdy", TDatePart::Month, TDatePart::Day, TDatePart::Year},
        {"ymd", TDatePart::Year, TDatePart::Month, TDatePart::Day},
        {"ydm", TDatePart::Year, TDatePart::Day, TDatePart::Month},
    };
    for (const TCase& each : cases) {
        SCOPED_TRACE(each.Order);
        TDateWindow window(QString::fromLatin1(each.Order));
        TDateFields* hire = window.Hire;
        EXPECT_EQ(hire->fieldAt(0), hire->field(each.First));
        EXPECT_EQ(hire->fieldAt(1), hire->field(each.Second));
        EXPECT_EQ(hire->fieldAt(2), hire->field(each.Third));
        EXPECT_LT(hire->fieldAt(0)->x(), hire->fieldAt(1)->x());
        EXPECT_LT(hire->fieldAt(1)->x(), hire->fieldAt(2)->x());
        EXPECT_EQ(hire->fieldAt(2)->x() + hire->fieldAt(2)->width(), TDateFields::kFieldsWidth);
        // Tab walks them in the same order.
        EXPECT_EQ(hire->fieldAt(0)->nextInFocusChain(), hire->fieldAt(1));
        EXPECT_EQ(hire->fieldAt(1)->nextInFocusChain(), hire->fieldAt(2));
    }
}

TEST(DateFields, TypingIsCorrectedAndMovesOn)
{
    TDateWindow window(QStringLiteral("dmy"));
    TDateFields* hire = window.Hire;
    TDateFields* birth = window.Birth;
    TUEdit* day = hire->field(TDatePart::Day);
    TUEdit* month = hire->field(TDatePart::Month);
    TUEdit* year = hire->field(TDatePart::Year);

    // A 5 can only be the 5th: it becomes 05 and the month is next.
    window.focus(day);
    QTest::keyClicks(day, QStringLiteral("5"));
    EXPECT_EQ(day->text(), QStringLiteral("05"));
    EXPECT_TRUE(month->hasFocus());
    // A month of 13 is December; the year takes only 19.. and 20...
    QTest::keyClicks(month, QStringLiteral("13"));
    EXPECT_EQ(month->text(), QStringLiteral("12"));
    EXPECT_TRUE(year->hasFocus());
    QTest::keyClicks(year, QStringLiteral("3"));
    EXPECT_EQ(year->text(), QString());
    QTest::keyClicks(year, QStringLiteral("18"));
    EXPECT_EQ(year->text(), QStringLiteral("1"));
    QTest::keyClicks(year, QStringLiteral("9"));
    EXPECT_EQ(year->text(), QStringLiteral("19"));
    // 1925 is before the oldest year (today's minus 94).
    QTest::keyClicks(year, QStringLiteral("25"));
    EXPECT_EQ(year->text(), QStringLiteral("1932"));
    EXPECT_EQ(hire->triple(), triple("05", "12", "1932"));

    // A year after this one is this year; a full hire date then asks for
    // the birth date.
    QSignalSpy filled(hire, &TDateFields::filled);
    year->selectAll();
    QTest::keyClicks(year, QStringLiteral("2099"));
    EXPECT_EQ(year->text(), QStringLiteral("2026"));
    EXPECT_EQ(filled.count(), 1);

    // 31 February is clamped by the year: 29 in a leap year, else 28.
    struct TClamp {
        const char* Year;
        const char* Day;
    };
    for (const TClamp& each : {TClamp{"2024", "29"}, TClamp{"2023", "28"}, TClamp{"", "28"}}) {
        SCOPED_TRACE(each.Year);
        birth->setTriple(triple("31", "", each.Year));
        TUEdit* birthMonth = birth->field(TDatePart::Month);
        window.focus(birthMonth);
        QTest::keyClicks(birthMonth, QStringLiteral("02"));
        EXPECT_EQ(birth->triple()[TDatePart::Day], QString::fromLatin1(each.Day));
    }
}

TEST(DateFields, KeysMoveBetweenTheFieldsAndEscapeEmptiesThem)
{
    TDateWindow window(QStringLiteral("mdy"));
    TDateFields* birth = window.Birth;
    birth->setTriple(triple("12", "06", "1990"));
    TUEdit* month = birth->field(TDatePart::Month); // first in mdy
    TUEdit* day = birth->field(TDatePart::Day);
    TUEdit* year = birth->field(TDatePart::Year);

    window.focus(day);
    day->setCursorPosition(0);
    QTest::keyClick(day, Qt::Key_Left);
    EXPECT_TRUE(month->hasFocus());
    EXPECT_EQ(month->cursorPosition(), 2);
    QTest::keyClick(month, Qt::Key_Right); // at the end: the next field, caret first
    EXPECT_TRUE(day->hasFocus());
    EXPECT_EQ(day->cursorPosition(), 0);
    QTest::keyClick(day, Qt::Key_Right, Qt::ShiftModifier); // Shift selects instead
    EXPECT_TRUE(day->hasFocus());
    day->setCursorPosition(2);
    QTest::keyClick(day, Qt::Key_Delete);
    EXPECT_TRUE(year->hasFocus());
    year->setCursorPosition(0);
    QTest::keyClick(year, Qt::Key_Backspace);
    EXPECT_TRUE(day->hasFocus());
    EXPECT_EQ(birth->triple(), triple("12", "06", "1990")); // moving deletes nothing
    // Typing on in a full field continues in the next one.
    birth->setTriple(triple("", "06", "1990"));
    window.focus(month);
    month->setCursorPosition(2);
    QTest::keyClicks(month, QStringLiteral("0"));
    EXPECT_TRUE(day->hasFocus());
    EXPECT_EQ(day->text(), QStringLiteral("0"));

    QTest::keyClick(day, Qt::Key_Escape);
    EXPECT_TRUE(birth->triple().empty());
    EXPECT_TRUE(month->hasFocus());

    // A click on the caption goes to the first empty field.
    birth->setTriple(triple("", "07", "1990"));
    QTest::mouseClick(birth->findChild<QLabel*>(QStringLiteral("oViewLayout2BirthCaptionEntryLabel")),
                      Qt::LeftButton);
    EXPECT_TRUE(day->hasFocus());
}

TEST(DateFields, PastedDatesAreSpreadInDisplayOrder)
{
    struct TCase {
        const char* Order;
        const char* Clipboard;
        TDateTriple Expected;
    };
    const TCase cases[] = {
        {"dmy", " 31/12/1990 ", triple("31", "12", "1990")},
        // In month-first order the 31 lands in the month and becomes 12.
        {"mdy", "31/12/1990", triple("12", "12", "1990")},
        {"ymd", "1990-02-31", triple("28", "02", "1990")},
        {"dmy", "31.12.19x0", triple("", "", "")}, // one part is not digits: nothing
        {"dmy", "date 0 7", triple("07", "", "")}, // not three parts: the digits
    };
    for (const TCase& each : cases) {
        SCOPED_TRACE(each.Clipboard);
        TDateWindow window(QString::fromLatin1(each.Order));
        TUEdit* target = window.Birth->fieldAt(0);
        window.focus(target);
        QApplication::clipboard()->setText(QString::fromLatin1(each.Clipboard));
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(window.Birth->triple(), each.Expected);
    }
}

TEST(DateFields, LeavingCompletesTheDateAndTheSmallLabelSpeaksTheLanguage)
{
    TDateWindow window(QStringLiteral("dmy"));
    TDateFields* hire = window.Hire;
    TDateFields* birth = window.Birth;
    auto* small = hire->findChild<QLabel*>(QStringLiteral("oViewLayout2HireCaptionHeaderFieldsLabel"));
    ASSERT_NE(small, nullptr);

    window.focus(hire->field(TDatePart::Year));
    EXPECT_EQ(small->text(), QStringLiteral("YYYY"));
    setCurrentLanguage(QStringLiteral("kk"));
    hire->localize();
    EXPECT_EQ(small->text(), QStringLiteral("ЖЖЖЖ"));
    setCurrentLanguage(QStringLiteral("uk"));
    hire->localize();
    EXPECT_EQ(small->text(), QStringLiteral("РРРР"));
    // Left with a digit in it, the label stays and still follows the language.
    QTest::keyClicks(hire->field(TDatePart::Year), QStringLiteral("2"));
    window.focus(window.Other);
    setCurrentLanguage(QStringLiteral("ru"));
    hire->localize();
    EXPECT_EQ(small->text(), QStringLiteral("ГГГГ"));
    EXPECT_TRUE(small->isVisibleTo(&window.Window));
    EXPECT_GE(small->width(), small->fontMetrics().horizontalAdvance(small->text()));
    setCurrentLanguage(QStringLiteral("en"));
    hire->localize();

    // A one-digit day and month get their zero, a short year is 2000 (hire)
    // or 1900 raised to the oldest year (birth); a hire date in the future
    // is today.
    hire->setTriple(triple("3", "4", "20"));
    window.focus(hire->field(TDatePart::Month));
    window.focus(window.Other);
    EXPECT_EQ(hire->triple(), triple("03", "04", "2000"));
    birth->setTriple(triple("", "", "19"));
    window.focus(birth->field(TDatePart::Year));
    window.focus(window.Other);
    EXPECT_EQ(birth->triple()[TDatePart::Year], QStringLiteral("1932"));
    hire->setTriple(triple("31", "12", "2026"));
    window.focus(hire->field(TDatePart::Day));
    window.focus(window.Other);
    EXPECT_EQ(hire->triple(), triple("15", "12", "2026"));
    EXPECT_FALSE(hire->field(TDatePart::Day)->accessibleName().isEmpty());
}

// The header over the caption: flat at rest; a field taken rises it with the
// small label, which slides from field to field; left empty, the header drops
// back and takes the label with it, left with a digit it stays up, grey.
TEST(DateFields, TheHeaderRisesOnEntryAndDropsWhenLeftEmpty)
{
    TDateWindow window(QStringLiteral("dmy"));
    TDateFields* hire = window.Hire;
    auto* header = hire->findChild<QWidget*>(QStringLiteral("oViewLayout2HireCaptionHeader"));
    auto* small = hire->findChild<QLabel*>(QStringLiteral("oViewLayout2HireCaptionHeaderFieldsLabel"));
    auto* caption = hire->findChild<QLabel*>(QStringLiteral("oViewLayout2HireCaptionEntryLabel"));
    ASSERT_TRUE(header && small && caption);
    const QRect flat(0, 20, TDateFields::kRowWidth, 0), raised(0, 0, TDateFields::kRowWidth, 20);
    const auto centreOver = [&](TDatePart aPart) {
        const QWidget* field = hire->field(aPart);
        return field->mapTo(hire, field->rect().center()).x();
    };
    EXPECT_EQ(header->geometry(), flat);

    window.focus(hire->field(TDatePart::Day));
    EXPECT_TRUE(isAnimating(header));
    finishAnimations(header);
    EXPECT_EQ(header->geometry(), raised);
    EXPECT_TRUE(small->isVisibleTo(&window.Window));
    EXPECT_EQ(small->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_NEAR(small->geometry().center().x(), centreOver(TDatePart::Day), 1);

    window.focus(hire->field(TDatePart::Year));
    EXPECT_TRUE(isAnimating(small));
    EXPECT_FALSE(isAnimating(header)); // already up
    finishAnimations(small);
    EXPECT_EQ(small->text(), QStringLiteral("YYYY"));
    EXPECT_NEAR(small->geometry().center().x(), centreOver(TDatePart::Year), 1);

    // Left empty: the header drops, the label with it.
    window.focus(window.Other);
    ASSERT_TRUE(waitUntil([&] { return isAnimating(header); }, 1000));
    finishAnimations(header);
    EXPECT_EQ(header->geometry(), flat);
    EXPECT_FALSE(small->isVisibleTo(&window.Window));

    // Left with a digit: up it stays, caption and label grey.
    window.focus(hire->field(TDatePart::Month));
    finishAnimations(header);
    QTest::keyClicks(hire->field(TDatePart::Month), QStringLiteral("1"));
    window.focus(window.Other);
    ASSERT_TRUE(waitUntil([&] { return caption->palette().color(QPalette::WindowText) != QColor(Qt::white); },
                          1000));
    EXPECT_FALSE(isAnimating(header));
    EXPECT_EQ(header->geometry(), raised);
    EXPECT_TRUE(small->isVisibleTo(&window.Window));
    EXPECT_EQ(small->palette().color(QPalette::WindowText), caption->palette().color(QPalette::WindowText));

    // A date given from outside stands under a raised header; none, under a flat one.
    window.Birth->setTriple(triple("15", "06", "1990"));
    auto* birthHeader = window.Birth->findChild<QWidget*>(QStringLiteral("oViewLayout2BirthCaptionHeader"));
    finishAnimations(birthHeader);
    EXPECT_EQ(birthHeader->geometry(), raised);
    window.Birth->setTriple(TDateTriple{});
    finishAnimations(birthHeader);
    EXPECT_EQ(birthHeader->geometry(), flat);
}
