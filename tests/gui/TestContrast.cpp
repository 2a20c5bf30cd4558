// What a reader must see stands out from what lies behind it, in the light
// and the dark theme alike: text by 4.5:1, lines, frames, marks and fills
// by 3:1 (the contrast ratio of relative luminances). Every colour is read
// from what the program paints with: the border rule, the list's theme
// colours, the settings switches' colours and the palettes the lock view
// gives its labels. What only a picture shows is checked by pixel in
// TestContrastOnScreen.cpp.
#include "catalogue/RecordMarkup.h"
#include "catalogue/TFieldIcon.h"
#include "catalogue/TLockView.h"
#include "platform/Colors.h"
#include "shell/ColorConvert.h"
#include "shell/SettingControls.h"

#include "ContrastRatio.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace qv;

namespace {

constexpr double kText = 4.5;
constexpr double kMark = 3.0;

double contrast(const QColor& aOne, const QColor& aOther)
{
    return test::contrastRatio(aOne, aOther);
}

// One thing a reader must see, on its ground, in one theme.
struct TPair {
    QString Element;
    bool Dark = false;
    QColor Ink, Ground;
    double Least = kMark;
};

QString themeName(bool aDark)
{
    return aDark ? QStringLiteral("dark") : QStringLiteral("light");
}

// The window's top line, active and inactive, on the frame it borders.
void borderPairs(std::vector<TPair>& aPairs)
{
    for (const bool dark : {false, true})
        for (const bool active : {true, false}) {
            TBorderLook look;
            look.Active = active;
            look.Dark = dark;
            const TColor frame = themeListColors(dark, false).List;
            aPairs.push_back({QStringLiteral("window border, %1").arg(active ? u"active" : u"inactive"), dark,
                              toQColor(borderLineColor(look)), toQColor(frame), kMark});
        }
}

// The record list: its text, the selected row against the list and its
// text on it (with and without white selection text), the focus frame.
void listPairs(std::vector<TPair>& aPairs)
{
    for (const bool dark : {false, true})
        for (const bool white : {false, true}) {
            const TListColors colors = themeListColors(dark, white);
            const QString setting =
                white ? QStringLiteral("white selection text") : QStringLiteral("black selection text");
            const QColor list = toQColor(colors.List), selection = toQColor(colors.Selection);
            aPairs.push_back(
                {QStringLiteral("list text"), dark, toQColor(themeTextColor(colors, false)), list, kText});
            aPairs.push_back({QStringLiteral("selected row on the list"), dark, selection, list, kMark});
            aPairs.push_back({QStringLiteral("selected row's text, ") + setting, dark,
                              toQColor(themeTextColor(colors, true)), selection, kText});
            aPairs.push_back({QStringLiteral("list focus frame"), dark, toQColor(colors.Focus), list, kMark});
            aPairs.push_back({QStringLiteral("phone markers and PIN mark"), dark,
                              toQColor(markerColor(colors, false)), list, kMark});
        }
}

// The settings switches lie on the accent of an open section (its deeper
// shade while the section's text is white, and in the maintenance language
// block): each track, idle, on and under the pointer, and each thumb on its
// track. The theme does not change these colours.
void switchPairs(std::vector<TPair>& aPairs)
{
    const TSwitchColors colors;
    for (const TColor ground : {palette::kAccent, palette::kAccentDeep}) {
        const QString on = QStringLiteral(" on ") + toQColor(ground).name();
        for (const bool dark : {false, true}) {
            aPairs.push_back({QStringLiteral("switch track, off") + on, dark, toQColor(colors.OffFill),
                              toQColor(ground), kMark});
            aPairs.push_back({QStringLiteral("switch track, on") + on, dark, toQColor(colors.OnFill),
                              toQColor(ground), kMark});
            aPairs.push_back({QStringLiteral("switch track under the pointer") + on, dark,
                              toQColor(colors.HoverFill), toQColor(ground), kMark});
        }
    }
    for (const bool dark : {false, true}) {
        aPairs.push_back({QStringLiteral("switch thumb, off"), dark, toQColor(colors.OffThumb),
                          toQColor(colors.OffFill), kMark});
        aPairs.push_back({QStringLiteral("switch thumb under the pointer"), dark, toQColor(colors.OffThumb),
                          toQColor(colors.HoverFill), kMark});
        aPairs.push_back({QStringLiteral("switch thumb, on"), dark, toQColor(colors.OnThumb),
                          toQColor(colors.OnFill), kMark});
    }
}

// The field column beside the list: the icons of shown and hidden fields,
// a hidden one under the pointer, and the focus ring of an icon or of the
// settings button, all on the column's ground.
void columnPairs(std::vector<TPair>& aPairs)
{
    for (const bool dark : {false, true}) {
        const TColumnColors colors = columnColors(themeListColors(dark, false).List);
        const QColor ground = toQColor(colors.Ground);
        aPairs.push_back({QStringLiteral("shown field icon"), dark, toQColor(colors.Shown), ground, kMark});
        aPairs.push_back({QStringLiteral("hidden field icon"), dark, toQColor(colors.Hidden), ground, kMark});
        aPairs.push_back({QStringLiteral("hidden field icon under the pointer"), dark,
                          toQColor(colors.HoverHidden), ground, kMark});
        aPairs.push_back({QStringLiteral("column focus ring"), dark, toQColor(colors.Ring), ground, kMark});
    }
}

QColor inkOf(const QWidget* aWidget)
{
    return aWidget->palette().color(QPalette::WindowText);
}

// The lock view lies on the dark blue in both themes: its caption and the
// two store links, idle, under the pointer and with their code open.
void lockPairs(std::vector<TPair>& aPairs)
{
    auto view = std::make_unique<TLockView>(nullptr);
    view->resize(900, 600);
    view->loadLinks(QStringLiteral("https://apps.example/one"), QStringLiteral("https://apps.example/two"));
    const QColor ground = backgroundOf(view.get());
    // The caption stands raised over the field while the field has the focus.
    const auto* header = view->findChild<QWidget*>(QStringLiteral("cViewLayoutCodeHeader"));
    ASSERT_NE(header, nullptr);
    auto* caption = header->findChild<QLabel*>();
    auto* link = view->findChild<QLabel*>(QStringLiteral("cViewLink1"));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(link, nullptr);
    std::vector<TPair> found;
    found.push_back({QStringLiteral("lock code caption"), false, inkOf(caption), ground, kText});
    found.push_back({QStringLiteral("store link"), false, inkOf(link), ground, kText});
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(link, &enter);
    found.push_back({QStringLiteral("store link under the pointer"), false, inkOf(link), ground, kText});
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(link, &leave);
    view->toggleCode(0);
    found.push_back({QStringLiteral("store link with its code open"), false, inkOf(link), ground, kText});
    for (const bool dark : {false, true})
        for (TPair each : found) {
            each.Dark = dark;
            aPairs.push_back(each);
        }
}

} // namespace

TEST(Contrast, EveryMarkAndTextStandsOutFromItsGroundInBothThemes)
{
    std::vector<TPair> pairs;
    borderPairs(pairs);
    listPairs(pairs);
    columnPairs(pairs);
    switchPairs(pairs);
    lockPairs(pairs);
    ASSERT_FALSE(HasFailure());
    for (const TPair& each : pairs) {
        const double ratio = contrast(each.Ink, each.Ground);
        EXPECT_GE(ratio, each.Least) << qPrintable(each.Element) << ", " << qPrintable(themeName(each.Dark))
                                     << ": " << qPrintable(each.Ink.name()) << " on "
                                     << qPrintable(each.Ground.name()) << " is " << ratio << ":1";
    }
}

// A hidden field's icon stays visible, yet weaker than a shown one's, so the
// column still tells which fields the list shows.
TEST(Contrast, AShownFieldsIconStandsOutMoreThanAHiddenOnes)
{
    for (const bool dark : {false, true}) {
        const TColumnColors colors = columnColors(themeListColors(dark, false).List);
        const QColor ground = toQColor(colors.Ground);
        const double shown = contrast(toQColor(colors.Shown), ground);
        const double hover = contrast(toQColor(colors.HoverHidden), ground);
        const double hidden = contrast(toQColor(colors.Hidden), ground);
        EXPECT_GT(shown, hover) << qPrintable(themeName(dark));
        EXPECT_GT(hover, hidden) << qPrintable(themeName(dark));
    }
}
